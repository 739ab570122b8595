#!/usr/bin/env bash
# A scripted trial in Ardour 7 (not a CI test) of what the plug-ins hand a host to show and what a
# host keeps of their values. Run twice, on a fresh HOME each time, with LANG=C.UTF-8 and with
# LANG=C: the reverb's generic controls (the processor's "Edit with generic controls...") show Room
# Width's value and unit as plain text, and Ardour logs no text it could not convert (screenshots
# ardour_generic_<lang>.png). With LANG=C.UTF-8 also: TrevkaEQ's program "Bassdrum" chosen from the
# processor's Presets menu with its window open, the session saved, then quit and opened again five
# times, saved each time: the state Ardour keeps (the equalizer's bank chunk) stays the same byte for
# byte, and its "Bassdrum" holds In Left, In Right, Out Left and Out Right at exactly 0 dB.
# Each run checks that Ardour runs the plug-ins of TREE's build (the files it mapped), which the trial
# installs where a user's Ardour finds them (scripts/ardour/trial_lib.sh).
#   scripts/try_ardour_host_values.sh [TREE]   (TREE/build holds the plug-ins; default this tree;
#                                               TRIAL_DISPLAY=N: the X display :N, 145 unless given;
#                                               apt-get install -y ardour openbox xdotool x11-utils imagemagick)
# Prints one PASS or FAIL line per point and exits 1 if any failed; screenshots in TREE/build/artifacts.
set -euo pipefail
# shellcheck source=ardour/trial_lib.sh
source "$(dirname "$0")/ardour/trial_lib.sh"
tree=$(cd "${1:-$(dirname "$0")/..}" && pwd)
artifacts=$tree/build/artifacts
mkdir -p "$artifacts"
failed=0
trap trial_stop EXIT
trap "exit 1" INT TERM

# start_with LANG: Ardour on the trial session from a fresh HOME in that locale; checks that the
# plug-ins it runs are this build's.
start_with() {
  trial_prepare "$tree"
  trial_on_display "${TRIAL_DISPLAY:-145}"
  export LANG=$1
  unset LC_ALL LC_CTYPE LC_MESSAGES LC_NUMERIC
  trial_start
  local so loaded
  for so in "${plugin_names[@]}"; do
    loaded=$(trial_loaded_from "$so")
    finding "$([ "$loaded" = "$trial_vst/$so" ] && cmp -s "$loaded" "$(plugin_build "$tree" "$so")" && echo 1)" \
      "LANG=$1: Ardour runs $so from ${loaded:-nowhere}, the same bytes as this build's"
  done
}

# processor_menu STRIP-Y: the context menu of the processor at that height of the track's strip; the
# pointer is left where the menu opened.
processor_menu() {
  read -r menu_x menu_y < <(trial_at "$main_window" 330 "$1")
  xdotool mousemove "$menu_x" "$menu_y" sleep 0.3 click 3
  sleep 1
}

# generic_room_width TAG: the reverb's generic controls, screenshot ardour_generic_TAG.png, and
# whether Ardour complained about a text it could not convert.
generic_room_width() {
  trial_show_mixer
  processor_menu 217
  xdotool mousemove $((menu_x + 99)) $((menu_y + 44)) sleep 0.4 click 1 # Edit with generic controls...
  local window
  window=$(trial_wait_window "^Voice: Kelmora Reverb" 15) || { finding 0 "LANG=$LANG: generic controls opened"; return; }
  sleep 2
  import -window "$window" "$artifacts/ardour_generic_$1.png"
  echo "  screenshot $artifacts/ardour_generic_$1.png"
  local complaints
  complaints=$(grep -c -E "Invalid byte sequence|Glib::Error|ConvertError" "$home/ardour.log" || true)
  finding "$([ "$complaints" = 0 ] && echo 1)" "LANG=$LANG: Ardour logged $complaints text conversion errors"
  xdotool windowactivate --sync "$window" key alt+F4
  sleep 1
}

# saved_chunk OUT: saves the session (Ctrl+S) and writes the equalizer's state to OUT; prints the
# program Ardour keeps as current beside it.
saved_chunk() {
  xdotool windowactivate --sync "$main_window" key ctrl+s
  sleep 2
  python3 "$trial_here/session_chunk.py" "$home/Trial/Trial.ardour" TrevkaEQ "$1"
  python3 - "$home/Trial/Trial.ardour" <<'EOF'
import sys, xml.etree.ElementTree as ET
for p in ET.parse(sys.argv[1]).iter("Processor"):
    chunk = p.find("lxvst/chunk")
    if p.get("name") == "TrevkaEQ" and chunk is not None:
        print(chunk.get("program", "?"))
EOF
}

start_with C.UTF-8
generic_room_width utf8

# "Bassdrum" from the processor's Presets menu (sorted by name: the fifth) with the window open,
# which is where Ardour hands the plug-in a chosen program.
eq=$(trial_open_plugin TrevkaEQ 245)
xdotool windowmove "$eq" 1280 130 # off the mixer strip
sleep 1
processor_menu 245
xdotool mousemove $((menu_x + 200)) $((menu_y + 16)) sleep 0.3 mousemove $((menu_x + 304)) $((menu_y + 16)) \
  sleep 0.3 mousemove $((menu_x + 304)) $((menu_y + 132)) sleep 0.4 click 1
sleep 2
trial_shot ardour_bassdrum
program=$(saved_chunk "$home/first.chunk")
levels=$(python3 "$trial_here/program_record.py" "$home/first.chunk" 1 | awk '$1 >= 49 && $1 <= 52 {print $2}' | sort -u)
finding "$([ "$program" = 1 ] && echo 1)" "Bassdrum (program 1) is the one Ardour keeps as current: $program"
finding "$([ "$levels" = 00000000 ] && echo 1)" "Bassdrum's In/Out levels stored as exactly 0 dB: $(echo "$levels" | tr '\n' ' ')"
for reopen in 1 2 3 4 5; do
  xdotool windowactivate --sync "$main_window" key ctrl+q
  for _ in $(seq 50); do kill -0 "$ardour_pid" 2>/dev/null || break; sleep 0.2; done
  trial_quit_ardour
  trial_start
  program=$(saved_chunk "$home/again.chunk")
  finding "$(cmp -s "$home/first.chunk" "$home/again.chunk" && [ "$program" = 1 ] && echo 1)" \
    "reopened $reopen, saved: the equalizer's state the same $(stat -c %s "$home/again.chunk") bytes, program $program"
done
trial_shot ardour_reopened
trial_stop
sleep 2

start_with C
generic_room_width c
exit $failed
