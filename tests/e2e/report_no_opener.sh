#!/usr/bin/env bash
# Report when no program can open a page: the desktop opener fails (no browser, nothing for
# .htm), and the program says so in a box of its own, after writing Report.htm as usual.
source "$(dirname "$0")/lib.sh" "$@"

printf '#LINKS#' >"$WORK/ReportOutter.htm"
printf '#DATE# ' >"$WORK/ReportInner.htm"
diet_file "2026-12-01|80.5|101|40|35|60|90" >"$WORK/diet.dat"

# An opener that records its call and fails as xdg-open does when it finds no program.
fake_opener 3
opened="$E2E_TMP/opened.log"

start_app
tabs 13  # Select, six edits, Clear, the list, Add, Update, Remove, Report
press space
wait_file "$opened" 10 "Report (13 Tabs from the date edit, then space) called no desktop opener"
[[ "$(tr -d '\r' <"$WORK/Report.htm")" == "2026-12-01 " ]] || die "Report.htm is not the filled template"
box="$(wait_window Report 10)" || die "no box told that nothing could open the report"
screenshot no-opener-box
focus_window "$box"
press Return
wait_window_gone Report
focus_main
press Escape
expect_clean_exit "Escape after the box"
