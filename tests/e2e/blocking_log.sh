#!/usr/bin/env bash
# Issue 21, point 7: diet.dat, or a report template, as a link to a file that calls itself
# regular but whose read waits for ever (/proc/kmsg, readable by root). The program used to
# wait in that read before its window appeared, deaf to SIGTERM. Now such a read ends the load
# as a failed one: the window opens, the log counts as unreadable (its save is refused with the
# usual box and nothing is written through the link), a template counts as one that could not
# be loaded, and SIGTERM ends the program.
source "$(dirname "$0")/lib.sh" "$@"

# Opening /proc/kmsg needs the right to read the kernel's log (root, CAP_SYSLOG).
if ! { exec 8</proc/kmsg; } 2>/dev/null; then
  note "SKIP: /proc/kmsg cannot be opened here"
  exit 77
fi
exec 8<&-

# A hang is the fault: every wait of lib.sh is bounded (E2E_TIMEOUT, 20 s), so that it fails
# instead of stalling the run.

note "diet.dat a link to /proc/kmsg"
ln -s /proc/kmsg "$WORK/diet.dat"
start_app
note "the window appeared"
kill -s TERM "$APP_PID" || die "cannot send SIGTERM"
press_in_box "Error Writing File" Return
expect_clean_exit "SIGTERM with diet.dat a link to /proc/kmsg"
[[ "$(readlink "$WORK/diet.dat")" == /proc/kmsg ]] || die "diet.dat is no longer the link to /proc/kmsg"
no_temporaries "a log that would wait"

note "ReportInner.htm a link to /proc/kmsg"
rm "$WORK/diet.dat"
diet_file "2024-01-07|88.4|109|43|37|63|101" "2024-01-14|87.9|108|43|37|62.5|100" >"$WORK/diet.dat"
cp "$WORK/diet.dat" "$E2E_TMP/expected.dat"
printf '<p>#LINKS#</p>' >"$WORK/ReportOutter.htm"
rm -f "$WORK/ReportInner.htm" "$WORK/Report.htm"
ln -s /proc/kmsg "$WORK/ReportInner.htm"
fake_opener 0
start_app
tabs 13  # Select, six edits, Clear, the list, Add, Update, Remove, Report
press space
press_in_box Error Return
wait_window_gone "Error"
# The entry template counts as empty: the page holds no entry, and the report is still opened.
wait_file "$E2E_TMP/opened.log" "$E2E_TIMEOUT" "the report was not handed to the opener"
[[ "$(cat "$WORK/Report.htm")" == "<p></p>" ]] || die "Report.htm holds: $(cat -A "$WORK/Report.htm")"
focus_main
press Escape
expect_clean_exit "Escape after Report"
expect_file "$E2E_TMP/expected.dat" "$WORK/diet.dat" "the log saved as it was loaded"
[[ "$(readlink "$WORK/ReportInner.htm")" == /proc/kmsg ]] || die "ReportInner.htm is no longer the link"
no_temporaries "a template that would wait"
