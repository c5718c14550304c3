#!/bin/sh
# The built desktop program on a real X server (Xvfb), with a private home:
#  1. it starts, shows the default text's symbol, and zbarimg reads
#     "Squarewise" from a screenshot of the screen;
#  2. a second start brings the first window to the front (it takes the
#     input focus) and exits with status 0, writing no settings file, while
#     the first keeps running;
#  3. closing the window through its close box writes the settings file
#     byte for byte;
#  4. after the program is killed, its stale lock does not block the next
#     start, which reads the settings back;
#  5. a close request sent the moment the window is mapped ends the program
#     and writes the settings;
#  6. a refused OK in Set Data, Cancel and close leave the screen and the
#     settings file as they were;
#  7. a text set through Set Data is saved when the program gets SIGTERM
#     (a logout) or SIGHUP;
#  8. a text of two lines typed in the editor that Shift+Enter opens from
#     Set Data's text field reaches the screen's symbol with its line break
#     and the settings file.
#
# Every wait is bounded: a program that does not show its window or does
# not end fails the test with what did not happen, and leaves a screenshot
# (end_to_end_*.png in the working folder) for a person to look at. Windows
# are always those of the process just started (its _NET_WM_PID), never a
# window of an earlier instance that the X server has not torn down yet.
#
# usage: EndToEnd.sh SQUAREWISE XWINDOWTOOL DESKTOP_FILE PACKED_VERSION
set -eu

if [ "${SQUAREWISE_E2E_UNDER_XVFB:-}" != 1 ]; then
  export SQUAREWISE_E2E_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" sh "$0" "$@"
fi

app=$1
xtool=$2
desktop_file=$3
version=$4

work=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

export HOME="$work/home"
export XDG_DOCUMENTS_DIR="$work/home/Documents"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
# The code page follows the locale: C.UTF-8 gives Windows-1252.
export LC_ALL=C.UTF-8
unset SESSION_MANAGER
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
settings="$XDG_DOCUMENTS_DIR/Squarewise/config.txt"

