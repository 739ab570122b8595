# shellcheck shell=bash
# The set-up the Ardour 7 window trials share (sourced, not run): a fresh HOME with the plug-ins
# installed as scripts/run.sh installs them, a session whose track plays Ardour's noise generator
# into KelmoraReverb and TrevkaEQ, and Ardour's own GUI on an Xvfb of its own with openbox
# (Ardour's dialogs need a window manager), plus the few xdotool steps the scripted trials take in it.
#   source scripts/ardour/trial_lib.sh; trial_run TREE; ...   (everything started ends on exit)
# Ardour finds the plug-ins where a user's Ardour does, with no path set: the build in TREE is
# installed into /usr/local/lib/vst for the trial (scripts/install_plugins.sh; as root, or through
# sudo) and what was there before is put back at its end. Trials of different trees therefore do
# not run at the same time. Run by a user without root, the trial tries what such a user gets:
# the plug-ins in the trial HOME's ~/.vst, and Ardour started with the LXVST_PATH the install
# prints (Ardour's own folders and that one).
trial_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=install_plugins.sh
source "$trial_here/../install_plugins.sh"

# trial_home TREE: the fresh HOME ($home) with TREE's plug-ins installed and their presets, and an
# Ardour configuration that starts the "None (Dummy)" engine by itself (the engine a user picks in
# its Audio/MIDI Setup; no plug-in path is set), opens on the mixer with its window where the trials
# click, and answers OSC on $osc_port.
trial_home() {
  local tree
  tree=$(cd "$1" && pwd)
  local tool
  for tool in ardour ardour7-lua openbox Xvfb xdotool xprop xwininfo import; do
    command -v $tool >/dev/null || {
      echo "needs $tool: apt-get install -y ardour openbox xvfb xdotool x11-utils imagemagick" >&2
      exit 1
    }
  done
  home=$(mktemp -d /tmp/ardour_trial.XXXXXX)
  # A display no other X server uses (another trial or test may run beside this one); trial_start
  # stops the trial if another server takes it first.
  display_number=$((70 + RANDOM % 10))
  while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
    display_number=$((70 + RANDOM % 10))
  done
  osc_port=$((38190 + display_number))
  if root_available; then
    trial_tree=$tree trial_vst=$vst_dir ardour_env=()
    HOME=$home plugins_swap_in "$tree" "$home/replaced" | sed 's/^/  /'
  else
    trial_vst=$home/.vst ardour_env=("LXVST_PATH=$ardour_lxvst_folders:$home/.vst")
    HOME=$home install_tree "$tree" | sed 's/^/  /'
  fi
  trial_config
}

# trial_scan: Ardour's scan of the two installed plug-ins for the user $HOME, what its Plugin
# Manager's "Discover New/Updated" runs for each new file (Ardour lists only scanned plug-ins).
trial_scan() {
  local name file
  for name in "${plugin_names[@]}"; do
    file=$trial_vst/$name
    # Ardour trusts a scan only when it is newer than the plug-in file, to the second.
    while [ "$(stat -c %Y "$file")" -ge "$(date +%s)" ]; do sleep 0.2; done
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst-scanner -f -q "$file"
  done
}

# trial_session [bare]: trial_scan, then the session $home/Trial: a track "Voice" playing ACE Noise
# into Kelmora Reverb and TrevkaEQ (bare: ACE Noise only, and no scan), with OSC on.
trial_session() {
  [ "${1:-}" = bare ] || HOME=$home trial_scan
  rm -rf "$home/Trial"
  HOME=$home env "${ardour_env[@]}" ardour7-lua "$trial_here/editor_session.lua" "$home/Trial" Trial "${1:-}" 2>&1 |
    grep -E "^(saved|Error)"
  sed -i 's#<Protocol name="Open Sound Control (OSC)" active="0"/>#<Protocol name="Open Sound Control (OSC)" active="1" address-only="0"/>#' \
    "$home/Trial/Trial.ardour"
}

# trial_prepare TREE: trial_home and trial_session.
trial_prepare() {
  trial_home "$1"
  trial_session
}

