#!/usr/bin/env bash
# girthminder.com as a person uses it: `girthminder ...` typed in cmd, where the build's folder
# holds girthminder.com beside girthminder.exe and is on the PATH, each case in a fresh folder.
# The exit statuses and messages of the command line; its output redirected to a file as the
# bytes the command wrote (CSV with CR LF, UTF-8); a folder and a file named with letters
# outside ASCII; a console at another code page showing those letters right; `girthminder`
# alone opening the window without cmd waiting for it, and a message when it cannot; a window
# open on the log refusing the command line's add, the log staying as the window saves it.
#
#   bash e2e_console.sh GIRTHMINDER-WINE GIRTHMINDER.com
#
# Needs tests/wine/wine_e2e.sh (E2E_PLATFORM_LIB): its prefix and Wine server, in the private X
# server of tests/e2e/lib.sh.
console="$(realpath -e "${2:-}" 2>/dev/null)" || { echo "FAIL [e2e_console]: no girthminder.com at '${2:-}'" >&2 && exit 1; }
# The window is started by girthminder.com, not by this script: it is found by its title.
export E2E_WINDOWS_BY_TITLE=1
source "$(dirname "$0")/../e2e/lib.sh" "$1"
declare -F window_texts >/dev/null || die "run with E2E_PLATFORM_LIB=tests/wine/wine_e2e.sh"
command -v script >/dev/null || die "script is missing (apt-get install bsdutils)"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
programs="$(windows_path "$(dirname "$console")")"
[[ -f "$(dirname "$console")/girthminder.exe" ]] || die "no girthminder.exe beside $console"

case_folder() {  # case_folder NAME: a fresh, empty folder for one case
  mkdir "$E2E_TMP/$1" || die "cannot make the folder of the case $1"
  echo "$E2E_TMP/$1"
}

# girth FOLDER STATUS LINE: LINE typed in cmd in FOLDER, with PROGRAMS (default: the build's
# folder) first on the PATH. What it wrote is in $E2E_TMP/out and $E2E_TMP/err as it came, and
# in $out and $err; its status must be STATUS. Wine's cmd waits for every program of a /c line:
# a minute is more than any command takes. wine64 hands cmd its arguments with each quote
# escaped (\"), which cmd would keep: the quotes of LINE come from cmd's own expansion of %Q%,
# so that the program is given the line as it was typed.
girth() {
  local folder="$1" want="$2" line="${3//\"/%Q%}" got
  (cd "$folder" && Q='"' WINEPATH="${PROGRAMS:-$programs}" timeout 60 "$GIRTH_WINE64" cmd /c "$line" \
    </dev/null >"$E2E_TMP/out" 2>"$E2E_TMP/err")
  got=$?
  out="$(cat "$E2E_TMP/out")" err="$(cat "$E2E_TMP/err")"
  [[ "$got" == "$want" ]] || die "'$line' in $(basename "$folder"): status $got, expected $want; stderr: $err"
}

expect_listing() {  # expect_listing FOLDER NAMES WHAT: the names in FOLDER, sorted, on one line,
  # match the extended regular expression NAMES
  local got
  got="$(find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | paste -sd ' ')"
  [[ "$got" =~ ^$2$ ]] || die "$3: $(basename "$1") holds '$got', expected '$2'"
}

# The worked example's two entries, as the log and as the export.
january="2006-01-31|82.5|104|41|35|60|96"
february="2006-02-07|81.9|103|41|35|59|95"
printf 'Date,Weight,Chest,Neck,Arm,Leg,Waist\r\n2006-02-07,81.9,103,41,35,59,95\r\n2006-01-31,82.5,104,41,35,60,96\r\n' \
  >"$E2E_TMP/example.csv"
add_january="girthminder add --date 2006-01-31 --weight 82.5 --chest 104 --neck 41 --arm 35 --leg 60 --waist 96"

note "help and version: status 0, the text as the command line writes it"
dir="$(case_folder help)"
girth "$dir" 0 "girthminder --help"
[[ "$out" == "Usage: girthminder [COMMAND [OPTION]..."* ]] || die "--help printed: $out"
[[ "$out" == *"export [--csv|--json] [FILE|-]"* && "$out" == *"3 a window has the log open"* ]] ||
  die "--help does not tell export and the statuses: $out"
