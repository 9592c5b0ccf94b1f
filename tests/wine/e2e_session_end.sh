#!/usr/bin/env bash
# Logging off saves the log: Wine's end of session sends WM_QUERYENDSESSION and WM_ENDSESSION to
# the program's windows, here while the duplicate question is still open; the entry added
# before is in diet.dat afterwards; and with a failed save's box up, the rescue file is there and
# the program ends at once. Needs tests/wine/wine_e2e.sh (E2E_PLATFORM_LIB).
source "$(dirname "$0")/../e2e/lib.sh" "$@"
declare -F window_texts >/dev/null || die "run with E2E_PLATFORM_LIB=tests/wine/wine_e2e.sh"

start_app
add_entry_by_keyboard 79.5 33 91 99 54 39
ask_duplicate  # the question stays open
screenshot question-open

note "ending the session"
timeout 60 "$GIRTH_WINE64" wineboot --end-session >/dev/null 2>&1 || note "wineboot --end-session: status $?"
wait_exit 30
today="$(date +%F)"
diet_file "$today|79.5|99|39|33|54|91" >"$E2E_TMP/one.dat"
expect_file "$E2E_TMP/one.dat" "$WORK/diet.dat" "the log after the session ended"

# The save fails (the log's folder was removed while the program ran): the rescue file is
# written before "Save to File" is shown, and with that box up the end of the session ends the
# program at once, instead of waiting for the box until Wine gives up on it.
note "the session ends with the \"Save to File\" box up"
rescue_folder="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/girthminder"
rm -rf "$rescue_folder"
rm -f "$WORK/diet.dat"
start_app
add_entry_by_keyboard 80.5 34 92 100 55 40
confirm_added n
rm -rf "$WORK"
press Escape
wait_window "Error Writing File" 20 >/dev/null || exit 1
screenshot save-to-file-open
rescued=("$rescue_folder"/diet.dat.*.rescue)
[[ -f "${rescued[0]}" ]] || die "no rescue file in $rescue_folder while \"Save to File\" is up"
started=$SECONDS
timeout 90 "$GIRTH_WINE64" wineboot --end-session >/dev/null 2>&1 || note "wineboot --end-session: status $?"
wait_exit 30
took=$((SECONDS - started))
note "the program ended $took s after the end of the session began"
((took <= 15)) || die "the end of the session waited $took s for the box"
diet_file "$today|80.5|100|40|34|55|92" >"$E2E_TMP/rescued.dat"
expect_file "$E2E_TMP/rescued.dat" "${rescued[0]}" "the rescue file after the session ended"
