#!/usr/bin/env bash
# A scripted trial in Ardour 7 (not a CI test), with no plug-in window open: TrevkaEQ's In Left played
# from automation (0 dB, then down to -7.93 dB from 4 s on) while In Right is a constant lane at 0 dB.
# The session is exported (ardour7-export, master bus, 32-bit float) and compared second by second
# with the same session without automation: the right channel must stay where it is (within 0.1 dB)
# and the left one follow In Left. Ardour sets a parameter only when its value differs from what the
# plug-in reads, so a right level that did not follow In Left would swallow the constant lane's 0 dB.
#   scripts/try_ardour_right_level.sh [TREE]   (TREE/build holds the plug-in; default this tree. The
#                                               plug-ins are installed where scripts/ardour/trial_lib.sh
#                                               installs them for a trial; as root or through sudo.)
# Prints the levels and one PASS or FAIL line per point; exits 1 if any failed (KEEP=1 keeps the
# session and the exported files).
set -euo pipefail
# shellcheck source=ardour/trial_lib.sh
source "$(dirname "$0")/ardour/trial_lib.sh"
tree=$(cd "${1:-$(dirname "$0")/..}" && pwd)
failed=0
trap trial_stop EXIT
trap "exit 1" INT TERM
trial_home "$tree"
HOME=$home trial_scan

for mode in reference automated; do
  HOME=$home env "${ardour_env[@]}" ardour7-lua "$trial_here/right_level_session.lua" "$home/$mode" Trial \
    "$([ $mode = automated ] && echo automated)" 2>&1 | grep -E "^(saved|Error)"
  # The session range export renders, 0 to 12 s (Ardour's Lua has no call for it; 282240000 ticks a
  # second).
  sed -i 's#<Locations/>#<Locations><Location id="90001" name="session" start="a0" end="a3386880000" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/></Locations>#' \
    "$home/$mode/Trial.ardour"
  # ardour7-export now and then stays waiting for its transport before the first block (in Ardour,
  # with nothing of the plug-in's running): one more try.
  for try in 1 2; do
    timeout 120 env HOME="$home" "${ardour_env[@]}" ardour7-export -b float -o "$home/$mode.wav" "$home/$mode" Trial \
      >"$home/export-$mode.log" 2>&1 && break
    [ $try = 1 ] || { cat "$home/export-$mode.log"; exit 1; }
  done
done
levels=$(python3 "$trial_here/band_levels.py" --windows 1 "$home/reference.wav" "$home/automated.wav")
echo "$levels"
# Every window's gain against the reference: the right channel 0 dB throughout, the left one 0 dB
# before In Left moves and -7.93 dB once it holds.
right=$(echo "$levels" | awk 'NR > 1 && ($3 > 0.1 || $3 < -0.1) { bad = bad " " $1 "s:" $3 } END { print bad }')
finding "$([ -z "$right" ] && echo 1)" "right channel at 0 dB (within 0.1) in every second${right:+; not at:$right}"
left=$(echo "$levels" | awk 'NR > 1 && (($1 < 2 && ($2 > 0.1 || $2 < -0.1)) || ($1 >= 4 && ($2 > -7.83 || $2 < -8.03))) { bad = bad " " $1 "s:" $2 } END { print bad }')
finding "$([ -z "$left" ] && echo 1)" "left channel at 0 dB before 2 s and at -7.93 dB from 4 s${left:+; not at:$left}"
exit $failed
