#!/usr/bin/env bash
# Issue 21, point 8: the Windows program started in a folder whose path is longer than 260
# characters, holding a diet.dat with entries. Wine gave the program its Windows folder
# (C:\windows) instead: it showed 0 entries and saved an empty C:\windows\diet.dat, while the
# user's log stayed unseen. Now a folder the program can't use is never swapped for another:
# a box says so, and no file is read or written anywhere. Needs tests/wine/wine_e2e.sh
# (E2E_PLATFORM_LIB).
source "$(dirname "$0")/../e2e/lib.sh" "$@"
declare -F window_texts >/dev/null || die "run with E2E_PLATFORM_LIB=tests/wine/wine_e2e.sh"

# Five folders of 60 characters below the scratch folder: more than 300 characters as Wine
# names it (Z:\tmp\...).
long="$WORK"
for i in 1 2 3 4 5; do
  long+="/folder-$i-$(printf 'x%.0s' {1..51})"
done
mkdir -p "$long" || die "cannot make the long folder"
winpath="Z:${long//\//\\}"
((${#winpath} > 260)) || die "the folder's Windows path is only ${#winpath} characters"
note "started in a folder of ${#winpath} characters"

entries=("2024-01-07|88.4|109|43|37|63|101" "2024-01-14|87.9|108|43|37|62.5|100")
diet_file "${entries[@]}" >"$long/diet.dat"
cp "$long/diet.dat" "$E2E_TMP/expected.dat"

# What the program would leave in the Windows folder if it took that folder for its own.
windows="$WINEPREFIX/drive_c/windows"
[[ -d "$windows" ]] || die "no Windows folder in the prefix: $windows"
strays=(diet.dat ReportOutter.htm ReportInner.htm Report.htm)
for name in "${strays[@]}"; do rm -f "$windows/$name"; done

APP_RUNS=1
APP_ERR="$E2E_TMP/app.1.err"
(cd "$long" && exec "$GIRTH_EXE" >"$E2E_TMP/app.1.out" 2>"$APP_ERR") &
APP_PID=$!

# The box comes, with the application's title, before any main window.
box="$(wait_window girthminder 20)" || exit 1
screenshot long-path-box
[[ -z "$(find_windows Girthminder)" ]] || die "the main window opened although the folder can't be used"
texts="$(window_texts girthminder)"
echo "$texts"
grep -qF 'The folder Girthminder was started in cannot be used' <<<"$texts" || die "the box does not say the folder can't be used"
grep -qiF 'C:\windows' <<<"$texts" || die "the box does not name the folder the program was given"
grep -qF 'Nothing was read or saved.' <<<"$texts" || die "the box does not say that nothing was read or saved"
focus_window "$box"
press Return
wait_exit 20

for name in "${strays[@]}"; do
  [[ ! -e "$windows/$name" ]] || die "the program wrote $name into the Windows folder"
done
expect_file "$E2E_TMP/expected.dat" "$long/diet.dat" "the user's log"
[[ "$(ls -A "$long")" == diet.dat ]] || die "files appeared beside the user's log: $(ls -A "$long")"
