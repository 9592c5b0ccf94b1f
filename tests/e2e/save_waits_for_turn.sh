#!/usr/bin/env bash
# A save waits for its turn behind another Girthminder's save in the same folder for as long as
# that save runs (here the folder's lock is held by flock(1) for longer than any save takes):
# after a second a small "Waiting to save" window says so, and the save is made once the lock
# is let go. Asked to end (SIGTERM) while it waits, the program keeps its entries in a rescue
# file, leaves diet.dat to the other save and says why.
source "$(dirname "$0")/lib.sh" "$@"

command -v flock >/dev/null || die "flock is missing (util-linux)"
today="$(date +%F)"
loaded=("2024-01-07|88.4|109|43|37|63|101" "2024-01-14|87.9|108|43|37|62.5|100")
diet_file "${loaded[@]}" >"$E2E_TMP/loaded.dat"
diet_file "${loaded[@]}" "$today|86.6|107|42|36|61.5|98" >"$E2E_TMP/expected.dat"
LOCK_PID=""
trap '[[ -n "$LOCK_PID" ]] && kill "$LOCK_PID" 2>/dev/null' EXIT

# Starts the program on the loaded log, adds today's entry, takes the folder's lock as another
# save would, and presses Escape: the save waits, and its window says so.
quit_while_another_saves() {
  cp "$E2E_TMP/loaded.dat" "$WORK/diet.dat"
  start_app
  add_entry_by_keyboard "86.6" "36" "98" "107" "61.5" "42"
  confirm_added n
  # The folder locked by a process of its own, as a save locks it; the lock goes with it.
  (
    exec 9<"$WORK"
    flock -x 9
    exec sleep 60
  ) &
  LOCK_PID=$!
  sleep 0.3
  press Escape
  wait_window "Waiting to save" 10 >/dev/null || exit 1
  app_running || die "the program ended instead of waiting"
  expect_file "$E2E_TMP/loaded.dat" "$WORK/diet.dat" "the log while the other save runs"
}

note "the other save ends: this one follows"
quit_while_another_saves
screenshot waiting
sleep 2  # longer than a save used to wait before it went on without its turn
expect_file "$E2E_TMP/loaded.dat" "$WORK/diet.dat" "the log while the other save still runs"
kill "$LOCK_PID"
wait "$LOCK_PID" 2>/dev/null
LOCK_PID=""
expect_clean_exit "the save after the other one"
expect_file "$E2E_TMP/expected.dat" "$WORK/diet.dat" "the log saved in its turn"

note "SIGTERM while the save waits"
rm -rf "$XDG_DATA_HOME"
quit_while_another_saves
kill -s TERM "$APP_PID" || die "cannot send SIGTERM"
wait_window "Error Writing File" 10 >/dev/null || exit 1
rescued=("$XDG_DATA_HOME"/girthminder/diet.dat.*.rescue)
[[ -f "${rescued[0]}" ]] || die "no rescue file after SIGTERM during the wait"
expect_file "$E2E_TMP/expected.dat" "${rescued[0]}" "the rescue file"
expect_file "$E2E_TMP/loaded.dat" "$WORK/diet.dat" "the log left to the other save"
dismiss_box "Error Writing File"  # "Save to File"
dismiss_box "Error Writing File"  # where the entries are, and why
expect_clean_exit "after the boxes"
kill "$LOCK_PID"
LOCK_PID=""
note "ok"
