#!/usr/bin/env bash
# The run command without a display: the command it prints to start the panel on a desktop works
# as printed from any folder. run.sh runs in a tree of stand-ins (set-up, build, install, vsthost
# and a panel that records the folder it was started in), in a folder whose name needs quoting.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/run_hint_test.XXXXXX)
trap 'rm -rf "$work"' EXIT
tree="$work/a clone's tree"
mkdir -p "$tree/scripts" "$tree/build/tools/vsthost" "$tree/build/simhid" "$tree/build/bin"
cp "$here/../run.sh" "$tree/scripts/"
for step in setup build; do printf '#!/bin/sh\n' >"$tree/scripts/$step.sh"; done
cat >"$tree/scripts/install_plugins.sh" <<'STUB'
install_tree() { declare -gA plugin_installed=([KelmoraReverb.so]=/r.so [TrevkaEQ.so]=/e.so); }
STUB
printf '#!/bin/sh\n' >"$tree/build/tools/vsthost/vsthost"
for panel in simhid bin; do printf '#!/bin/sh\npwd >"$RECORD"\n' >"$tree/build/$panel/ZelvoPanel"; done
chmod +x "$tree"/scripts/*.sh "$tree/build/tools/vsthost/vsthost" "$tree"/build/*/ZelvoPanel

out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY bash "$tree/scripts/run.sh" 2>&1)
echo "$out" | sed 's/^/  [run] /'
hint=$(grep -m1 '^run: no display; start the panel on a desktop with: ' <<<"$out" | sed 's/^[^:]*:[^:]*: //') || true
if [ -z "$hint" ]; then
  echo "FAIL: no hint to start the panel"
  exit 1
fi
# The printed command, run from another folder as a user pastes it.
record=$work/started-in
(cd / && RECORD=$record bash -c "$hint") || {
  echo "FAIL: the printed command failed: $hint"
  exit 1
}
if [ "$(cat "$record")" != "$tree/out/panel" ]; then
  echo "FAIL: the panel started in $(cat "$record"), not in $tree/out/panel"
  exit 1
fi
echo "PASS: $hint"
