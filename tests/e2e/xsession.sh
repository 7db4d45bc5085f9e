# Sourced: starts a private X server with a window manager and exports DISPLAY.
# Everything it starts is stopped when the sourcing script exits.

xsession_pids=()

xsession_stop() {
  for pid in "${xsession_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap xsession_stop EXIT

# Runs a command until it succeeds, for at most $1 tenths of a second.
retry() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

xsession_start() {
  local width=${1:-1280} height=${2:-1024} fifo
  fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
  xsession_pids+=($!)
  read -r display <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$display"
  openbox >/dev/null 2>&1 &
  xsession_pids+=($!)
  retry 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || {
    echo "xsession: the window manager did not start" >&2; return 1; }
  # A desktop session has a session bus; without one every Qt start waits for it.
  eval "$(dbus-launch --sh-syntax)"
  xsession_pids+=("$DBUS_SESSION_BUS_PID")
}

# The visible window whose title is exactly $1, waiting up to ten seconds.
window_named() {
  local id
  for ((i = 0; i < 100; i++)); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Prints "x y width height" of a window's client area on the screen.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}'
}

# Prints "left right top bottom" of the frame the window manager put around a window.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'
}
