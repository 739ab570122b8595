# shellcheck shell=bash
# What the Audacity trials share (sourced, not run). They keep the processes they start in `pids`.

# audacity_close TITLE: closes every visible window of that exact title.
audacity_close() {
  local w
  for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do xdotool windowclose "$w" || true; done
}

# audacity_first_start HOME: the first start of a new profile in HOME (on $DISPLAY) scans every
# plug-in (a progress window, then notes on the first run and on plug-ins it could not load); it is
# closed once TrevkaEQ is listed, so that the next start opens straight on a project.
audacity_first_start() {
  local scan
  (cd "$1" && exec audacity) >"$1/audacity-scan.log" 2>&1 &
  scan=$!
  pids=("$scan" "${pids[@]}")
  for _ in $(seq 1 300); do
    grep -qs "TrevkaEQ.so" "$1/.config/audacity/pluginregistry.cfg" && break
    sleep 1
  done
  sleep 5
  audacity_close "New Plugins"
  audacity_close "Welcome to Audacity!"
  audacity_close Audacity
  for _ in $(seq 1 20); do kill -0 $scan 2>/dev/null || break; sleep 1; done
  kill $scan 2>/dev/null || true
  rm -rf "$1/temp" # its empty project, which the next start would offer to recover
}
