# Sourced by test scripts that run a local site (the demo operator site, or a test's own) on a
# free loopback port.

# Runs COMMAND with its output in DIR; the command prints "LISTENING <port>" once it listens.
# Sets site_pid, port and base.
start_site() {
  local dir=$1
  shift
  "$@" >"$dir/site.out" 2>"$dir/site.err" &
  site_pid=$!
  port=""
  for _ in $(seq 1 100); do
    port=$(awk '$1 == "LISTENING" { print $2; exit }' "$dir/site.out" 2>/dev/null || true)
    [ -n "$port" ] && break
    kill -0 "$site_pid" 2>/dev/null || { echo "the site ended early: $*"; cat "$dir/site.err"; exit 1; }
    sleep 0.1
  done
  [ -n "$port" ] || { echo "the site did not report its port: $*"; cat "$dir/site.err"; exit 1; }
  base="http://127.0.0.1:$port"
}

# Starts the demo site PROGRAM with its files in DIR and any further arguments.
start_demo_site() {
  local dir=$1 program=$2
  shift 2
  start_site "$dir" "$program" --port 0 --log "$dir/site.log" "$@"
}