trial_config() {
  # Been here before (no first-run wizard); the engine as a user sets it once in the Audio/MIDI Setup.
  local config=$home/.config/ardour7
  mkdir -p "$config"
  touch "$config/.a7"
  cat >"$config/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="osc-port" value="$osc_port"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<instant>\n  <Main x="40" y="40" w="1348" h="713" current-tab="mixer"/>\n</instant>\n' \
    >"$config/instant.xml"
}

trial_pids=()
# trial_run TREE: the trial's set-up for the build in TREE, Ardour up on the session; $tree and
# $artifacts (TREE/build/artifacts, for the screenshots) set, and all it started ended on exit.
trial_run() {
  tree=$(cd "$1" && pwd)
  artifacts=$tree/build/artifacts
  mkdir -p "$artifacts"
  # shellcheck disable=SC2034 # the trials end with it as their exit status
  failed=0
  trap trial_stop EXIT
  trap "exit 1" INT TERM
  trial_prepare "$tree"
  trial_start
}

# finding OK TEXT: one line of the trial's result; a failure makes the trial's exit status 1.
finding() {
  # shellcheck disable=SC2034 # read by the trial that sources this file
  if [ "$1" = 1 ]; then echo "PASS $2"; else echo "FAIL $2"; failed=1; fi
}

