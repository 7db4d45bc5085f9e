#!/usr/bin/env bash
# Runs the real program under Xvfb and openbox and uses it as a person would.
# Usage: tst_e2e.sh MIRBEL WORKDIR
set -euo pipefail
mirbel=$1
work=$2
mkdir -p "$work"
source "$(dirname "$0")/xsession.sh"

failures=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
equals() { [ "$1" = "$2" ] || { echo "  expected '$2', got '$1'"; return 1; }; }

xsession_start 1280 1024
screen_w=1280 screen_h=1024

"$mirbel" >"$work/mirbel.log" 2>&1 &
pid=$!

main=$(window_named Mirbel) || { echo "FAIL: the main window did not appear"; exit 1; }
read -r mx my mw mh < <(client_geometry "$main")
read -r fl fr ft fb < <(frame_extents "$main")
menu=$((mh - 454))
check "client area is 389 wide" equals "$mw" 389
check "a menu bar of ${menu} pixels lies above the 454 high client area" test "$menu" -ge 15 -a "$menu" -le 40
check "main window is centred on the desktop" equals "$((mx - fl)) $((my - ft))" \
  "$(((screen_w - mw - fl - fr) / 2)) $(((screen_h - mh - ft - fb) / 2))"

# The result box, before and after a click on cell (3,4).
box="81x36+$((mx + 218))+$((my + menu + 360))"
import -window root -crop "$box" "$work/before.png"
xdotool mousemove "$((mx + 10 + 150))" "$((my + menu + 10 + 4 * 31 + 15))" click 1
sleep 0.5
import -window root -crop "$box" "$work/after.png"
import -window root -crop "${mw}x${mh}+${mx}+${my}" "$work/main.png"
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
check "a click on a body cell changes the result box ($changed pixels)" test "${changed%% *}" -gt 0

# Help: shown centred from the menu, hidden by the window manager's close.
xdotool key --window "$main" alt+n
sleep 0.3
xdotool key n
help=$(window_named 'Nápověda') || help=""
check "the help command shows the help window" test -n "$help"
if [ -n "$help" ]; then
  read -r hx hy hw hh < <(client_geometry "$help")
  read -r hl hr ht hb < <(frame_extents "$help")
  check "help window is centred on the desktop" equals "$((hx - hl)) $((hy - ht))" \
    "$(((screen_w - hw - hl - hr) / 2)) $(((screen_h - hh - ht - hb) / 2))"
  check "help client area is 438 x 343" equals "$hw $hh" "438 343"
  import -window root -crop "$((hw + hl + hr))x$((hh + ht + hb))+$((hx - hl))+$((hy - ht))" "$work/help.png"
  xdotool windowactivate --sync "$help" key alt+F4
  sleep 0.5
  check "closing the help window hides it" test -z "$(xdotool search --onlyvisible --name '^Nápověda$' 2>/dev/null)"
  check "closing the help window leaves the program running" kill -0 "$pid"
  xdotool windowactivate --sync "$main" key alt+n
  sleep 0.3
  xdotool key n
  again=$(window_named 'Nápověda') || again=""
  check "the help command shows it again" test -n "$again"
fi

# The exit code of process $1 once it has ended, or "timeout" after five seconds.
exit_status() {
  for ((i = 0; i < 50; i++)); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1" && echo 0 || echo $?
      return
    fi
    sleep 0.1
  done
  echo timeout
}

# Closing the main window ends the program at once, help window and all.
xdotool windowactivate --sync "$main" key alt+F4
check "Alt+F4 on the main window ends the program with exit code 0" equals "$(exit_status "$pid")" 0

"$mirbel" >>"$work/mirbel.log" 2>&1 &
pid=$!
main=$(window_named Mirbel) || { echo "FAIL: the main window did not appear again"; exit 1; }
xdotool windowactivate --sync "$main" key alt+s
sleep 0.3
xdotool key k
check "Soubor, Konec ends the program with exit code 0" equals "$(exit_status "$pid")" 0

echo "$failures failed"
[ "$failures" -eq 0 ]
