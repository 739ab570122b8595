#!/usr/bin/env bash
# The install and set-up scripts as a user without root and without a sudo that lets them: with no
# sudo on PATH, and with one that refuses (a stand-in that fails as sudo does for a user it does
# not let). Run as root, the scripts run as nobody (with a HOME of its own); run as an ordinary
# user, as that user.
#   no_root_test.sh install   plug-ins into ~/.vst, /usr/local/lib/vst untouched, up to date again
#   no_root_test.sh setup     a missing package named with the root command, a non-zero exit
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/no_root_test.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail=0
check() {
  if [ "$1" != 1 ]; then
    echo "FAIL ($case): $2"
    fail=1
  fi
}

# The scripts under test, copied where the unprivileged user reaches them.
mkdir -p "$work/tree/scripts"
cp "$here"/../*.sh "$work/tree/scripts/"

# Two folders for PATH: one with every command of the system but sudo, one with a sudo that refuses.
mkdir -p "$work/nosudo" "$work/refusing"
for dir in /usr/local/bin /usr/bin /bin /usr/sbin /sbin; do
  [ -L $dir ] || [ ! -d $dir ] || cp -rsn "$dir/." "$work/nosudo/"
done
rm -f "$work/nosudo/sudo"
cat >"$work/refusing/sudo" <<'STUB'
#!/bin/sh
echo "Sorry, user $(id -un) may not run sudo on $(hostname)." >&2
exit 1
STUB
chmod 755 "$work/refusing/sudo"

# as_user HOME COMMAND...: COMMAND as the unprivileged user with that HOME, without a terminal.
as_user() {
  local home=$1
  shift
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$home"
    setsid -w setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$home" "$@" </dev/null
  else
    setsid -w env HOME="$home" "$@" </dev/null
  fi
}

# The state of the system folder, to show it untouched.
system_state() {
  if [ -e /usr/local/lib/vst ]; then
    find /usr/local/lib/vst -printf '%p %y %m %s %T@\n' | sort
    find /usr/local/lib/vst -type f -exec sha256sum {} + | sort
  else
    echo absent
  fi
}

case ${1:-} in
install)
  # A build tree whose plug-ins carry the texts that mark them as ours, and preset tools that
  # record what they were given.
  tree=$work/tree
  mkdir -p "$tree/build/reverb/shell" "$tree/build/eq/product"
  { head -c 3000 /dev/urandom; echo 'https://www.kelmora-audio.example/'; } >"$tree/build/reverb/shell/KelmoraReverb.so"
  { head -c 3000 /dev/urandom; echo 'effectName=TrevkaEQ,'; } >"$tree/build/eq/product/TrevkaEQ.so"
  for tool in reverb/shell/kelmora-setup eq/product/trevkaeq-setup; do
    printf '#!/bin/sh\necho "$0 $*" >>"$HOME/presets.log"\n' >"$tree/build/$tool"
  done
  chmod -R a+rX,a+x "$tree/build"
  before=$(system_state)
  # Ardour 7.3's Linux VST folders when nothing is set (Debian's plug-ins are in some of them).
  ardour_folders=(/usr/local/lib64/lxvst /usr/local/lib/lxvst /usr/lib64/lxvst /usr/lib/lxvst
    /usr/local/lib64/linux_vst /usr/local/lib/linux_vst /usr/lib64/linux_vst /usr/lib/linux_vst
    /usr/lib/vst /usr/local/lib/vst)
  for path in nosudo refusing; do
    case="install, $path sudo"
    home=$work/home-$path
    mkdir -p "$home"
    [ $path = nosudo ] && PATH_USED=$work/nosudo || PATH_USED=$work/refusing:$work/nosudo
    out=$(as_user "$home" PATH="$PATH_USED" bash "$tree/scripts/install_plugins.sh" "$tree" 2>&1) && rc=0 || rc=$?
    echo "$out" | sed "s/^/  [$path, first] /"
    check "$([ "$rc" = 0 ] && echo 1)" "first run exited $rc"
    check "$(cmp -s "$tree/build/reverb/shell/KelmoraReverb.so" "$home/.vst/KelmoraReverb.so" &&
      cmp -s "$tree/build/eq/product/TrevkaEQ.so" "$home/.vst/TrevkaEQ.so" && echo 1)" "the plug-ins are not in ~/.vst as built"
    check "$(grep -qF "Preferences > Plugins > VST, \"Linux VST2 Path\": Edit, Add $home/.vst" <<<"$out" && echo 1)" \
      "no word on how Ardour finds them"
    # LXVST_PATH replaces Ardour's own list of folders: any path printed for it keeps them all.
    for lxvst_path in $(grep -o 'LXVST_PATH=[^ ]*' <<<"$out" | cut -d= -f2-); do
      for folder in "${ardour_folders[@]}" "$home/.vst"; do
        check "$([[ ":$lxvst_path:" == *":$folder:"* ]] && echo 1)" "LXVST_PATH=$lxvst_path leaves out $folder"
      done
    done
    check "$(! grep -qi 'command not found' <<<"$out" && echo 1)" "a command was not found"
    check "$([ "$(grep -c -- "-setup " "$home/presets.log" 2>/dev/null)" = 2 ] && echo 1)" "the presets were not installed"
    out=$(as_user "$home" PATH="$PATH_USED" bash "$tree/scripts/install_plugins.sh" "$tree" 2>&1) && rc=0 || rc=$?
    echo "$out" | sed "s/^/  [$path, again] /"
    check "$([ "$rc" = 0 ] && [ "$(grep -c "$home/.vst/.* is up to date" <<<"$out")" = 2 ] && echo 1)" \
      "a second run did not find both up to date (exit $rc)"
  done

  # A system folder (a stand-in the user may not write either) with an older copy of ours: the
  # user is told Audacity and Qtractor list it twice, and what root runs to remove it.
  case="install, older copy of ours in the system folder"
  system=$work/system
  mkdir -p "$system"
  { echo older; echo 'effectName=TrevkaEQ,'; } >"$system/TrevkaEQ.so"
  home=$work/home-older
  mkdir -p "$home"
  out=$(as_user "$home" PATH="$work/nosudo" bash -c \
    'source "$1/scripts/install_plugins.sh"; vst_dir=$2; install_tree "$1"' - "$tree" "$system" 2>&1) && rc=0 || rc=$?
  echo "$out" | sed "s/^/  [older] /"
  chown -R root:root "$system" 2>/dev/null || true
  check "$([ "$rc" = 0 ] && cmp -s "$tree/build/eq/product/TrevkaEQ.so" "$home/.vst/TrevkaEQ.so" && echo 1)" \
    "not installed into ~/.vst (exit $rc)"
  check "$(grep -q "keeps another copy of ours (TrevkaEQ.so), so Audacity and Qtractor will list the plug-in twice\..*rm -f $system/TrevkaEQ.so\$" <<<"$out" && echo 1)" \
    "no word on the copy left in the system folder"

  # A link the user made in ~/.vst is not ours to replace: it stays, and the install fails.
  case="install, a link of the user's in ~/.vst"
  home=$work/home-link
  mkdir -p "$home/.vst"
  echo "the user's own" >"$home/mine.so"
  ln -s ../mine.so "$home/.vst/TrevkaEQ.so"
  out=$(as_user "$home" PATH="$work/nosudo" bash "$tree/scripts/install_plugins.sh" "$tree" 2>&1) && rc=0 || rc=$?
  echo "$out" | sed "s/^/  [link] /"
  check "$([ "$rc" != 0 ] && [ "$(readlink "$home/.vst/TrevkaEQ.so")" = ../mine.so ] &&
    grep -q "TrevkaEQ.so is not ours" <<<"$out" && echo 1)" "the link was not left as it is (exit $rc)"

  # A ~/.vst the user keeps private (0700) gets the plug-ins and stays private; a missing one is
  # made (above: 0755).
  case="install, a private ~/.vst"
  home=$work/home-private
  mkdir -p "$home/.vst"
  chmod 700 "$home/.vst"
  out=$(as_user "$home" PATH="$work/nosudo" bash "$tree/scripts/install_plugins.sh" "$tree" 2>&1) && rc=0 || rc=$?
  echo "$out" | sed "s/^/  [private] /"
  check "$([ "$rc" = 0 ] && cmp -s "$tree/build/eq/product/TrevkaEQ.so" "$home/.vst/TrevkaEQ.so" && echo 1)" \
    "not installed into the private ~/.vst (exit $rc)"
  check "$([ "$(stat -c %a "$home/.vst")" = 700 ] && echo 1)" "~/.vst is $(stat -c %a "$home/.vst"), not 700 as it was"
  check "$([ "$(stat -c %a "$work/home-nosudo/.vst")" = 755 ] && echo 1)" "a new ~/.vst is not 755"

  case="install"
  check "$([ "$(system_state)" = "$before" ] && echo 1)" "/usr/local/lib/vst changed"
  ;;
setup)
  # A package list with one package every machine here has and one no machine has.
  case="setup, no sudo"
  printf 'bash\nno-such-package-kelmora\n' >"$work/tree/scripts/packages.txt"
  home=$work/home-setup
  mkdir -p "$home"
  for path in nosudo refusing; do
    case="setup, $path sudo"
    [ $path = nosudo ] && PATH_USED=$work/nosudo || PATH_USED=$work/refusing:$work/nosudo
    out=$(as_user "$home" PATH="$PATH_USED" bash "$work/tree/scripts/setup.sh" 2>&1) && rc=0 || rc=$?
    echo "$out" | sed "s/^/  [$path] /"
    check "$([ "$rc" != 0 ] && echo 1)" "exited 0"
    check "$(grep -q 'missing packages: no-such-package-kelmora$' <<<"$out" && echo 1)" "the missing package is not named"
    check "$(grep -q 'apt-get install no-such-package-kelmora$' <<<"$out" && echo 1)" "the root command is not named"
    check "$(! grep -qi 'command not found' <<<"$out" && echo 1)" "a command was not found"
  done
  ;;
*)
  echo "usage: $0 install|setup" >&2
  exit 2
  ;;
esac
exit $fail
