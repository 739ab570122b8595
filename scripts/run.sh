#!/usr/bin/env bash
# The main job: installs what is missing, builds, renders demo audio through the plug-ins with
# vsthost into out/, and starts the control panel when there is a display.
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
echo "run: demo audio in out/"

# ZelvoPanel keeps its INI files in its working folder. With the interface plugged in it uses the
# real device library; otherwise the copy beside the simulated device, so it can be tried anyway.
panel=build/simhid/ZelvoPanel
if ls /sys/bus/hid/devices 2>/dev/null | grep -qi ':0C45:207D\.'; then
  panel=build/bin/ZelvoPanel
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p out/panel
  cd out/panel
  echo "run: starting $panel (quit with its tray menu, Escape or Ctrl-C)"
  exec "$root/$panel"
else
  echo "run: no display; start the panel on a desktop with: (cd out/panel && $root/$panel)"
fi
