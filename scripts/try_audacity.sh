#!/usr/bin/env bash
# A manual trial of TrevkaEQ in Audacity 3.2 as a new user meets it (not a CI test, so audacity,
# openbox and xdotool are not in packages.txt): a fresh HOME with the plug-ins installed as
# scripts/run.sh installs them (this tree's build goes into /usr/local/lib/vst for the trial, as
# root or through sudo, and what was there before is put back at its end; Audacity finds it there
# with no path set), Audacity on an Xvfb of its own with openbox and its scripting pipe
# (mod-script-pipe) enabled.
# Through the pipe it makes 4 s of white noise in a stereo track and exports it. Then, by hand on
# the DISPLAY it prints (a VNC viewer, or xdotool and scrot): Effect > TrevkaEQ..., the editor's
# PRESET > Bassdrum, Apply, and Enter. It exports the result, renders the same noise through vsthost
# with program 1 ("Bassdrum") and prints the difference (RMS). Everything it started ends with Enter.
#   scripts/try_audacity.sh   (apt-get install -y audacity openbox xdotool; build first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=audacity/audacity_lib.sh
source "$root/scripts/audacity/audacity_lib.sh"
for tool in audacity openbox Xvfb xdotool python3; do
  command -v $tool >/dev/null || { echo "needs $tool: apt-get install -y audacity openbox xvfb xdotool" >&2; exit 1; }
done
module=/usr/lib/audacity/modules/mod-script-pipe.so
[ -f $module ] || { echo "needs Audacity's $module" >&2; exit 1; }
# shellcheck source=install_plugins.sh
source "$root/scripts/install_plugins.sh"
home=$(mktemp -d /tmp/try_audacity.XXXXXX)
mkdir -p "$home/.config/audacity"
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  plugins_put_back "$root" "$home/replaced"
}
trap finish EXIT
HOME=$home plugins_swap_in "$root" "$home/replaced"
# The scripting module enabled (Audacity asks about a module it has not seen), and unsaved
# projects kept in the HOME (by default per user in /var/tmp, offered for recovery in every later
# trial).
cat >"$home/.config/audacity/audacity.cfg" <<EOF
[Directories]
TempDir=$home/temp
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r $module +%Y-%m-%dT%H:%M:%S)
EOF

# A display no other X server uses; an Xvfb that found it taken meanwhile has ended, and every step
# after would act on another's windows.
number=$((90 + RANDOM % 9))
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((90 + RANDOM % 9)); done
display=:$number
export DISPLAY=$display HOME=$home
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
pids+=($!)
sleep 1
kill -0 "$!" 2>/dev/null || { echo "Xvfb could not take $display (see $home/xvfb.log)" >&2; exit 1; }
openbox >"$home/openbox.log" 2>&1 &
pids+=($!)
pipe() { timeout 180 python3 "$root/scripts/audacity/pipe.py" "$@" >>"$home/pipe.log"; }
close() { audacity_close "$1"; }
# Audacity serves its pipe from the second start of a new profile on.
audacity_first_start "$home"
registry=$home/.config/audacity/pluginregistry.cfg
grep -A12 "TrevkaEQ.so" "$registry" | grep -E "^(Name|Enabled|Valid)=" | tr '\n' ' ' | sed 's/^/registered: /'
echo
touch "$home/started"
(cd "$home" && exec audacity) >"$home/audacity.log" 2>&1 &
pids=($! "${pids[@]}")
echo "Audacity runs on DISPLAY=$display with HOME=$home (logs there)."
# The pipes of an earlier Audacity stay in /tmp: wait for this one's.
for _ in $(seq 1 60); do
  [ "/tmp/audacity_script_pipe.from.$(id -u)" -nt "$home/started" ] && break
  sleep 1
done
sleep 3
close "Welcome to Audacity!"
pipe 'NewStereoTrack:' 'SelectTime: Start=0 End=4 RelativeTo=ProjectStart' \
  'SelectTracks: Track=0 TrackCount=1 Mode=Set' 'Noise: Type=White Amplitude=0.5' \
  "Export2: Filename=$home/noise.wav NumChannels=2"

echo "Now: Effect > TrevkaEQ..., PRESET (bottom left) > Bassdrum, Apply. Enter when applied."
read -r _ || true
pipe "Export2: Filename=$home/applied.wav NumChannels=2"
build/tools/vsthost/vsthost render build/eq/product/TrevkaEQ.so "$home/noise.wav" "$home/vsthost.wav" \
  --program 1 --format float >/dev/null
echo "Bassdrum applied by Audacity against the project's host:"
python3 scripts/ardour/band_levels.py --difference "$home/applied.wav" "$home/vsthost.wav"
echo "Reopen the effect: the bands show Bassdrum as applied. Enter ends the trial."
read -r _ || true
