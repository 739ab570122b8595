#!/usr/bin/env bash
# Installs a tree's built plug-ins for every user's VST 2 hosts, and their presets for this user:
# KelmoraReverb.so and TrevkaEQ.so go into /usr/local/lib/vst, a folder Ardour 7, Audacity 3.2 and
# Qtractor 0.9 each scan by default. Each plug-in goes into that one folder only: a host lists a
# plug-in once for every folder it finds it in. Copies of ours that older installs left in ~/.vst
# (Audacity and Qtractor scan it too) are removed. A plug-in already installed as built is left as
# it is (hosts scan a changed file again); a changed one is replaced by a rename, so a host running
# the old one keeps it intact. The reverb's factory presets and user folder and the equalizer's
# preset folder go into this user's data folder, where the plug-ins look for them.
#   scripts/install_plugins.sh [TREE]    (TREE/build holds the build; default this tree)
# The system folder is written as root (through sudo when not root). Sourced, this file only
# defines its functions and $vst_dir (the trials use them to put back what they replaced).

vst_dir=/usr/local/lib/vst
plugin_names=(KelmoraReverb.so TrevkaEQ.so)

# plugin_build TREE NAME: where the build in TREE has the plug-in NAME.
plugin_build() {
  case $2 in
    KelmoraReverb.so) echo "$1/build/reverb/shell/$2" ;;
    TrevkaEQ.so) echo "$1/build/eq/product/$2" ;;
  esac
}

# plugin_is_ours FILE NAME: whether FILE is a plain file holding our plug-in NAME (a text only that
# plug-in carries), not another maker's plug-in of the same name nor a link a user made.
plugin_is_ours() {
  local marker
  case $2 in
    KelmoraReverb.so) marker='https://www.kelmora-audio.example/' ;;
    TrevkaEQ.so) marker='effectName=TrevkaEQ,' ;;
  esac
  [ -f "$1" ] && [ ! -L "$1" ] && grep -qaF "$marker" "$1"
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# plugin_put FILE NAME: FILE as $vst_dir/NAME, unless that holds the same bytes already.
plugin_put() {
  local target=$vst_dir/$2
  if cmp -s "$1" "$target"; then
    echo "install: $target is up to date"
    return 0
  fi
  as_root install -d -m 755 "$vst_dir"
  # The temporary name does not end in .so, so a host scanning meanwhile passes it by.
  as_root install -m 755 "$1" "$vst_dir/.$2.new"
  as_root mv -f "$vst_dir/.$2.new" "$target"
  echo "install: $target"
}

# plugin_remove NAME: $vst_dir/NAME gone, when it is ours.
plugin_remove() {
  if plugin_is_ours "$vst_dir/$1" "$1"; then
    as_root rm -f "$vst_dir/$1"
    echo "install: removed $vst_dir/$1"
  fi
}

# install_tree TREE: the plug-ins built in TREE for every user, their presets for this one.
install_tree() {
  local tree name old
  tree=$(cd "$1" && pwd)
  for name in "${plugin_names[@]}"; do
    plugin_put "$(plugin_build "$tree" "$name")" "$name"
    old=$HOME/.vst/$name
    if plugin_is_ours "$old" "$name"; then
      rm -f "$old"
      echo "install: removed the older copy $old"
    fi
  done
  # The factory programs go into the factory folder the reverb's Factory menu lists
  # (${XDG_DATA_HOME:-~/.local/share}/Kelmora/Reverb/Presets); a user folder not chosen yet becomes
  # "User Presets" beside it, where the first Save lands and which the User menu lists.
  "$tree/build/reverb/shell/kelmora-setup" "$tree/reverb/presets/factory"
  # The equalizer's preset folder gets the factory programs as preset files and is recorded in
  # the preference store its PRESET menu and Load/Save dialogs read.
  "$tree/build/eq/product/trevkaeq-setup" "${XDG_DATA_HOME:-$HOME/.local/share}/TrevkaWorks/TrevkaEQ/Presets"
}

# plugins_swap_in TREE SAVE: for a trial of the build in TREE: what $vst_dir holds of ours is kept
# in the folder SAVE, then TREE is installed (install_tree).
plugins_swap_in() {
  local name
  mkdir -p "$2"
  for name in "${plugin_names[@]}"; do
    if [ -f "$vst_dir/$name" ]; then cp "$vst_dir/$name" "$2/$name"; fi
  done
  install_tree "$1"
}

# plugins_put_back TREE SAVE: after the trial, what plugins_swap_in replaced goes back (a plug-in
# that was not there is removed); a plug-in that no longer holds TREE's build is left as it is.
plugins_put_back() {
  local name
  for name in "${plugin_names[@]}"; do
    cmp -s "$(plugin_build "$1" "$name")" "$vst_dir/$name" || continue
    if [ -f "$2/$name" ]; then plugin_put "$2/$name" "$name"; else plugin_remove "$name"; fi
  done
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  install_tree "${1:-$(dirname "$0")/..}"
fi
