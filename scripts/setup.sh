#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
# Runs as root on a fresh Debian 12 machine (uses sudo when it is not root). A user who can do
# neither is told which packages are missing and the command root runs, and it exits 1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=as_root.sh
source "$here/as_root.sh"
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/packages.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if ! root_available; then
    echo "setup: missing packages: ${missing[*]}" >&2
    echo "setup: this user cannot become root ($root_why); root installs them with: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# A German locale, so that the tests can show numbers stay in the "C" form under a host's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  command=(localedef -i de_DE -f UTF-8 de_DE.UTF-8)
  if ! root_available || ! as_root "${command[@]}"; then
    echo "setup: could not build the de_DE.UTF-8 locale (root builds it with: ${command[*]})"
  fi
fi
