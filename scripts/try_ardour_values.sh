#!/usr/bin/env bash
# A scripted trial in Ardour 7 (not a CI test): do typed numbers and presets loaded in the editors
# arrive as the user meant them? "1,000 Hz" typed into the reverb's Hi Cut value window and into the
# equalizer's band 1 FREQ entry must leave the old value (a thousand is refused, not read as 1);
# a preset loaded from each editor's menu ("Concert Hall", "60 Hz hum removal"), saved with Ctrl+S,
# must hold what a host's load of the same preset holds (the values shown and, bit for bit, the
# values stored), and the same after Ardour quits and opens the session again. Values are read from
# the plug-in state Ardour saves in the session, decoded with vsthost.
#   scripts/try_ardour_values.sh [TREE]   (TREE/build holds the plug-ins and vsthost; default this
#                                          tree. The plug-ins are installed where the run command
#                                          installs them for the trial (see scripts/ardour/trial_lib.sh;
#                                          as root or through sudo).
#                                          apt-get install -y ardour openbox xdotool x11-utils imagemagick)
# Prints one PASS or FAIL line per point and exits 1 if any failed; screenshots in TREE/build/artifacts.
set -euo pipefail
# shellcheck source=ardour/trial_lib.sh
source "$(dirname "$0")/ardour/trial_lib.sh"
trial_run "${1:-$(dirname "$0")/..}"
vsthost=$tree/build/tools/vsthost/vsthost
reverb_so=$tree/build/reverb/shell/KelmoraReverb.so
eq_so=$tree/build/eq/product/TrevkaEQ.so
# saved NAME PLUGIN.so: saves the session (Ctrl+S) and prints the parameters of the plug-in state
# Ardour saved for the processor NAME, one "index name = normalized "text" unit" a line.
saved() {
  xdotool windowactivate --sync "$main_window" key ctrl+s
  sleep 2
  python3 "$trial_here/session_chunk.py" "$home/Trial/Trial.ardour" "$1" "$home/saved.chunk"
  "$vsthost" chunk load "$2" "$home/saved.chunk" --bank | grep -E '^ +[0-9]+ '
}
text() { # text LINES INDEX: the shown value of parameter INDEX
  echo "$1" | awk -v i="$2" '$1 == i' | sed -E 's/^[^"]*//'
}
differences() { # differences EXPECTED ACTUAL: the parameters that differ, "index: expected -> actual"
  diff <(echo "$1") <(echo "$2") | sed -nE 's/^> +//p' | while read -r index _; do
    echo "$index: $(echo "$1" | awk -v i="$index" '$1 == i' | sed -E 's/^ *[0-9]+ +//') -> $(echo "$2" |
      awk -v i="$index" '$1 == i' | sed -E 's/^.*= //')"
  done
}

trial_show_mixer
eq=$(trial_open_plugin TrevkaEQ 245)
xdotool windowmove "$eq" 1280 130 # beside the reverb's window, which opens where the equalizer was
sleep 1
reverb=$(trial_open_plugin "Kelmora Reverb" 217)
read -r rx ry < <(trial_editor_origin "$reverb")
read -r qx qy < <(trial_editor_origin "$eq")

# Typed "1,000 Hz": the reverb's Hi Cut (parameter 20) in its value window, the equalizer's band 1
# FREQ (parameter 3) in its entry box (a double-click opens each).
before_reverb=$(saved "Kelmora Reverb" "$reverb_so")
before_eq=$(saved TrevkaEQ "$eq_so")
xdotool mousemove $((rx + 250)) $((ry + 380)) sleep 0.3 click --repeat 2 --delay 100 1
window=$(trial_wait_window 'Hi Cut' 5)
read -r px py < <(trial_editor_origin "$window")
trial_click $((px + 200)) $((py + 22))
xdotool type --delay 50 "1,000 Hz"
xdotool key Return
xdotool mousemove $((qx + 267)) $((qy + 161)) sleep 0.3 click --repeat 2 --delay 100 1
sleep 1
xdotool type --delay 50 "1,000 Hz"
xdotool key Return
sleep 1
trial_shot ardour_values_typed
xdotool windowactivate --sync "$window" key alt+F4
after=$(text "$(saved "Kelmora Reverb" "$reverb_so")" 20)
finding "$([ "$after" = "$(text "$before_reverb" 20)" ] && echo 1)" \
  "reverb Hi Cut typed \"1,000 Hz\": $(text "$before_reverb" 20) -> $after"
after=$(text "$(saved TrevkaEQ "$eq_so")" 3)
finding "$([ "$after" = "$(text "$before_eq" 3)" ] && echo 1)" \
  "equalizer band 1 FREQ typed \"1,000 Hz\": $(text "$before_eq" 3) -> $after"