grep -q $'\r' "$E2E_TMP/out" && die "--help's lines came with CR: the output was translated on its way"
[[ -z "$err" ]] || die "--help wrote to the error output: $err"
girth "$dir" 0 "girthminder --version"
[[ "$out" =~ ^girthminder\ [0-9]+\.[0-9]+(\.[0-9]+)?$ ]] || die "--version printed: $out"
expect_listing "$dir" "" "help and version"

note "an unknown command: status 2, nothing written"
dir="$(case_folder unknown)"
girth "$dir" 2 "girthminder frobnicate --weight 80"
[[ "$err" == "girthminder: no command frobnicate (girthminder --help tells the commands)" ]] ||
  die "an unknown command said: $err"
[[ -z "$out" ]] || die "an unknown command printed: $out"
expect_listing "$dir" "" "an unknown command"

note "add twice on one date: the second is refused with status 1, the log as the first left it"
dir="$(case_folder add-twice)"
girth "$dir" 0 "$add_january"
[[ "$out" == "Added 2006-01-31" ]] || die "the first add printed: $out"
girth "$dir" 1 "girthminder add --date 2006-01-31 --weight 80"
[[ "$err" == "girthminder: 2006-01-31 is already in the log; nothing added (--replace changes it)" ]] ||
  die "the refused add said: $err"
diet_file "$january" >"$E2E_TMP/january.dat"
expect_file "$E2E_TMP/january.dat" "$dir/diet.dat" "the log after a refused add"
expect_listing "$dir" "diet.dat" "add twice"

note "export redirected to a file: the CSV's bytes, CR LF and all"
dir="$(case_folder export-redirected)"
diet_file "$january" "$february" >"$dir/diet.dat"
cp "$dir/diet.dat" "$E2E_TMP/example.dat"
girth "$dir" 0 "girthminder export > log.csv"
[[ -z "$out$err" ]] || die "export to a redirection wrote to the console: $out$err"
expect_file "$E2E_TMP/example.csv" "$dir/log.csv" "export > log.csv"
girth "$dir" 0 "girthminder export --json - > log.json"
grep -q '"date": "2006-02-07"' "$dir/log.json" || die "export --json: $(cat "$dir/log.json")"
expect_file "$E2E_TMP/example.dat" "$dir/diet.dat" "the log after the exports"
expect_listing "$dir" "diet.dat log.csv log.json" "export redirected"

note "a folder and a file named with letters outside ASCII"
dir="$(case_folder non-ascii-names)"
mkdir "$dir/Größe"
girth "$dir" 0 "$add_january --folder Größe"
girth "$dir" 0 "girthminder --folder \"$(windows_path "$dir")\\Größe\" add --date=2006-02-07 --weight=81.9 \
--chest=103 --neck=41 --arm=35 --leg=59 --waist=95"
# A file named relative is where cmd is, not in --folder's folder.
girth "$dir" 0 "girthminder export --folder Größe Größe\\Maße.csv"
girth "$dir" 0 "girthminder export --json \"Maße und Größe.json\" --folder=Größe"
expect_file "$E2E_TMP/example.dat" "$dir/Größe/diet.dat" "the log in Größe"
expect_file "$E2E_TMP/example.csv" "$dir/Größe/Maße.csv" "the export to Maße.csv"
grep -q '"date": "2006-02-07"' "$dir/Maße und Größe.json" || die "the export to Maße und Größe.json"
expect_listing "$dir" "Größe Maße und Größe\.json" "the case's folder"
# The second add's save kept the first's log as a backup.
expect_listing "$dir/Größe" "Maße\.csv diet\.dat diet\.dat\.[0-9TZ-]+\.bak" "Größe"

note "a value outside ASCII: stored and exported as UTF-8, shown right on a console at code page 850"
dir="$(case_folder non-ascii-value)"
girth "$dir" 0 "girthminder add --date 2006-02-07 --weight \"82,5½\" --waist 95"
printf 'CREATOR=GIRTHMINDER 1.0\r\nDATE=2006-02-07\r\nWEIGHT=82,5½\r\nCHEST=\r\nNECK=\r\nARM=\r\nLEG=\r\nWAIST=95\r\n' \
  >"$E2E_TMP/half.dat"
