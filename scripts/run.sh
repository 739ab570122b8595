#!/usr/bin/env bash
# The main job: installs what is missing, builds, installs the reverb and equalizer plug-ins into ~/.vst, renders
# demo audio through the plug-ins with vsthost into out/, and starts the control panel when there
# is a display.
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

# KelmoraReverb: installed where Linux VST 2 hosts look, with its preset folders, then the demo
# phrase rendered through its first program with the dry signal mixed in.
mkdir -p "$HOME/.vst"
cp build/reverb/shell/KelmoraReverb.so "$HOME/.vst/"
# The factory programs go into the factory folder the editor's Factory menu lists
# (${XDG_DATA_HOME:-~/.local/share}/Kelmora/Reverb/Presets); a user folder not chosen yet becomes
# "User Presets" beside it, where the first Save lands and which the User menu lists.
build/reverb/shell/kelmora-setup reverb/presets/factory
"$host" info "$HOME/.vst/KelmoraReverb.so"
"$host" render "$HOME/.vst/KelmoraReverb.so" out/demo-input.wav out/demo-kelmora.wav --tail 3 \
  --param DryLevel=0.708 --param Decay=0.4
# TrevkaEQ: installed beside the reverb; its preset folder gets the factory programs as preset files
# and is recorded in the preference store the editor's preset menu reads. The demo phrase goes
# through the "Bright Sax" program.
trevka_presets="${XDG_DATA_HOME:-$HOME/.local/share}/TrevkaWorks/TrevkaEQ/Presets"
cp build/eq/product/TrevkaEQ.so "$HOME/.vst/"
build/eq/product/trevkaeq-setup "$trevka_presets"
"$host" info "$HOME/.vst/TrevkaEQ.so"
"$host" render "$HOME/.vst/TrevkaEQ.so" out/demo-input.wav out/demo-trevkaeq.wav --program 4
echo "run: demo audio in out/ (demo-input.wav, demo-testgain.wav, demo-kelmora.wav, demo-trevkaeq.wav)"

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
