# The parts every window driver shares (sourced): start the program, find its window, wait for
# it to end. The program's process id is in $pid, its window in $window.

# start_program <executable>: starts it in the background; it is killed if the driver fails.
start_program() {
  "$1" &
  pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
}

# wait_for_window <what>: waits up to ten seconds for the program's visible window.
wait_for_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$1 did not appear" >&2; exit 1; }
  sleep 0.5
}

# wait_for_end <what>: waits up to ten seconds for the program to end; its exit status is the
# driver's.
wait_for_end() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then echo "$1 did not end" >&2; exit 1; fi
  trap - EXIT
  wait "$pid"
}
