#!/usr/bin/env bash
# A manual trial of both plug-ins' windows in Ardour 7 as a new user meets them (not a CI test, so
# Ardour, openbox, xdotool and imagemagick are not in packages.txt): the set-up of
# scripts/ardour/trial_lib.sh (a fresh HOME, the plug-ins installed as scripts/run.sh installs them,
# a session whose track plays Ardour's noise generator into KelmoraReverb and TrevkaEQ, Ardour's GUI
# on an Xvfb of its own with openbox and the "None (Dummy)" engine), left to be driven by hand or
# with xdotool on the DISPLAY it prints; screenshots with `import -window root`. Everything it
# started ends with Enter.
#   scripts/try_ardour_editor.sh [TREE]   (TREE/build holds the plug-ins; default this tree. They are
#                                          installed where the run command installs them for the trial
#                                          (see scripts/ardour/trial_lib.sh; as root or through sudo).
#                                          apt-get install -y ardour openbox xdotool x11-utils imagemagick)
# In Ardour: Mix (top right), double-click a plug-in in the track's strip to open its window.
set -euo pipefail
# shellcheck source=ardour/trial_lib.sh
source "$(dirname "$0")/ardour/trial_lib.sh"
trial_run "${1:-$(dirname "$0")/..}"
echo "Ardour runs on DISPLAY=$DISPLAY with HOME=$home (logs there). Enter ends the trial."
read -r _ || true