# Presets from the editors' menus: the reverb's Factory > Halls > Concert Hall, the equalizer's
# PRESET > 60 Hz hum removal (its program 12).
trial_click $((rx + 498)) $((ry + 13))
xdotool mousemove $((rx + 529)) $((ry + 107)) sleep 0.6 mousemove $((rx + 599)) $((ry + 107)) \
  sleep 0.2 mousemove $((rx + 639)) $((ry + 127)) sleep 0.6 mousemove $((rx + 729)) $((ry + 127)) \
  sleep 0.2 mousemove $((rx + 765)) $((ry + 147)) sleep 0.3 click 1
sleep 1
trial_click $((qx + 48)) $((qy + 320))
trial_click $((qx + 48 + 74)) $((qy + 320 + 77))
sleep 1
trial_shot ardour_values_presets
# What a host's load of the same preset gives: the reverb's file as a program chunk into a running
# instance, as Ardour's is (the reverb derives its cut switches from the cut frequencies only while
# it runs), the equalizer's program 12; each saved again as a program chunk.
tail -c +61 "$home/.local/share/Kelmora/Reverb/Presets/Halls/Concert Hall.fxp" >"$home/preset.chunk"
"$vsthost" chunk load "$reverb_so" "$home/preset.chunk" --resume --save "$home/reverb_host.chunk" >/dev/null
"$vsthost" chunk save "$eq_so" "$home/eq_host.chunk" --program 12 >/dev/null
host_values() { "$vsthost" chunk load "$1" "$2" | grep -E '^ +[0-9]+ '; }
loaded_reverb=$(saved "Kelmora Reverb" "$reverb_so")
cp "$home/saved.chunk" "$home/reverb_loaded.chunk"
loaded_eq=$(saved TrevkaEQ "$eq_so")
cp "$home/saved.chunk" "$home/eq_loaded.chunk"
report() { # report WHAT EXPECTED ACTUAL: the parameters as a host shows them
  local different
  different=$(differences "$2" "$3")
  finding "$([ -z "$different" ] && echo 1)" "$1: $(echo -n "$different" | grep -c . || true) of $(echo "$2" | wc -l) parameters differ"
  [ -z "$different" ] || echo "$different" | sed 's/^/    /'
}
exact() { # exact WHAT EXPECTED-CHUNK ACTUAL-CHUNK: the program's stored values, bit for bit
  local different
  different=$(diff <(python3 "$trial_here/program_record.py" "$2") <(python3 "$trial_here/program_record.py" "$3") |
    grep '^[<>]' || true)
  finding "$([ -z "$different" ] && echo 1)" "$1: $(echo -n "$different" | grep -c '^>' || true) stored values differ (< host load, > editor load)"
  [ -z "$different" ] || echo "$different" | sed 's/^/    /'
}
report "reverb \"Concert Hall\" from its menu, saved, shown as a host's load of the file shows it" \
  "$(host_values "$reverb_so" "$home/reverb_host.chunk")" "$loaded_reverb"
exact "reverb \"Concert Hall\" from its menu, saved, stored as a host's load of the file" \
  "$home/reverb_host.chunk" "$home/reverb_loaded.chunk"
report "equalizer \"60 Hz hum removal\" from PRESET, saved, shown as a host's program 12 shows it" \
  "$(host_values "$eq_so" "$home/eq_host.chunk")" "$loaded_eq"
exact "equalizer \"60 Hz hum removal\" from PRESET, saved, stored as a host's program 12" \
  "$home/eq_host.chunk" "$home/eq_loaded.chunk"

# Quit (the session is saved, so Ardour asks nothing) and open the session again.
xdotool windowactivate --sync "$main_window" key ctrl+q
for _ in $(seq 50); do kill -0 "$ardour_pid" 2>/dev/null || break; sleep 0.2; done
trial_quit_ardour
trial_start
trial_shot ardour_values_reopened
report "reverb after quitting and reopening, against before" "$loaded_reverb" "$(saved "Kelmora Reverb" "$reverb_so")"
finding "$(cmp -s "$home/saved.chunk" "$home/reverb_loaded.chunk" && echo 1)" "reverb's saved state after reopening the same byte for byte"
report "equalizer after quitting and reopening, against before" "$loaded_eq" "$(saved TrevkaEQ "$eq_so")"
finding "$(cmp -s "$home/saved.chunk" "$home/eq_loaded.chunk" && echo 1)" "equalizer's saved state after reopening the same byte for byte"
exit $failed
