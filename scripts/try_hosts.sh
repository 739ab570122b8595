#!/usr/bin/env bash
# A scripted trial of what a new user meets in Ardour 7, Audacity 3.2 and Qtractor 0.9 (not a CI
# test: apt-get install -y ardour audacity qtractor jackd2 openbox xvfb xdotool x11-utils imagemagick).
# The plug-ins built in TREE are installed as scripts/run.sh installs them (into /usr/local/lib/vst
# for the trial, as root or through sudo; what was there before is put back at the end; run by a
# user without root, into each HOME's ~/.vst, and Ardour gets the LXVST_PATH the install prints,
# its own folders and that one), then each host starts with a HOME of its own, fresh but for the
# presets the run command installs, its default settings and no plug-in path in the environment,
# on an Xvfb with openbox:
# - each host lists Kelmora Reverb and TrevkaEQ exactly once (counted in what the host keeps of its
#   scan: Ardour's plug-in list, Audacity's plug-in registry, Qtractor's scan cache), and its own
#   plug-in list shows them (screenshots);
# - the reverb's Factory menu and the equalizer's PRESET menu, opened in each host, show the
#   factory presets (screenshots).
#   scripts/try_hosts.sh [TREE [HOST...]]   (TREE/build holds the plug-ins; default this tree.
#                                            HOST: ardour audacity qtractor, default all three)
# Prints one PASS or FAIL line per count and exits 1 if any failed; screenshots in
# TREE/build/artifacts/newuser_<host>_<what>.png, to be looked at. The hosts' windows are driven with
# xdotool at positions measured in Debian 12's Ardour 7.3, Audacity 3.2.4 and Qtractor 0.9.31 (inside
# their windows), so another version may need other positions; KEEP=1 keeps the HOMEs and logs.
# Ardour lists a newly installed VST 2 plug-in after its scan: the trial clicks its Plugin Manager's
# "Discover New/Updated", as a user does once. A few minutes in all (each host scans every plug-in
# on this machine once).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-$root}" && pwd)
[ $# -gt 0 ] && shift
hosts=("$@")
[ ${#hosts[@]} -gt 0 ] || hosts=(ardour audacity qtractor)
# shellcheck source=ardour/trial_lib.sh
source "$root/scripts/ardour/trial_lib.sh"
artifacts=$tree/build/artifacts
mkdir -p "$artifacts"
failed=0
homes=()
host_pids=()

finish() {
  local pid
  for pid in "${host_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  trial_stop
  if [ "${KEEP:-0}" = 1 ]; then
    echo "kept ${homes[*]}"
  else
    for h in "${homes[@]}"; do rm -rf "$h"; done
  fi
}
trap finish EXIT
trap "exit 1" INT TERM

# Ardour's set-up (trial_lib) makes the first HOME and installs the plug-ins for the whole trial.
trial_home "$tree"
trial_display

# new_home HOST TITLE: $fresh, a fresh HOME for HOST with this user's presets as the run command
# installs them; TITLE heads the host's part of the output.
new_home() {
  fresh=$(mktemp -d "/tmp/try_hosts_$1.XXXXXX")
  homes+=("$fresh")
  echo "$2 (HOME $fresh)"
  HOME=$fresh install_tree "$tree" | grep -v '^install:' | sed 's/^/  /'
}

# shot NAME: the whole screen into $artifacts/newuser_NAME.png.
shot() {
  import -window root "$artifacts/newuser_$1.png"
  echo "  screenshot $artifacts/newuser_$1.png"
}

# origin WINDOW: the screen point of WINDOW's top left corner (inside the window manager's frame).
origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'
}

# editor_at SIZE: the screen point of the plug-in editor's frame, the one window of SIZE (WxH).
editor_at() {
  local at
  for _ in $(seq 25); do
    at=$(xwininfo -root -tree | grep -E " $1\+0\+0 +\+" | head -1 | awk '{ print $NF }' | tr '+' ' ')
    [ -n "$at" ] && { echo "$at"; return 0; }
    sleep 0.2
  done
  return 1
}

# close WINDOW: as its close button does (openbox's Alt+F4), so the host closes it its own way.
close() {
  xdotool windowactivate --sync "$1" key alt+F4 2>/dev/null || true
  sleep 1
}

# counted HOST NAME COUNT: one finding, the times HOST lists the plug-in NAME.
counted() {
  finding "$([ "$3" = 1 ] && echo 1)" "$1 lists $2 $3 time(s)"
}

# menus_shot SIZE NAME: the plug-in editor of SIZE on screen (the reverb's 750x465, the
# equalizer's 594x359) with its preset menu open, the reverb's at Factory > Halls, into the
# screenshot NAME; the menu is closed again after.
menus_shot() {
  local ex ey
  read -r ex ey < <(editor_at "$1") || return 1
  if [ "$1" = 750x465 ]; then
    trial_click $((ex + 498)) $((ey + 13))
    xdotool mousemove $((ex + 529)) $((ey + 107)) sleep 0.6 mousemove $((ex + 599)) $((ey + 107)) \
      sleep 0.2 mousemove $((ex + 639)) $((ey + 127)) sleep 0.8
    shot "$2"
    xdotool key Escape sleep 0.3 key Escape sleep 0.3 key Escape
  else
    trial_click $((ex + 48)) $((ey + 320))
    sleep 0.5
    shot "$2"
    xdotool key Escape
  fi
}

try_ardour() {
  echo "Ardour 7 (HOME $home)"
  trial_session bare
  trial_start
  trial_show_mixer
  # A double-click in the track's empty processor box opens the plug-in selector; before that,
  # Ardour offers to scan VST plug-ins it has not scanned yet. The trial answers Yes.
  # shellcheck disable=SC2046
  xdotool mousemove $(trial_at "$main_window" 330 245) sleep 0.3 click --repeat 2 --delay 80 1
  local question qx qy
  question=$(trial_wait_window '^Discover VST Plugins\?$' 15) || { finding 0 "Ardour did not offer to scan"; return 0; }
  shot ardour_scan_question
  read -r qx qy < <(origin "$question")
  trial_click $((qx + 358)) $((qy + 149))
  local selector sx sy manager
  selector=$(trial_wait_window '^Plugin Selector$' 600) || { finding 0 "Ardour's plug-in selector did not open"; return 0; }
  # The scan leaves its Plugin Manager open, over the selector a few seconds later.
  if manager=$(trial_wait_window '^Plugin Manager$' 10); then close "$manager"; fi
  xdotool windowactivate --sync "$selector"
  read -r sx sy < <(origin "$selector")
  trial_click $((sx + 199)) $((sy + 419))
  xdotool type --delay 60 "Kelmora"
  sleep 1
  shot ardour_selector_kelmora
  xdotool key ctrl+a
  xdotool type --delay 60 "Trevka"
  sleep 1
  shot ardour_selector_trevka
  close "$selector"
  local name count
  while read -r _ count name; do counted Ardour "$name" "$count"; done < <(
    env "${ardour_env[@]}" ardour7-lua "$trial_here/plugin_count.lua" "Kelmora Reverb" TrevkaEQ 2>&1 | grep '^listed ')

  # The editors: the session again with both plug-ins on the track (ardour7-lua adds them as the
  # plug-in selector would), each editor's preset menu open.
  trial_quit_ardour
  trial_session
  trial_start
  trial_show_mixer
  local window
  if window=$(trial_open_plugin "Kelmora Reverb" 217) && menus_shot 750x465 ardour_reverb_factory; then
    close "$window"
  else
    finding 0 "the reverb's editor did not open in Ardour"
  fi
  if window=$(trial_open_plugin TrevkaEQ 245) && menus_shot 594x359 ardour_eq_preset; then
    close "$window"
  else
    finding 0 "the equalizer's editor did not open in Ardour"
  fi
  trial_quit_ardour
}

# audacity_effect FROM-BOTTOM TITLE: Effect > the entry FROM-BOTTOM entries above the menu's last
# one (the plug-ins come last, grouped by maker) on all of the track; prints the effect's window,
# once it is there and has the TITLE. Positions inside Audacity's window.
audacity_effect() {
  local menu mx my
  xdotool windowactivate --sync "$audacity_window" key ctrl+a
  sleep 0.5
  trial_click $((ax + 418)) $((ay + 10))
  menu=$(trial_wait_window '^audacity$' 5) || return 1
  read -r mx my < <(origin "$menu")
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  trial_click $((mx + 50)) $((my + HEIGHT - 13 - 25 * $1))
  trial_wait_window "^$2\$" 10
}

try_audacity() {
  new_home audacity "Audacity 3.2"
  local ahome=$fresh registry=$fresh/.config/audacity/pluginregistry.cfg
  # Unsaved projects in this HOME (Audacity keeps them per user in /var/tmp and offers them for
  # recovery at its next start).
  mkdir -p "$ahome/.config/audacity"
  printf '[Directories]\nTempDir=%s/temp\n' "$ahome" >"$ahome/.config/audacity/audacity.cfg"
  (cd "$ahome" && HOME=$ahome exec audacity) >"$ahome/audacity.log" 2>&1 &
  local audacity=$!
  host_pids+=("$audacity")
  # The first start scans every plug-in, then notes the ones it could not load and welcomes.
  for _ in $(seq 300); do
    grep -qs '^Name=TrevkaEQ$' "$registry" && grep -qs '^Name=Kelmora Reverb$' "$registry" && break
    sleep 1
  done
  audacity_window=$(trial_wait_window '^Audacity$' 60) || { finding 0 "Audacity did not start"; return 0; }
  sleep 5
  local note
  for note in '^New Plugins$' '^Welcome to Audacity!$'; do
    if note=$(trial_wait_window "$note" 5); then close "$note"; fi
  done
  counted Audacity "Kelmora Reverb" "$(grep -c '^Name=Kelmora Reverb$' "$registry" || true)"
  counted Audacity TrevkaEQ "$(grep -c '^Name=TrevkaEQ$' "$registry" || true)"

  xdotool windowmove "$audacity_window" 0 0 windowsize "$audacity_window" 1600 900
  sleep 1
  read -r ax ay < <(origin "$audacity_window")
  # Its plug-in manager (Effect > Plugin Manager), sorted by name: typing a name selects its row.
  trial_click $((ax + 418)) $((ay + 10))
  local menu mx my manager
  menu=$(trial_wait_window '^audacity$' 5) && read -r mx my < <(origin "$menu")
  trial_click $((mx + 50)) $((my + 12))
  if manager=$(trial_wait_window '^(Manage Plugins|Plugin Manager)$' 10); then
    xdotool windowmove "$manager" 0 0 windowsize "$manager" 1300 1000
    sleep 1
    read -r mx my < <(origin "$manager")
    trial_click $((mx + 100)) $((my + 72))
    xdotool type --delay 80 "Kelmora"
    sleep 1
    shot audacity_manager_kelmora
    sleep 2
    xdotool type --delay 80 "TrevkaEQ"
    sleep 1
    shot audacity_manager_trevka
    close "$manager"
  else
    finding 0 "Audacity's plug-in manager did not open"
  fi

  # A track of noise (Generate > Noise...), then each plug-in from the Effect menu.
  trial_click $((ax + 353)) $((ay + 10))
  trial_click $((ax + 370)) $((ay + 112))
  local noise nx ny window
  noise=$(trial_wait_window '^Noise$' 10) || { finding 0 "Audacity's Noise dialog did not open"; return 0; }
  read -r nx ny < <(origin "$noise")
  trial_click $((nx + 329)) $((ny + 21))
  sleep 2
  xdotool windowactivate --sync "$audacity_window" key ctrl+a
  trial_click $((ax + 418)) $((ay + 10))
  shot audacity_effect_menu
  xdotool key Escape
  sleep 1
  if window=$(audacity_effect 0 TrevkaEQ) && menus_shot 594x359 audacity_eq_preset; then
    close "$window"
  else
    finding 0 "TrevkaEQ's editor did not open in Audacity"
  fi
  if window=$(audacity_effect 2 "Kelmora Reverb") && menus_shot 750x465 audacity_reverb_factory; then
    close "$window"
  else
    finding 0 "Kelmora Reverb's editor did not open in Audacity"
  fi
  stop "$audacity"
}

# stop PID: ends the process PID (a host that asks about its unsaved work included).
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 25); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

try_qtractor() {
  new_home qtractor "Qtractor 0.9"
  local qhome=$fresh cache=$fresh/.cache/Qtractor/qtractor_vst2_scan.cache
  # Qtractor plays through JACK: a JACK server of the trial's own with its dummy driver. Without an
  # ALSA sequencer (none in a container) Qtractor reports that its MIDI engine did not start and
  # carries on with audio.
  export JACK_DEFAULT_SERVER=try_hosts_$display_number
  jackd -d dummy -r 48000 -p 1024 >"$qhome/jackd.log" 2>&1 &
  local jack=$!
  host_pids+=("$jack")
  sleep 2
  (cd "$qhome" && HOME=$qhome exec qtractor) >"$qhome/qtractor.log" 2>&1 &
  local qtractor=$!
  host_pids+=("$qtractor")
  local main error
  main=$(trial_wait_window '^Untitled' 60) || { finding 0 "Qtractor did not start"; return 0; }
  if error=$(trial_wait_window '^Error' 10); then close "$error"; fi
  sleep 2
  xdotool windowmove "$main" 0 0
  # Track > Add Track (Shift+Insert): an audio track (Alt+A), its Plugins tab (Ctrl+Tab), Add (Alt+A).
  xdotool windowactivate --sync "$main" key shift+Insert
  local track plugins px py
  track=$(trial_wait_window '^Track' 10) || { finding 0 "Qtractor's Track dialog did not open"; return 0; }
  sleep 1
  xdotool windowactivate --sync "$track" key alt+a sleep 0.5 key ctrl+Tab sleep 0.5 key alt+a
  plugins=$(trial_wait_window '^Plugins' 10) || { finding 0 "Qtractor's plug-in list did not open"; return 0; }
  xdotool windowsize "$plugins" 900 500
  sleep 1
  read -r px py < <(origin "$plugins")
  # Its type list on (Any): the VST plug-ins are scanned then, into the scan cache.
  trial_click $((px + 855)) $((py + 14))
  xdotool key Home sleep 0.3 key Return
  # A progress bar at the list's foot shows the scan; done when its place shows the dialog's plain
  # background for three seconds.
  local quiet=0 colour
  sleep 2
  for _ in $(seq 1200); do
    colour=$(import -window root -crop "1x1+$((px + 285))+$((py + 483))" txt:- | tail -1 | grep -o '#[0-9A-F]*' || true)
    if [ "$colour" = "#EFEFEFEFEFEF" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    [ $quiet -lt 6 ] || break
    sleep 0.5
  done
  trial_click $((px + 400)) $((py + 14))
  xdotool type --delay 50 "Kelmora|Trevka"
  sleep 1
  shot qtractor_plugins
  counted Qtractor "Kelmora Reverb" "$(grep -c '^VST|Kelmora Reverb|' "$cache" || true)"
  counted Qtractor TrevkaEQ "$(grep -c '^VST|TrevkaEQ|' "$cache" || true)"
  # Both rows chosen and OK: Qtractor adds them to the track and opens their editors.
  trial_click $((px + 55)) $((py + 55))
  xdotool keydown ctrl
  trial_click $((px + 55)) $((py + 69))
  xdotool keyup ctrl
  trial_click $((px + 779)) $((py + 483))
  local window
  if window=$(trial_wait_window '^Kelmora Reverb - ' 15); then xdotool windowmove "$window" 20 40; fi
  if window=$(trial_wait_window '^TrevkaEQ - ' 15); then xdotool windowmove "$window" 1000 200; fi
  sleep 1
  menus_shot 750x465 qtractor_reverb_factory || finding 0 "Kelmora Reverb's editor did not open in Qtractor"
  menus_shot 594x359 qtractor_eq_preset || finding 0 "TrevkaEQ's editor did not open in Qtractor"
  stop "$qtractor"
  stop "$jack"
}

for host in "${hosts[@]}"; do
  case $host in
    ardour) try_ardour ;;
    audacity) try_audacity ;;
    qtractor) try_qtractor ;;
    *) echo "unknown host $host" >&2; exit 2 ;;
  esac
done
exit $failed
