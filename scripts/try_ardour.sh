#!/usr/bin/env bash
# A manual trial of TrevkaEQ in Ardour 7 (Debian's `ardour` package; not a CI test, so it is not in
# packages.txt). Builds two saved sessions headless on the "None (Dummy)" backend: a stereo track
# whose audio is Ardour's bundled noise generator, once followed by TrevkaEQ with its program
# "Bassdrum" and once without it; exports both with ardour7-export and prints how much the equalizer
# changed the level around a few frequencies, next to the change vsthost measures for the same program.
#   scripts/try_ardour.sh [PATH/TO/TrevkaEQ.so]     (as root: the plug-in goes into /usr/lib/lxvst, the
#                                                   only place Ardour lists LXVST plug-ins from, for the
#                                                   trial only; KEEP=1 leaves it and the sessions there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
plugin=$(realpath "${1:-$root/build/eq/product/TrevkaEQ.so}")
vsthost=$root/build/tools/vsthost/vsthost
command -v ardour7-lua >/dev/null || { echo "needs Ardour 7: apt-get install -y ardour" >&2; exit 1; }
[ -x "$vsthost" ] || { echo "build vsthost first (cmake --build build --target vsthost)" >&2; exit 1; }
work=$(mktemp -d /tmp/try_ardour.XXXXXX)
cleanup() {
  if [ "${KEEP:-0}" = 1 ]; then echo "sessions and exports kept in $work"; return; fi
  rm -rf "$work" /usr/lib/lxvst/TrevkaEQ.so
}
trap cleanup EXIT

install -D -m 755 "$plugin" /usr/lib/lxvst/TrevkaEQ.so
# Ardour lists only scanned plug-ins: its scanner writes the cache the sessions read, and Ardour
# trusts that cache only when it is strictly newer than the plug-in file.
touch -d '-1 minute' /usr/lib/lxvst/TrevkaEQ.so
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f -q /usr/lib/lxvst/TrevkaEQ.so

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
