#!/usr/bin/env bash
# Two windows on one log in one folder, ended together as a logout ends them (SIGTERM to both
# at once): both save, no temporary file is left, no rescue is needed, and the log holds one
# window's version while the other's is a backup beside it. 20 rounds.
source "$(dirname "$0")/lib.sh" "$@"

rounds=20
make_log() {  # make_log COUNT: a log of COUNT entries, as the program writes it
  awk -v n="$1" 'BEGIN {
    printf "CREATOR=GIRTHMINDER 1.0\r\n"
    for (i = 1; i <= n; i++) {
      if (i > 1) printf "\r\n"
      printf "DATE=2024-%05d\r\nWEIGHT=80.%d\r\nCHEST=100\r\nNECK=40\r\nARM=35\r\nLEG=60\r\nWAIST=90\r\n", i, i % 10
    }
  }'
}
# Logs of some hundred kilobytes, so that the two saves overlap.
make_log 3000 >"$E2E_TMP/first.dat"
make_log 3001 >"$E2E_TMP/second.dat"
rescues="$XDG_DATA_HOME/girthminder"

start_window() {  # start_window COUNT: as start_app, without taking the keyboard (two windows
  # share it); waits until COUNT windows are up and the new program catches SIGTERM.
  APP_PID=""
  APP_RUNS=$((APP_RUNS + 1))
  APP_ERR="$E2E_TMP/app.$APP_RUNS.err"
  (cd "$WORK" && exec "$GIRTH_EXE" >"$E2E_TMP/app.$APP_RUNS.out" 2>"$APP_ERR") &
  APP_PID=$!
  local deadline=$((SECONDS + E2E_TIMEOUT)) caught windows
  while :; do
    app_running || die "the program ended while starting"
    windows="$(xdotool search --onlyvisible --name '^Girthminder$' 2>/dev/null | wc -l)"
    # SigCgt holds bit 15 once SIGTERM is caught.
    caught="$(awk '/^SigCgt:/ { print $2 }' "/proc/$APP_PID/status" 2>/dev/null)"
    [[ "$windows" -ge "$1" && -n "$caught" ]] && (((16#$caught >> 14) & 1)) && break
    ((SECONDS < deadline)) || die "no window $1 that catches SIGTERM within $E2E_TIMEOUT s"
    sleep 0.05
  done
}

for ((round = 1; round <= rounds; round++)); do
  rm -f "$WORK"/diet.dat "$WORK"/diet.dat.*.bak
  cp "$E2E_TMP/first.dat" "$WORK/diet.dat"
  start_window 1
  first_pid="$APP_PID"
  # shellcheck disable=SC2034  # lib.sh's clean-up ends it should the round fail
  E2E_HELPER_PIDS=("$first_pid")
  # The second window opens the log as another program changed it meanwhile.
  cp "$E2E_TMP/second.dat" "$WORK/diet.dat"
  start_window 2
  second_pid="$APP_PID"
  kill -TERM "$first_pid" "$second_pid" || die "cannot send SIGTERM"
  expect_clean_exit "the second window, round $round"
  APP_PID="$first_pid"
  expect_clean_exit "the first window, round $round"
  # shellcheck disable=SC2034
  E2E_HELPER_PIDS=()

  no_temporaries "round $round"
  compgen -G "$rescues/*" >/dev/null && die "round $round: a save failed, a rescue file was made: $(ls "$rescues")"
  if cmp -s "$WORK/diet.dat" "$E2E_TMP/first.dat"; then
    lost="$E2E_TMP/second.dat"
  elif cmp -s "$WORK/diet.dat" "$E2E_TMP/second.dat"; then
    lost="$E2E_TMP/first.dat"
  else
    die "round $round: diet.dat holds neither window's version"
  fi
  kept=0
  for backup in "$WORK"/diet.dat.*.bak; do
    [[ -f "$backup" ]] && cmp -s "$backup" "$lost" && kept=1
  done
  ((kept)) || die "round $round: the other window's version is in no backup: $(ls -a "$WORK")"
done
note "$rounds rounds: both windows saved each time, the earlier save kept as a backup"
