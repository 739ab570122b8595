#!/usr/bin/env bash
# The main job: installs what is missing, builds, installs the reverb and equalizer plug-ins into
# /usr/local/lib/vst for every user's hosts (as root; through sudo when not root; into ~/.vst for
# a user who has neither), renders demo audio through the installed plug-ins with vsthost into
# out/, and starts the control panel when there is a display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

host=build/tools/vsthost/vsthost
mkdir -p out
"$host" gen demo out/demo-input.wav --seconds 4
# The test plug-in is loaded from the build folder and never installed.
"$host" info build/tools/testplugin/TestGain.so
"$host" render build/tools/testplugin/TestGain.so out/demo-input.wav out/demo-testgain.wav --program 1 --tail 0.5

# Both plug-ins installed where every user's VST 2 hosts find them (/usr/local/lib/vst, or ~/.vst
# for this user only), with their presets for this user (scripts/install_plugins.sh); then the demo
# phrase rendered through the installed reverb's first program with the dry signal mixed in, and
# through the installed equalizer's "Bright Sax".
# shellcheck source=install_plugins.sh
source "$root/scripts/install_plugins.sh"
install_tree "$root"
reverb=${plugin_installed[KelmoraReverb.so]}
eq=${plugin_installed[TrevkaEQ.so]}
"$host" info "$reverb"
"$host" render "$reverb" out/demo-input.wav out/demo-kelmora.wav --tail 3 \
  --param DryLevel=0.708 --param Decay=0.4
"$host" info "$eq"
"$host" render "$eq" out/demo-input.wav out/demo-trevkaeq.wav --program 4
echo "run: demo audio in out/ (demo-input.wav, demo-testgain.wav, demo-kelmora.wav, demo-trevkaeq.wav)"

# ZelvoPanel keeps its INI files in its working folder. With the interface plugged in it uses the
# real device library; otherwise the copy beside the simulated device, so it can be tried anyway.
panel=build/simhid/ZelvoPanel
if ls /sys/bus/hid/devices 2>/dev/null | grep -qi ':0C45:207D\.'; then
  panel=build/bin/ZelvoPanel
fi
mkdir -p out/panel
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cd out/panel
  echo "run: starting $panel (quit with its tray menu, Escape or Ctrl-C)"
  exec "$root/$panel"
else
  # A command that works as printed from any folder: absolute paths, quoted for the shell.
  printf 'run: no display; start the panel on a desktop with: (cd %q && %q)\n' "$root/out/panel" "$root/$panel"
fi
