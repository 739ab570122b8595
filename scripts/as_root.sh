# shellcheck shell=bash
# Commands run as root for the scripts that install for the whole machine (scripts/setup.sh,
# scripts/install_plugins.sh): directly as root, otherwise through sudo. Sourced, not run.

# root_available: whether this user can run commands as root: as root, through a sudo that lets
# them without a password, or through one that asks for it on the terminal (it asks now, and sudo
# keeps the answer for the calls after). Without a terminal sudo cannot ask, so that is a no; a
# sudo missing or refusing the user is one too. The answer holds for the rest of the script; on a
# no, $root_why says why, for the user.
# shellcheck disable=SC2034
root_available() {
  if [ -z "${root_answer:-}" ]; then
    root_answer=no
    if [ "$(id -u)" -eq 0 ]; then
      root_answer=yes
    elif ! command -v sudo >/dev/null 2>&1; then
      root_why="sudo is not installed"
    elif sudo -n true 2>/dev/null; then
      root_answer=yes
    elif ! (: </dev/tty) 2>/dev/null; then
      root_why="sudo cannot ask for a password without a terminal"
    elif sudo -v; then
      root_answer=yes
    else
      root_why="sudo did not let this user"
    fi
  fi
  [ "$root_answer" = yes ]
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
