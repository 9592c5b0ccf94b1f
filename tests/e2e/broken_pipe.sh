#!/usr/bin/env bash
# Issue 21, point 5: the program's stderr is a pipe whose reader has gone (`girthminder 2>&1 |
# tee log`, and the terminal closed), then the display goes away. Qt's warning about the lost
# display is then written into the broken pipe: that must not end the process (SIGPIPE, exit
# status 141) before the last-chance save has kept the entry typed.
source "$(dirname "$0")/lib.sh" "$@"

today="$(date +%F)"
loaded=("2024-01-07|88.4|109|43|37|63|101")
diet_file "${loaded[@]}" >"$WORK/diet.dat"

pipe="$E2E_TMP/stderr.pipe"
mkfifo "$pipe" || die "cannot make a FIFO"
# shellcheck disable=SC2217  # the reader holds the pipe open and never reads; it is ended below
sleep 600 <"$pipe" &
reader=$!
E2E_HELPER_PIDS+=("$reader")
# shellcheck disable=SC2034  # read by start_app
APP_STDERR="$pipe"
start_app
add_entry_by_keyboard "86.6" "36" "98" "107" "61.5" "42"
confirm_added n
kill -s KILL "$reader" && wait "$reader" 2>/dev/null
note "the reader of stderr is gone; ending the X server under the program"
kill -s KILL "$XVFB_PID" || die "cannot end Xvfb"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
unset DISPLAY
wait_exit 20
note "the program ended with status $APP_STATUS"
((APP_STATUS != 141)) || die "the program was ended by SIGPIPE"
diet_file "${loaded[@]}" "$today|86.6|107|42|36|61.5|98" >"$E2E_TMP/expected.dat"
expect_file "$E2E_TMP/expected.dat" "$WORK/diet.dat" "the log after the display was lost with stderr broken"
