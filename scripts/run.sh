#!/usr/bin/env bash
# The main job: installs what is missing, builds, and renders demo audio through the test plug-in
# with vsthost into out/. The test plug-in is loaded from the build folder and never installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

host=build/tools/vsthost/vsthost
mkdir -p out
"$host" gen demo out/demo-input.wav --seconds 4
"$host" info build/tools/testplugin/TestGain.so
"$host" render build/tools/testplugin/TestGain.so out/demo-input.wav out/demo-testgain.wav --program 1 --tail 0.5
echo "run: demo audio in out/ (demo-input.wav, demo-testgain.wav)"
