#!/usr/bin/env bash
# Installs a tree's built plug-ins for every user's VST 2 hosts, and their presets for this user:
# KelmoraReverb.so and TrevkaEQ.so go into /usr/local/lib/vst, a folder Ardour 7, Audacity 3.2 and
# Qtractor 0.9 each scan by default. Each plug-in goes into that one folder only: a host lists a
# plug-in once for every folder it finds it in. Copies of ours that older installs left in ~/.vst
# (Audacity and Qtractor scan it too) are removed. A plug-in already installed as built is left as
# it is (hosts scan a changed file again); a changed one is replaced by a rename, so a host running
# the old one keeps it intact; a file that is not ours is never replaced. The reverb's factory
# presets and user folder and the equalizer's preset folder go into this user's data folder, where
# the plug-ins look for them.
#   scripts/install_plugins.sh [TREE]    (TREE/build holds the build; default this tree)
# The system folder is written as root (through sudo when not root). A user who cannot (no sudo,
# or one that refuses them or cannot ask without a terminal) gets the plug-ins in ~/.vst instead,
# and is told how Ardour finds them there. Sourced, this file only defines its functions and
# $vst_dir (the trials use them to put back what they replaced).

vst_dir=/usr/local/lib/vst
plugin_names=(KelmoraReverb.so TrevkaEQ.so)
# Ardour 7's own Linux VST folders, its list when nothing is set. LXVST_PATH replaces that list
# (and Ardour keeps it as its setting), so a path given to Ardour names them all too.
ardour_lxvst_folders=/usr/local/lib64/lxvst:/usr/local/lib/lxvst:/usr/lib64/lxvst:/usr/lib/lxvst
ardour_lxvst_folders+=:/usr/local/lib64/linux_vst:/usr/local/lib/linux_vst:/usr/lib64/linux_vst:/usr/lib/linux_vst
ardour_lxvst_folders+=:/usr/lib/vst:/usr/local/lib/vst
# shellcheck source=as_root.sh
source "$(dirname "${BASH_SOURCE[0]}")/as_root.sh"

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

# plugin_put FILE NAME [DIR]: FILE as DIR/NAME, unless that holds the same bytes already. DIR is
# $vst_dir (written as root) unless given. Fails, leaving it, when DIR/NAME is not ours.
plugin_put() {
  local dir=${3:-$vst_dir} run=()
  local target=$dir/$2
  [ "$dir" != "$vst_dir" ] || run=(as_root)
  if cmp -s "$1" "$target"; then
    echo "install: $target is up to date"
    return 0
  fi
  if { [ -e "$target" ] || [ -L "$target" ]; } && ! plugin_is_ours "$target" "$2"; then
    echo "install: $target is not ours (another plug-in of that name, or a link), so it is left as it is" >&2
    return 1
  fi
  # Made when missing; one that is there keeps its mode (a private ~/.vst stays private).
  [ -d "$dir" ] || "${run[@]}" install -d -m 755 "$dir"
  # The temporary name does not end in .so, so a host scanning meanwhile passes it by.
  "${run[@]}" install -m 755 "$1" "$dir/.$2.new"
  "${run[@]}" mv -f "$dir/.$2.new" "$target"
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
# plugin_installed[NAME] is where this user's hosts find NAME afterwards (the run command reads it).
# shellcheck disable=SC2034
install_tree() {
  local tree name built user_dir=${HOME:?}/.vst per_user=0 left=()
  tree=$(cd "$1" && pwd)
  declare -gA plugin_installed=()
  for name in "${plugin_names[@]}"; do
    built=$(plugin_build "$tree" "$name")
    if cmp -s "$built" "$vst_dir/$name" || root_available; then
      plugin_put "$built" "$name" || return 1
      plugin_installed[$name]=$vst_dir/$name
      if plugin_is_ours "$user_dir/$name" "$name"; then
        rm -f "$user_dir/$name"
        echo "install: removed the older copy $user_dir/$name"
      fi
    else
      plugin_put "$built" "$name" "$user_dir" || return 1
      plugin_installed[$name]=$user_dir/$name
      per_user=1
      if plugin_is_ours "$vst_dir/$name" "$name"; then left+=("$vst_dir/$name"); fi
    fi
  done
  if [ $per_user = 1 ]; then
    echo "install: only root writes $vst_dir, and this user cannot become root ($root_why), so the plug-ins are in $user_dir, for this user only."
    echo "install: Audacity and Qtractor find them there. Ardour does once $user_dir is added to its list of Linux VST folders: Preferences > Plugins > VST, \"Linux VST2 Path\": Edit, Add $user_dir (keep the folders listed there), OK, and let it re-scan."
    printf 'install: An Ardour this user has not started yet can be given the list at its first start instead: LXVST_PATH=%q ardour\n' \
      "$ardour_lxvst_folders:$user_dir"
  fi
  if [ ${#left[@]} -gt 0 ]; then
    echo "install: $vst_dir keeps another copy of ours (${left[*]##*/}), so Audacity and Qtractor will list the plug-in twice. Root removes it with: rm -f ${left[*]}"
  fi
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
  root_available || { echo "install: a trial installs into $vst_dir, as root or through sudo" >&2; return 1; }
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