expect_file "$E2E_TMP/half.dat" "$dir/diet.dat" "the log with 82,5½"
girth "$dir" 0 "girthminder export - > half.csv"
printf 'Date,Weight,Chest,Neck,Arm,Leg,Waist\r\n2006-02-07,"82,5½",,,,,95\r\n' >"$E2E_TMP/half.csv"
expect_file "$E2E_TMP/half.csv" "$dir/half.csv" "export - > half.csv"
# On a terminal, Wine gives the programs a console. At code page 850 the log's UTF-8 bytes that
# `type` writes as they are come out wrong; the command line's text, and its message naming a
# folder that is not there, come out right. The exit status is the last command's.
(cd "$dir" && WINEPATH="$programs" timeout 60 script -qec "'$GIRTH_WINE64' cmd /c \"chcp 850 >nul & type diet.dat \
& girthminder export & girthminder --folder Nirgendwö export\"" "$E2E_TMP/typescript" </dev/null >/dev/null)
status=$?
((status == 2)) || die "the console case ended with status $status, expected 2: $(cat -A "$E2E_TMP/typescript")"
screen="$(tr -d '\r' <"$E2E_TMP/typescript")"
grep -q '^WEIGHT=82,5' <<<"$screen" || die "type showed no log on the console: $screen"
grep -q '^WEIGHT=82,5½' <<<"$screen" && die "the console is not at code page 850: type showed UTF-8 right: $screen"
grep -qF '2006-02-07,"82,5½",,,,,95' <<<"$screen" || die "the console did not show the export right: $screen"
grep -qF 'girthminder: cannot use the folder Nirgendwö: ' <<<"$screen" ||
  die "the console did not show the message right: $screen"
expect_listing "$dir" "diet.dat half.csv" "the console case"

note "girthminder alone where girthminder.exe is missing: status 4 and why"
dir="$(case_folder no-window-program)"
mkdir "$E2E_TMP/alone"
cp "$console" "$E2E_TMP/alone/"
PROGRAMS="$(windows_path "$E2E_TMP/alone")" girth "$dir" 4 "girthminder"
[[ "$err" == "girthminder: the window cannot be started: $(windows_path "$E2E_TMP/alone")\\girthminder.exe: "* ]] ||
  die "without girthminder.exe beside it, girthminder said: $err"
expect_listing "$dir" "" "no window program"

note "girthminder alone opens the window and returns; add is refused while it has the log open"
dir="$(case_folder window-open)"
girth "$dir" 0 "$add_january"
girth "$dir" 0 "girthminder"
[[ -z "$out$err" ]] || die "girthminder alone wrote: $out$err"
focus_main
girth "$dir" 3 "girthminder add --date 2006-02-07 --weight 81.9"
[[ "$err" == "girthminder: a Girthminder window has diet.dat open"* ]] || die "the add beside the window said: $err"
expect_file "$E2E_TMP/january.dat" "$dir/diet.dat" "the log after the refused add"
add_entry_by_keyboard 79.5 33 91 99 54 39
focus_main
press Escape
wait_window_gone Girthminder
today="$(date +%F)"
diet_file "$january" "$today|79.5|99|39|33|54|91" >"$E2E_TMP/window.dat"
deadline=$((SECONDS + 20))
until cmp -s "$E2E_TMP/window.dat" "$dir/diet.dat"; do
  ((SECONDS < deadline)) || break
  sleep 0.2
done
expect_file "$E2E_TMP/window.dat" "$dir/diet.dat" "the log as the window saved it"
# Once the window's program has ended, the same add goes through.
deadline=$((SECONDS + 20))
until (cd "$dir" && WINEPATH="$programs" timeout 60 "$GIRTH_WINE64" cmd /c \
  "girthminder add --date 2006-02-07 --weight 81.9" </dev/null >/dev/null 2>&1); do
  ((SECONDS < deadline)) || die "the add was still refused 20 s after the window went"
  sleep 0.5
done
grep -q '^DATE=2006-02-07' "$dir/diet.dat" || die "the add after the window went is not in the log"
note "every case passed"
