#!/usr/bin/env bash
# The real program from a shell, with no display at all: its exit statuses, what it prints and
# the bytes it leaves in diet.dat.
set -u -o pipefail

die() {
  echo "FAIL [command_line]: $*" >&2
  exit 1
}
[[ $# -ge 1 ]] || die "usage: bash $0 PATH_TO_GIRTHMINDER"
exe="$(realpath -e "$1")" || die "no such executable: $1"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/girth-cli.XXXXXX")" || die "cannot create a scratch directory"
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/log" "$tmp/elsewhere"
cd "$tmp/elsewhere" || die "cannot enter $tmp/elsewhere"
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb  # a window would fail here: the command line must open none

# run STATUS ARGS...: runs the program, keeps its output in $out and $err, checks the status.
run() {
  local want="$1" got
  shift
  "$exe" "$@" >"$tmp/out" 2>"$tmp/err"
  got=$?
  out="$(cat "$tmp/out")" err="$(cat "$tmp/err")"
  [[ "$got" == "$want" ]] || die "girthminder $* exited $got, not $want; stderr: $err"
}

run 0 --version
[[ "$out" =~ ^girthminder\ [0-9]+\.[0-9]+ ]] || die "--version printed: $out"
run 0 --help
[[ "$out" == *"export [--csv|--json]"* ]] || die "--help does not name export: $out"
run 2 frobnicate
[[ "$err" == *"no command frobnicate"* ]] || die "an unknown command: $err"

run 0 add --folder "$tmp/log" --date 2006-01-31 --weight 82.5 --chest 104 --neck 41 --arm 35 --leg 60 --waist 96
run 0 --folder="$tmp/log" add --date=2006-02-07 --weight=81.9 --chest=103 --neck=41 --arm=35 --leg=59 --waist=95
[[ "$out" == "Added 2006-02-07" ]] || die "the second add printed: $out"
expected="$(printf 'CREATOR=GIRTHMINDER 1.0\r\nDATE=2006-01-31\r\nWEIGHT=82.5\r\nCHEST=104\r\nNECK=41\r\nARM=35\r\nLEG=60\r\nWAIST=96\r\n\r\nDATE=2006-02-07\r\nWEIGHT=81.9\r\nCHEST=103\r\nNECK=41\r\nARM=35\r\nLEG=59\r\nWAIST=95\r\n' | od -An -tx1)"
[[ "$(od -An -tx1 <"$tmp/log/diet.dat")" == "$expected" ]] || die "diet.dat after two adds: $(cat -A "$tmp/log/diet.dat")"
[[ ! -e diet.dat ]] || die "a diet.dat appeared in the current folder, not in --folder's"

before="$(od -An -tx1 <"$tmp/log/diet.dat")"
run 1 add --folder "$tmp/log" --date 2006-01-31 --weight 80
[[ "$err" == *"2006-01-31 is already in the log"* ]] || die "the refusal said: $err"
[[ "$(od -An -tx1 <"$tmp/log/diet.dat")" == "$before" ]] || die "a refused add changed diet.dat"

run 0 export --folder "$tmp/log"
[[ "$(od -An -tx1 <"$tmp/out")" == "$(printf 'Date,Weight,Chest,Neck,Arm,Leg,Waist\r\n2006-02-07,81.9,103,41,35,59,95\r\n2006-01-31,82.5,104,41,35,60,96\r\n' | od -An -tx1)" ]] ||
  die "export printed: $(cat -A "$tmp/out")"
run 0 export --folder "$tmp/log" --json "$tmp/log.json"
[[ -z "$out" ]] || die "an export to a file printed: $out"
grep -q '"date": "2006-02-07"' "$tmp/log.json" || die "the JSON export: $(cat "$tmp/log.json")"
# report: the templates filled in the list's order; --open hands the full path to the opener.
printf '<ul>\n#LINKS#</ul>\n' >"$tmp/log/ReportOutter.htm"
printf '<li>#DATE#</li>\n' >"$tmp/log/ReportInner.htm"
mkdir "$tmp/bin"
cat >"$tmp/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s' "\$1" >"$tmp/opened"
OPENER
chmod +x "$tmp/bin/xdg-open"
PATH="$tmp/bin:$PATH" run 0 report --folder "$tmp/log" --open
[[ -z "$err" ]] || die "report --open said: $err"
[[ "$(od -An -tx1 <"$tmp/log/Report.htm")" == "$(printf '<ul>\r\n<li>2006-02-07</li>\r\n<li>2006-01-31</li>\r\n</ul>\r\n' | od -An -tx1)" ]] ||
  die "Report.htm: $(cat -A "$tmp/log/Report.htm")"
for _ in $(seq 50); do [[ -e "$tmp/opened" ]] && break; sleep 0.1; done
[[ "$(cat "$tmp/opened" 2>/dev/null)" == "$tmp/log/Report.htm" ]] || die "the opener was given: $(cat "$tmp/opened" 2>/dev/null)"
mkdir "$tmp/log/Report.htm.d" && rm "$tmp/log/Report.htm" && mv "$tmp/log/Report.htm.d" "$tmp/log/Report.htm"
run 4 report --folder "$tmp/log"
[[ "$err" == *"girthminder: Error Log: Could not write to report file"* ]] || die "a failed report said: $err"

# import: the export comes back as the same diet.dat; a file from elsewhere through a pipe.
rm -rf "$tmp/log/Report.htm"
cp "$tmp/log/diet.dat" "$tmp/before.dat"
run 0 export --folder "$tmp/log" "$tmp/log.csv"
rm "$tmp/log/diet.dat"
run 0 import --folder "$tmp/log" "$tmp/log.csv"
[[ "$out" == *"2 entries to add"* && "$out" == *"Done: 2 entries added"* ]] || die "the import printed: $out"
cmp -s "$tmp/before.dat" "$tmp/log/diet.dat" || die "export then import changed diet.dat: $(cat -A "$tmp/log/diet.dat")"
printf 'date;Gewicht;Bauchumfang\r\n2006-02-14 07:30;81,2;94\r\n' >"$tmp/pipe.csv"
"$exe" import --folder "$tmp/log" - <"$tmp/pipe.csv" >"$tmp/out" 2>"$tmp/err" || die "import from a pipe: $(cat "$tmp/err")"
grep -q "Done: 1 entry added" "$tmp/out" || die "import from a pipe printed: $(cat "$tmp/out")"
ls "$tmp/log"/diet.dat.*.kept.bak >/dev/null 2>&1 || die "no kept backup after an import: $(ls "$tmp/log")"
grep -q "kept.bak (a backup that is never removed)" "$tmp/out" || die "the import named no backup: $(cat "$tmp/out")"
# Files that are no CSV to import: the log stays as it is.
cp "$tmp/log/diet.dat" "$tmp/before.dat"
truncate -s 2G "$tmp/huge.csv"
run 2 import --folder "$tmp/log" "$tmp/huge.csv"
[[ "$err" == *"holds more than 256 MiB"* ]] || die "a 2 GB file: $err"
{ echo "date,weight"; yes '2024-01-01,1' | head -n 10000000; } >"$tmp/rows.csv"
run 2 import --folder "$tmp/log" "$tmp/rows.csv"
[[ "$err" == *"holds more than 2000000 rows"* ]] || die "ten million rows: $err"
rm "$tmp/huge.csv" "$tmp/rows.csv"
printf 'date,weight\n31/02/2024,80\n' >"$tmp/bad.csv"
run 2 import --folder "$tmp/log" "$tmp/bad.csv"
[[ "$err" == *"line 2: the order of day and month"* ]] || die "31/02: $err"
cmp -s "$tmp/before.dat" "$tmp/log/diet.dat" || die "a refused import changed diet.dat"
echo "command_line: every check passed"
