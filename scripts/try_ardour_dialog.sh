#!/usr/bin/env bash
# A scripted trial in Ardour 7 under openbox (not a CI test): does the reverb's Save Preset dialog
# leave Ardour its keys? With the dialog open: a click in Ardour's mixer, then Space must start the
# transport (asked over OSC) and leave the dialog's name as it was; Ctrl+Q must bring Ardour's own
# question; the dialog must stay above the plug-in window (openbox's stacking order). The name is
# read from the file the dialog saves at the end (Return in it).
#   scripts/try_ardour_dialog.sh [TREE]   (TREE/build holds the plug-ins; default this tree. They are
#                                          installed where the run command installs them for the trial
#                                          (see scripts/ardour/trial_lib.sh; as root or through sudo).
#                                          apt-get install -y ardour openbox xdotool x11-utils imagemagick)
# Prints one PASS or FAIL line per point and exits 1 if any failed; screenshots in TREE/build/artifacts.
set -euo pipefail
# shellcheck source=ardour/trial_lib.sh
source "$(dirname "$0")/ardour/trial_lib.sh"
trial_run "${1:-$(dirname "$0")/..}"
above() { # above UPPER LOWER: whether openbox stacks window UPPER above window LOWER
  local order
  order=$(trial_stacking | cut -d' ' -f1)
  [ "$(echo "$order" | grep -nx "$(($1))" | cut -d: -f1)" -gt "$(echo "$order" | grep -nx "$(($2))" | cut -d: -f1)" ]
}

# A marker (Tab in the editor) leaves the session modified, so that quitting asks first.
xdotool windowactivate --sync "$main_window" key Tab
trial_show_mixer
reverb=$(trial_open_plugin "Kelmora Reverb" 217)
read -r ex ey < <(trial_editor_origin "$reverb")
trial_click $((ex + 498)) $((ey + 13))      # the preset menu ...
trial_click $((ex + 498 + 44)) $((ey + 51)) # ... its "Save Preset"
dialog=$(trial_wait_window '^Save Preset$' 10) || { echo "FAIL the Save Preset dialog did not open"; exit 1; }
sleep 1
echo "  dialog: $(trial_processes zenity | cut -c1-140)"
if above "$dialog" "$reverb"; then finding 1 "dialog above the plug-in window when it opens"; else
  finding 0 "dialog not above the plug-in window when it opens"; fi

read -r cx cy < <(trial_uncovered "$main_window")
trial_click "$cx" "$cy"
active=$(xdotool getactivewindow getwindowname)
speed=$(trial_osc /transport_speed)
xdotool key space
sleep 1.5
after=$(trial_osc /transport_speed)
trial_shot ardour_dialog_space
finding "$([ "$after" != "$speed" ] && echo 1)" \
  "Space after a click in the mixer at $cx,$cy (active window then: \"$active\"): transport speed $speed -> $after"

before=$(trial_stacking | cut -d' ' -f1)
xdotool key ctrl+q
sleep 2
question=$(trial_stacking | awk 'NR == FNR { seen[$1]; next } !($1 in seen)' <(echo "$before") -)
trial_shot ardour_dialog_ctrl_q
if [ -n "$question" ]; then
  finding 1 "Ctrl+Q: Ardour asks (its window \"${question#* }\")"
  xdotool key Escape
  sleep 1
elif ! kill -0 "$ardour_pid" 2>/dev/null; then
  finding 1 "Ctrl+Q: Ardour quit"
else
  finding 0 "Ctrl+Q: nothing from Ardour (active window: \"$(xdotool getactivewindow getwindowname)\")"
fi

if xdotool getwindowname "$dialog" >/dev/null 2>&1; then
  if above "$dialog" "$reverb"; then finding 1 "dialog still above the plug-in window"; else
    finding 0 "dialog below the plug-in window after the click: $(trial_stacking | tr '\n' '|')"; fi
  # The name field: the dialog saves its file as named.
  users="$home/.local/share/Kelmora/Reverb/User Presets"
  xdotool windowactivate --sync "$dialog" key Return
  sleep 2
  saved=$(ls -A "$users")
  finding "$([ "$saved" = "Init Programm.fxp" ] && echo 1)" "the dialog's name unchanged: it saved \"$saved\" (expected \"Init Programm.fxp\")"
else
  finding 0 "the dialog went with Ardour"
fi
exit $failed