# Waits up to $1 tenths of a second for the command that follows to succeed.
retry() {
  tries=$1
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Starts the program in the background; its process id goes to $first.
start() {
  "$app" 2>"$work/$1.err" &
  first=$!
}

# Waits up to 30 s for the window of the program just started.
wait_window() {
  "$xtool" wait Squarewise 30 "$first" ||
    fail "$1: no window titled Squarewise of process $first appeared within 30 s: $(cat "$work"/*.err)"
}

# Waits up to $1 seconds for the program just started to end and checks its
# exit status; a program still running is screenshot, killed and reported.
wait_exit() {
  tries=$(($1 * 10))
  while kill -0 "$first" 2>/dev/null; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      "$xtool" grab end_to_end_hang.png || true
      kill -9 "$first" 2>/dev/null || true
      fail "$2: the program did not end within $1 s (screen in end_to_end_hang.png)"
    fi
    sleep 0.1
  done
  status=0
  wait "$first" || status=$?
  first=
  [ "$status" -eq 0 ] || fail "$2: the program exited with $status: $(cat "$work"/*.err)"
}

# The screenshot is left in the working folder for a person to look at.
decode_screen() {
  "$xtool" grab "$1" && zbarimg --raw -q -Sbinary "$1" >"$work/decoded"
}

# 1. Start and decode the real window.
start first
wait_window "the first start"
retry 100 decode_screen end_to_end_screen.png || fail "zbarimg found no symbol on the screen"
[ "$(cat "$work/decoded")" = Squarewise ] || fail "decoded '$(cat "$work/decoded")', not Squarewise"
echo "decoded from the screen: $(cat "$work/decoded")"

# The window's class is the one the desktop file names.
wm_class=$("$xtool" wmclass Squarewise "$first" | cut -d' ' -f2)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
[ "$wm_class" = "$startup_class" ] ||
  fail "window class '$wm_class', desktop file says '$startup_class'"

# 2. A second start activates the first and ends with status 0.
"$xtool" unfocus Squarewise "$first" || fail "the focus did not leave the window"
status=0
timeout 30 "$app" 2>"$work/second.err" || status=$?
[ "$status" -ne 124 ] || fail "the second start did not end within 30 s"
[ "$status" -eq 0 ] || fail "the second start exited with $status: $(cat "$work/second.err")"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"
retry 50 "$xtool" focused Squarewise "$first" || fail "the first window was not activated"
[ ! -e "$settings" ] || fail "a settings file was written before the first instance closed"
echo "second start: exit status 0, first window activated"

# 3. Closing by the close box writes the settings file.
"$xtool" close Squarewise "$first" || fail "the close request could not be sent"
wait_exit 30 "closing the window"
printf '\357\273\277$SQUAREWISE,%08d\r\n$QRVERSION,0\r\n$ECQUALITY,2\r\n$MULTIPLIER,2\r\n$DATA\r\nSquarewise\r\n$END\r\n$MPI, 7.20000000E+01\r\n$PRPOSITION,4\r\n$PROFFSETX, 0.00000000E+00\r\n$PROFFSETY, 0.00000000E+00\r\n' \
  "$version" >"$work/expected.txt"
cmp "$settings" "$work/expected.txt" || fail "the settings file differs from the expected bytes"
echo "settings file written byte for byte"

# 4. A crashed instance's lock does not block the next start, which reads
#    the settings back (a changed text shows in the next screenshot).
printf '\357\273\277$SQUAREWISE,%08d\r\n$MULTIPLIER,3\r\n$DATA\r\nAfter a crash\r\n$END\r\n' "$version" >"$settings"
start crashed
wait_window "the start before the crash"
crashed=$first
kill -9 "$first"
wait "$first" 2>/dev/null || true
first=
"$xtool" gone Squarewise 30 "$crashed" || fail "the killed instance's window stayed on the screen"
start third
wait_window "the start after a crash"
retry 100 decode_screen end_to_end_after_crash.png || fail "no symbol on the screen after the crash"
[ "$(cat "$work/decoded")" = "After a crash" ] || fail "decoded '$(cat "$work/decoded")' after the crash"
kill -0 "$first" 2>/dev/null || fail "the start after a crash ended"
"$xtool" close Squarewise "$first" || fail "the close request could not be sent"
wait_exit 30 "closing the window after a crash"
grep -q 'After a crash' "$settings" || fail "the settings were not kept"
echo "stale lock recovered; settings read back"

# 5. A close request as early as the program can receive one, the moment
#    its window is mapped (the symbol may not be painted yet), is never
#    lost: the program ends and writes the settings it read.
printf '\357\273\277$SQUAREWISE,%08d\r\n$MULTIPLIER,5\r\n$DATA\r\nClosed early\r\n$END\r\n' "$version" >"$settings"
start early
wait_window "the start that is closed at once"
"$xtool" close Squarewise "$first" || fail "the close request could not be sent"
wait_exit 30 "a close request sent as soon as the window was mapped"
grep -q '^\$MPI, 7.20000000E+01' "$settings" && grep -q '^\$MULTIPLIER,5' "$settings" &&
  grep -q '^Closed early' "$settings" || fail "the settings were not written at an early close"
echo "early close: program ended, settings written"

# 6. A refused OK in Set Data, then Cancel, then close: the symbol on the
#    screen and the settings file are those from before the dialog opened.
#    Driven from the keyboard with xdotool (Alt+C, S opens Set Data).
if command -v xdotool >/dev/null 2>&1; then
  visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
  cp "$settings" "$work/settings-before"
  start refusal
  wait_window "the start for the refused OK"
  retry 100 decode_screen end_to_end_before_refusal.png || fail "no symbol before the refused OK"
  before=$(cat "$work/decoded")
  xdotool search --onlyvisible --name '^Squarewise$' windowfocus --sync
  xdotool key --clearmodifiers alt+c s
  "$xtool" wait Configuration 30 "$first" || fail "Alt+C, S opened no Configuration dialog"
  # A text that does not fit version 1, with version 1 chosen: OK is refused.
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 'HELLO WORLD 0123456789 HELLO'
  xdotool key Tab 1 Return
  retry 100 sh -c "[ \$(xdotool search --onlyvisible --name '^Squarewise\$' | wc -l) -ge 2 ]" ||
    fail "the refused OK showed no message"
  xdotool key Return
  retry 100 sh -c "[ \$(xdotool search --onlyvisible --name '^Squarewise\$' | wc -l) -eq 1 ]" ||
    fail "the message did not close"
  [ "$(visible Configuration)" -eq 1 ] || fail "the dialog did not stay open after the refused OK"
  xdotool key Escape
  retry 100 sh -c "[ \$(xdotool search --onlyvisible --name '^Configuration\$' | wc -l) -eq 0 ]" ||
    fail "Cancel did not close the dialog"
  retry 100 decode_screen end_to_end_after_cancel.png || fail "no symbol after Cancel"
  [ "$(cat "$work/decoded")" = "$before" ] ||
    fail "after Cancel the screen shows '$(cat "$work/decoded")', not '$before'"
  "$xtool" close Squarewise "$first" || fail "the close request could not be sent"
  wait_exit 30 "closing the window after Cancel"
  cmp "$settings" "$work/settings-before" || fail "Cancel after a refused OK changed the settings file"
  echo "refused OK, Cancel: screen and settings file as before"
else
  echo "xdotool not found: the refused OK step is skipped"
fi

# 7. The desktop session ends: a text set through Set Data, then SIGTERM (as
#    a logout sends) or SIGHUP. The program saves as at a close and ends
#    with status 0.
if command -v xdotool >/dev/null 2>&1; then
  for sig in TERM HUP; do
    start "signal_$sig"
    wait_window "the start for SIG$sig"
    xdotool search --onlyvisible --name '^Squarewise$' windowfocus --sync
    xdotool key --clearmodifiers alt+c s
    "$xtool" wait Configuration 30 "$first" || fail "Alt+C, S opened no Configuration dialog (SIG$sig)"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "Saved at SIG$sig"
    xdotool key Return
    retry 100 sh -c "[ \$(xdotool search --onlyvisible --name '^Configuration\$' | wc -l) -eq 0 ]" ||
      fail "OK did not close the dialog (SIG$sig)"
    retry 100 decode_screen "end_to_end_before_sig$sig.png" || fail "no symbol before SIG$sig"
    [ "$(cat "$work/decoded")" = "Saved at SIG$sig" ] || fail "decoded '$(cat "$work/decoded")' before SIG$sig"
    kill "-$sig" "$first"
    wait_exit 30 "SIG$sig"
    grep -q "^Saved at SIG$sig" "$settings" || fail "the text set before SIG$sig was not saved"
    echo "SIG$sig: the text set through the dialog was saved"
  done
fi
# 8. Shift+Enter in Set Data's text field opens the editor of several lines;
#    two lines typed there, Ctrl+Enter and then Enter (OK) give a symbol of
#    the text with its line break, which the settings file keeps.
if command -v xdotool >/dev/null 2>&1; then
  start lines
  wait_window "the start for the editor"
  xdotool search --onlyvisible --name '^Squarewise$' windowfocus --sync
  xdotool key --clearmodifiers alt+c s
  "$xtool" wait Configuration 30 "$first" || fail "Alt+C, S opened no Configuration dialog (editor)"
  xdotool key --clearmodifiers shift+Return
  "$xtool" wait "Edit Data" 30 "$first" || fail "Shift+Enter in the text field opened no editor"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 'Line one'
  xdotool key Return
  xdotool type --delay 5 'Line two'
  xdotool key ctrl+Return
  retry 100 sh -c "[ \$(xdotool search --onlyvisible --name '^Edit Data\$' | wc -l) -eq 0 ]" ||
    fail "Ctrl+Enter did not close the editor"
  xdotool key Return
  retry 100 sh -c "[ \$(xdotool search --onlyvisible --name '^Configuration\$' | wc -l) -eq 0 ]" ||
    fail "OK did not close the dialog after the editor"
  retry 100 decode_screen end_to_end_two_lines.png || fail "no symbol after the editor"
  [ "$(cat "$work/decoded")" = "$(printf 'Line one\nLine two')" ] ||
    fail "decoded '$(cat "$work/decoded")' after the editor"
  "$xtool" close Squarewise "$first" || fail "the close request could not be sent"
  wait_exit 30 "closing the window after the editor"
  grep -q '^Line one$' "$settings" && grep -q '^Line two' "$settings" ||
    fail "the two lines were not saved"
  echo "editor: two lines typed, decoded from the screen and saved"
fi
echo "PASS"
