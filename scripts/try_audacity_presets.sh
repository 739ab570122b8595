#!/usr/bin/env bash
# A scripted trial in Audacity 3.2 (not a CI test; apt-get install -y audacity openbox xvfb xdotool
# imagemagick): what Audacity keeps of TrevkaEQ's values. On a fresh HOME, with this build's plug-ins
# installed where a user's Audacity finds them (what was there is put back at the end), Audacity
# opens two seconds of noise; in TrevkaEQ's dialog (Effect > TrevkaEQ...)
# Presets & settings > Factory Presets > Bassdrum, Apply; the dialog again, Save Preset... under a
# name, that user preset chosen from User Presets, Apply. After each step it reads the program chunks
# Audacity keeps in its settings (pluginsettings.cfg: CurrentSettings, UserPresets/NAME) and prints
# In Left, In Right, Out Left and Out Right as stored: each must be exactly 0 dB, as in Bassdrum. It
# checks that Audacity runs this build's TrevkaEQ.so (the file it mapped). The clicks are at fixed
# places of Audacity's effect dialog, measured on Audacity 3.2.4 with openbox.
#   scripts/try_audacity_presets.sh [TREE]   (TREE/build holds the plug-ins and vsthost; default this
#                                             tree; TRIAL_DISPLAY=N: the X display :N, 145 unless given)
# Prints one PASS or FAIL line per point and exits 1 if any failed; screenshots in TREE/build/artifacts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=ardour/trial_lib.sh
source "$here/ardour/trial_lib.sh" # finding, trial_wait_window
# shellcheck source=audacity/audacity_lib.sh
source "$here/audacity/audacity_lib.sh"
# shellcheck source=install_plugins.sh
source "$here/install_plugins.sh"
tree=$(cd "${1:-$here/..}" && pwd)
artifacts=$tree/build/artifacts
mkdir -p "$artifacts"
failed=0
for tool in audacity openbox Xvfb xdotool import python3; do
  command -v $tool >/dev/null || { echo "needs $tool: apt-get install -y audacity openbox xvfb xdotool imagemagick" >&2; exit 1; }
done

home=$(mktemp -d /tmp/audacity_trial.XXXXXX)
mkdir -p "$home/.config/audacity" "$home/chunks"
built=$tree/build/eq/product/TrevkaEQ.so
"$tree/build/tools/vsthost/vsthost" gen noise "$home/noise.wav" --seconds 2 --channels 2 >/dev/null
# Unsaved projects in the HOME, not offered for recovery by the next start.
printf '[Directories]\nTempDir=%s/temp\n' "$home" >"$home/.config/audacity/audacity.cfg"
settings=$home/.config/audacity/pluginsettings.cfg

pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  plugins_put_back "$tree" "$home/replaced"
  if [ "${KEEP:-0}" = 1 ]; then echo "kept $home"; else sleep 1 && rm -rf "$home"; fi
}
trap finish EXIT
trap "exit 1" INT TERM
# This tree's build where a user's Audacity finds it, the presets for the fresh HOME.
HOME=$home plugins_swap_in "$tree" "$home/replaced" | sed 's/^/  /'
unset VST_PATH
export DISPLAY=:${TRIAL_DISPLAY:-145} HOME=$home
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
pids+=($!)
sleep 1
openbox >"$home/openbox.log" 2>&1 &
pids+=($!)
audacity_first_start "$home"

(cd "$home" && exec audacity "$home/noise.wav") >"$home/audacity.log" 2>&1 &
audacity_pid=$!
pids+=($audacity_pid)
main=$(trial_wait_window '^noise' 60) || { echo "Audacity did not open the noise" >&2; exit 1; }
sleep 3
audacity_close "Welcome to Audacity!"

# dialog: Effect > TrevkaEQ... (the Effect menu's last item) on everything; sets $bx $by (the
# dialog's Presets & settings button) and $ax (its Apply button, at the same height).
dialog() {
  xdotool windowactivate --sync "$main" key ctrl+a sleep 0.5 key alt+c sleep 0.8 key Up sleep 0.3 key Return
  local window X Y WIDTH HEIGHT SCREEN
  window=$(trial_wait_window '^TrevkaEQ$' 15) || { echo "no TrevkaEQ dialog" >&2; exit 1; }
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  bx=$((X + 79)) by=$((Y + 1)) ax=$((X + 544))
}
# preset_menu DY [DX DY2]: Presets & settings, then its item DY below the button; with DX DY2 the
# item of that item's submenu there, reached along the item's row so that the submenu stays open.
preset_menu() {
  xdotool mousemove $bx $by sleep 0.3 click 1 sleep 1 mousemove $((bx + 2)) $((by + $1)) sleep 0.6
  if [ $# = 3 ]; then
    xdotool mousemove $((bx + 100)) $((by + $1)) sleep 0.3 mousemove $((bx + $2)) $((by + $3)) sleep 0.4
  fi
  xdotool click 1
}
# stored STEP: the levels of every chunk Audacity keeps for TrevkaEQ, each a finding.
stored() {
  local chunk name levels
  rm -f "$home/chunks/"*
  for chunk in $(python3 "$here/audacity/settings_chunks.py" "$settings" TrevkaEQ "$home/chunks"); do
    name=$(basename "$chunk" .chunk)
    [ "$name" = FactoryDefaults ] && continue
    levels=$(python3 "$trial_here/program_record.py" "$chunk" | awk '$1 >= 49 && $1 <= 52 {printf "%s=%s ", $1, $3}')
    finding "$(python3 "$trial_here/program_record.py" "$chunk" | awk '$1 >= 49 && $1 <= 52 && $2 != "00000000" {bad = 1} END {print bad ? "" : 1}')" \
      "$1: $name ($(python3 "$trial_here/program_record.py" "$chunk" | sed -n 's/^name //p')) stores In/Out at $levels"
  done
}

# Bassdrum from the factory presets, applied.
dialog
loaded=$(grep -o "/[^ ]*/TrevkaEQ.so\$" "/proc/$audacity_pid/maps" | sort -u)
finding "$([ "$loaded" = "$vst_dir/TrevkaEQ.so" ] && cmp -s "$loaded" "$built" && echo 1)" \
  "Audacity runs TrevkaEQ.so from ${loaded:-nowhere}, the same bytes as this build's"
preset_menu 112 175 162 # Factory Presets > Bassdrum
sleep 2
import -window root "$artifacts/audacity_bassdrum.png"
xdotool mousemove $ax $by sleep 0.3 click 1
sleep 4
stored "Bassdrum applied"

# Saved as a user preset, chosen again from User Presets, applied.
dialog
preset_menu 61 # Save Preset...
trial_wait_window '^Save Preset$' 10 >/dev/null
xdotool type --delay 50 "Bassdrum kept"
xdotool key Return
sleep 2
preset_menu 36 159 36 # User Presets > the one saved
sleep 2
import -window root "$artifacts/audacity_user_preset.png"
xdotool mousemove $ax $by sleep 0.3 click 1
sleep 4
stored "saved as a user preset, reloaded and applied"
exit $failed