# trial_display: Xvfb and openbox on :$display_number (once), as DISPLAY.
trial_display() {
  export DISPLAY=:$display_number
  if [ ${#trial_pids[@]} = 0 ]; then
    Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
    trial_pids+=("$!")
    sleep 1
    # An Xvfb that found its display taken has ended: every step after would act on another's.
    kill -0 "$!" 2>/dev/null || { echo "Xvfb could not take $DISPLAY (see $home/xvfb.log)" >&2; return 1; }
    openbox >"$home/openbox.log" 2>&1 &
    trial_pids+=("$!")
  fi
}

# trial_start: Xvfb, openbox and Ardour on the session; returns when Ardour's main window is up.
trial_start() {
  trial_display
  export HOME=$home
  (cd "$home" && exec env "${ardour_env[@]}" ardour -n -a "$home/Trial") >>"$home/ardour.log" 2>&1 &
  ardour_pid=$!
  trial_pids+=("$ardour_pid")
  main_window=$(trial_wait_window 'Trial - Ardour' 60) || { echo "Ardour did not open the session" >&2; return 1; }
  sleep 3
  # The note a session made headless brings ("Engine I/O device has changed ..."): OK.
  local note
  for note in $(trial_stacking | grep -v "^$((main_window)) " | cut -d' ' -f1); do
    xdotool windowactivate "$note" sleep 0.5 key Return 2>/dev/null || true
  done
  sleep 1
}

# trial_quit_ardour: ends Ardour alone (the display stays for a restart).
trial_quit_ardour() {
  kill "$ardour_pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$ardour_pid" 2>/dev/null || return 0; sleep 0.2; done
  kill -9 "$ardour_pid" 2>/dev/null || true
}

# trial_stop: ends what the trial started and removes its HOME (KEEP=1 keeps it, logs and session).
trial_stop() {
  local pid
  for pid in "${trial_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  trial_pids=()
  [ -n "${home:-}" ] || return 0
  [ -z "${trial_tree:-}" ] || plugins_put_back "$trial_tree" "$home/replaced" | sed 's/^/  /'
  if [ "${KEEP:-0}" = 1 ]; then echo "kept $home"; else sleep 1 && rm -rf "$home"; fi
}

# trial_processes NAME: "pid command line" of each process named NAME on the trial's display (as
# its environment's DISPLAY says), one a line; those of other displays are not the trial's. A
# process that ends meanwhile is left out.
trial_processes() {
  local pid environment command
  for pid in $(pgrep -u "$(id -u)" -x "$1"); do
    environment=$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ") || continue
    grep -qxF "DISPLAY=$DISPLAY" <<<"$environment" || continue
    command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
    [ -n "$command" ] && echo "$pid $command"
  done
  return 0
}

# trial_wait_window TITLE-REGEX SECONDS: prints the first visible window so named, once there.
trial_wait_window() {
  local window
  for _ in $(seq $((${2:-10} * 5))); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.2
  done
  return 1
}

# trial_stacking: the managed windows bottom to top, one "id title" a line, as openbox stacks them.
trial_stacking() {
  local window
  for window in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,//g'); do
    echo "$((window)) $(xdotool getwindowname "$window" 2>/dev/null)"
  done
}

# trial_click X Y [BUTTON]: a click at a screen point, slow enough for GTK and our editors.
trial_click() {
  xdotool mousemove "$1" "$2" sleep 0.3 mousedown "${3:-1}" sleep 0.1 mouseup "${3:-1}"
  sleep 0.5
}

# trial_at WINDOW X Y: the screen point X,Y inside WINDOW (negative X counts from its right edge).
trial_at() {
  local x y w
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$2
  [ "$x" -lt 0 ] && x=$((WIDTH + x))
  w=$((X + x))
  echo "$w $((Y + $3))"
}

# trial_show_mixer: Ardour's mixer in its main window (Alt+M, as its Window menu says).
trial_show_mixer() {
  xdotool windowactivate --sync "$main_window" key alt+m
  sleep 1.5
}

# trial_uncovered WINDOW: a point of WINDOW's mixer no other window covers (the empty strip pane or
# the master strip), so a click there lands in Ardour whatever the dialogs cover.
trial_uncovered() {
  local x y other X Y WIDTH HEIGHT covered mx my
  eval "$(xdotool getwindowgeometry --shell "$1")"
  mx=$X my=$Y
  for x in 1200 1050 900 750 600 450 1292 150; do
    for y in 120 400 640 220 600; do
      covered=0
      for other in $(trial_stacking | sed -n "/^$(($1)) /,\$p" | tail -n +2 | cut -d' ' -f1); do
        eval "$(xdotool getwindowgeometry --shell "$other")"
        # 30 pixels around for openbox's frame and title.
        if [ $((mx + x)) -ge $((X - 30)) ] && [ $((mx + x)) -le $((X + WIDTH + 30)) ] &&
          [ $((my + y)) -ge $((Y - 40)) ] && [ $((my + y)) -le $((Y + HEIGHT + 30)) ]; then covered=1; fi
      done
      [ $covered = 0 ] && { echo "$((mx + x)) $((my + y))"; return 0; }
    done
  done
  return 1
}

# trial_open_plugin NAME STRIP-Y: double-clicks the plug-in in the track's mixer strip (the
# processor box lists ACE Noise, Kelmora Reverb, TrevkaEQ one under the other) and prints the
# plug-in window, once it is there.
trial_open_plugin() {
  # shellcheck disable=SC2046
  xdotool mousemove $(trial_at "$main_window" 330 "$2") sleep 0.3 click --repeat 2 --delay 80 1
  trial_wait_window "^Voice: $1" 15
}

# trial_editor_origin WINDOW: the screen point of the plug-in's own editor inside Ardour's plug-in
# window (its innermost child window).
trial_editor_origin() {
  xwininfo -tree -id "$1" | grep -E '^ +0x[0-9a-f]+ .*\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+$' | grep -v ' 1x1+' | tail -1 |
    sed -E 's/.*\+(-?[0-9]+)\+(-?[0-9]+)$/\1 \2/'
}

# trial_shot NAME: the whole screen into $artifacts/NAME.png.
trial_shot() {
  import -window root "$artifacts/$1.png"
  echo "  screenshot $artifacts/$1.png"
}

# trial_osc ADDRESS: sends the OSC query ADDRESS to Ardour and prints its answer's first argument.
trial_osc() {
  python3 "$trial_here/osc_query.py" "$osc_port" "$1"
}

# trial_on_display N: moves a prepared trial to the X display :N, with Ardour's OSC port after it
# (call between trial_prepare and trial_start, for a display no other trial on the machine takes).
trial_on_display() {
  display_number=$1
  osc_port=$((38000 + $1 % 1000))
  sed -i "s#<Option name=\"osc-port\" value=\"[0-9]*\"/>#<Option name=\"osc-port\" value=\"$osc_port\"/>#" \
    "$home/.config/ardour7/config"
}

# trial_loaded_from FILE.so: the path the running Ardour mapped FILE.so from (one line per path).
trial_loaded_from() {
  grep -o "/[^ ]*/$1\$" "/proc/$ardour_pid/maps" | sort -u
}
