#!/usr/bin/env bash
# A manual trial of TrevkaEQ in Ardour 7 (Debian's `ardour` package; not a CI test, so it is not in
# packages.txt). Builds two saved sessions headless on the "None (Dummy)" backend: a stereo track
# whose audio is Ardour's bundled noise generator, once followed by TrevkaEQ with its program
# "Bassdrum" and once without it; exports both with ardour7-export and prints how much the equalizer
# changed the level around a few frequencies, next to the change vsthost measures for the same program.
#   scripts/try_ardour.sh [TREE]   (TREE/build holds TrevkaEQ and vsthost; default this tree. Ardour,
#                                  run by a new user with no path set, finds the plug-in where the run
#                                  command installs it: TREE's build goes into /usr/local/lib/vst for
#                                  the trial, as root or through sudo, and what was there before is
#                                  put back. KEEP=1 keeps the sessions and exports.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-$root}" && pwd)
# shellcheck source=ardour/trial_lib.sh
source "$root/scripts/ardour/trial_lib.sh"
plugin=$tree/build/eq/product/TrevkaEQ.so
vsthost=$tree/build/tools/vsthost/vsthost
command -v ardour7-lua >/dev/null || { echo "needs Ardour 7: apt-get install -y ardour" >&2; exit 1; }
[ -x "$vsthost" ] || { echo "build vsthost first (cmake --build build --target vsthost)" >&2; exit 1; }
work=$(mktemp -d /tmp/try_ardour.XXXXXX)
cleanup() {
  plugins_put_back "$tree" "$work/replaced"
  if [ "${KEEP:-0}" = 1 ]; then echo "sessions and exports kept in $work"; return; fi
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home
mkdir -p "$HOME"
plugins_swap_in "$tree" "$work/replaced" >/dev/null
trial_scan

# session NAME [dry]: makes, saves and exports the session NAME into $work/NAME.wav.
session() {
  ardour7-lua "$root/scripts/ardour/make_session.lua" "$work/$1" "$1" "${2:-}" 2>&1 | grep -E "^(TrevkaEQ|saved|Error)"
  # Ardour's Lua interface cannot set the session range, which the export covers: four seconds.
  sed -i 's#<Locations/>#<Locations><Location id="990001" name="session" start="a0" end="a1128960000" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>#' \
    "$work/$1/$1.ardour"
  ardour7-export -o "$work/$1.wav" "$work/$1" "$1" >/dev/null 2>&1
}
session dry dry
session eq

"$vsthost" gen noise "$work/noise.wav" --rate 48000 --seconds 4 --channels 2 >/dev/null
"$vsthost" render "$plugin" "$work/noise.wav" "$work/vsthost.wav" --rate 48000 --block 1024 --program 1 >/dev/null
python3 "$root/scripts/ardour/band_levels.py" --changes "$work/dry.wav" "$work/eq.wav" "$work/noise.wav" "$work/vsthost.wav"
