#!/usr/bin/env bash
# Issue 21, point 1: a save that fails at Quit (here the log's folder was removed while the
# program ran) writes the rescue file before its "Save to File" box is shown. While that box is
# still up, the process ends from outside: its X server goes away (ssh -X drops, a logout), or
# SIGKILL (the last step of a shutdown). The rescue file holds every entry either way.
source "$(dirname "$0")/lib.sh" "$@"

today="$(date +%F)"
loaded=("2024-01-07|88.4|109|43|37|63|101" "2024-01-14|87.9|108|43|37|62.5|100")
diet_file "${loaded[@]}" "$today|86.6|107|42|36|61.5|98" >"$E2E_TMP/expected.dat"

#      how the process ends while the box is up
cases=(display SIGKILL)
for case in "${cases[@]}"; do
  note "the box up, then: $case"
  rm -rf "$XDG_DATA_HOME"
  mkdir -p "$WORK"
  diet_file "${loaded[@]}" >"$WORK/diet.dat"
  [[ -n "$XVFB_PID" ]] || start_xvfb
  start_app
  add_entry_by_keyboard "86.6" "36" "98" "107" "61.5" "42"
  confirm_added n
  rm -rf "$WORK"  # the folder of the log is gone: the save at Quit fails
  press Escape
  wait_window "Error Writing File" 10 >/dev/null || exit 1
  screenshot "save-to-file-$case"
  rescued=("$XDG_DATA_HOME"/girthminder/diet.dat.*.rescue)
  [[ -f "${rescued[0]}" ]] || die "$case: no rescue file while the \"Save to File\" box is up"
  ((${#rescued[@]} == 1)) || die "$case: ${#rescued[@]} rescue files"
  if [[ "$case" == display ]]; then
    kill -s KILL "$XVFB_PID" || die "cannot end Xvfb"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    unset DISPLAY
  else
    kill -s KILL "$APP_PID" || die "cannot send SIGKILL"
  fi
  wait_exit 20
  note "$case: the program ended with status $APP_STATUS"
  expect_file "$E2E_TMP/expected.dat" "${rescued[0]}" "the rescue file after $case"
  rescued=("$XDG_DATA_HOME"/girthminder/diet.dat.*.rescue)
  ((${#rescued[@]} == 1)) || die "$case: the ending wrote another rescue file"
done
