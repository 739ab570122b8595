#!/usr/bin/env bash
# A manual trial of both plug-ins' windows in Ardour 7 as a new user meets them (not a CI test, so
# Ardour, openbox, xdotool and scrot are not in packages.txt): a fresh HOME filled as scripts/run.sh
# fills it, a session whose track plays Ardour's noise generator into KelmoraReverb and TrevkaEQ,
# and Ardour's own GUI on an Xvfb of its own with openbox (Ardour's dialogs need a window manager).
# The plug-ins stay in the fresh HOME (~/.vst, found through LXVST_PATH). Drive it by hand or with
# xdotool on the DISPLAY it prints; screenshots with scrot. Everything it started ends with Enter.
#   scripts/try_ardour_editor.sh      (apt-get install -y ardour openbox xdotool scrot; build first)
# In Ardour: OK on the note that the engine device changed, then in the Audio/MIDI Setup the
# backend "None (Dummy)" and Start. Then Mix (top right),
# double-click a plug-in in the track's strip to open its window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for tool in ardour ardour7-lua openbox Xvfb; do
  command -v $tool >/dev/null || { echo "needs $tool: apt-get install -y ardour openbox xvfb" >&2; exit 1; }
done
home=$(mktemp -d /tmp/try_ardour_editor.XXXXXX)
data=$home/.local/share
mkdir -p "$home/.vst"
cp build/reverb/shell/KelmoraReverb.so build/eq/product/TrevkaEQ.so "$home/.vst/"
HOME=$home build/reverb/shell/kelmora-setup reverb/presets/factory
HOME=$home build/eq/product/trevkaeq-setup "$data/TrevkaWorks/TrevkaEQ/Presets"
# Ardour lists only scanned plug-ins and trusts its cache only when it is newer than the plug-in.
for plugin in "$home"/.vst/*.so; do
  touch -d '-1 minute' "$plugin"
  HOME=$home LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f -q "$plugin"
done
export HOME=$home LXVST_PATH=$home/.vst
ardour7-lua scripts/ardour/editor_session.lua "$home/Trial" Trial 2>&1 | grep -E "^(saved|Error)"
# Been here before (no first-run wizard), and the dummy backend offered in the Audio/MIDI Setup.
mkdir -p "$home/.config/ardour7"
touch "$home/.config/ardour7/.a7"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Ardour>\n  <Config>\n    <Option name="hide-dummy-backend" value="0"/>\n  </Config>\n</Ardour>\n' \
  >"$home/.config/ardour7/config"

display=:$((70 + RANDOM % 20))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display openbox >"$home/openbox.log" 2>&1 &
wm=$!
(cd "$home" && DISPLAY=$display exec ardour -n -a "$home/Trial") >"$home/ardour.log" 2>&1 &
daw=$!
echo "Ardour runs on DISPLAY=$display with HOME=$home (logs there). Enter ends the trial."
read -r _ || true
kill "$daw" 2>/dev/null || true
sleep 2
kill "$wm" "$xvfb" 2>/dev/null || true
