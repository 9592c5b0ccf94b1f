#!/usr/bin/env bash
# The installer as a person uses it, in a fresh Wine prefix with a home of its own: a silent
# install; the Start menu's three shortcuts (the program, the manual, the data folder) read back
# (target, arguments, working folder, icon) and opened as the Start menu opens them: the manual
# handed to the browser, the data folder made with the samples and handed to Explorer, and
# nothing in it replaced when it is there; the console program girthminder.com beside the program, run by cmd for
# `girthminder`, with no change to PATH and no Start-menu entry of its own; the program in
# Documents\Girthminder with the samples, Report working at once and Escape saving diet.dat
# there; a file in the data folder's place refused; the entry in the list of programs with the
# program's version; a second install over the first; a user's template never joined by a
# sample, empty templates replaced by the samples; the uninstaller, which removes every file it
# installed (the folder goes only when it is empty) and the shortcuts, and leaves every file of
# the data folder as it was. A shortcut of earlier installers at the top of the Start menu goes
# when this one installs over it.
#
#   bash e2e_installer.sh SETUP.exe VERSION
#
# Environment: GIRTH_WINE64, GIRTH_SHELLINFO (shellinfo.exe), GIRTH_WINDOWTEXTS (windowtexts.exe);
# the prefix is made anew in a scratch folder.
setup="$(realpath -e "$1")" || { echo "FAIL: no installer at $1" >&2 && exit 1; }
version="$2"
shift 2
E2E_PLATFORM_LIB="$(cd "$(dirname "$0")" && pwd)/wine_e2e.sh"
# The program is started through the shortcut, not by this script: its windows are found by title.
export E2E_PLATFORM_LIB E2E_WINDOWS_BY_TITLE=1
E2E_TMP_PREFIX="$(mktemp -d "${TMPDIR:-/tmp}/girth-setup-prefix.XXXXXX")"
export GIRTH_WINE_PREFIX="$E2E_TMP_PREFIX/prefix"
# The desktop's Documents folder, which Wine makes the prefix's Documents, as a home has it; its
# name with a space and an accent, as many have.
documents="$E2E_TMP_PREFIX/Mes documents é"
mkdir -p "$documents" "$E2E_TMP_PREFIX/config"
echo "XDG_DOCUMENTS_DIR=\"$documents\"" >"$E2E_TMP_PREFIX/config/user-dirs.dirs"
export XDG_CONFIG_HOME="$E2E_TMP_PREFIX/config"
source "$(dirname "$0")/../e2e/lib.sh" "$GIRTH_WINE64"
[[ -x "${GIRTH_SHELLINFO:-}" ]] || die "GIRTH_SHELLINFO does not name shellinfo.exe"
# The prefix goes after its Wine server.
trap 'rc=$?; "$WINESERVER" -k 2>/dev/null; "$WINESERVER" -w 2>/dev/null; rm -rf "$E2E_TMP_PREFIX"; (exit $rc); wine_cleanup' EXIT

wine() { "$GIRTH_WINE64" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# until COMMAND... succeeds, for up to ten seconds: the window goes a moment before the program
# has ended, and it is not this script's child to wait for.
within_seconds() {
  local deadline=$((SECONDS + 10))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
windows_path() { wine winepath -w "$1"; }
# The window goes before its save is done: the data folder is looked at once the program ended.
program_ended() {
  local deadline=$((SECONDS + 20))
  while pgrep -f 'girthminder\.exe' >/dev/null; do
    ((SECONDS < deadline)) || die "the program still runs 20 s after its window went"
    sleep 0.2
  done
}

# The user's profile folder, as Wine names it.
users="$(wine winepath -u "$(wine cmd /c echo %USERPROFILE%)")"
[[ -d "$users" ]] || die "no profile folder: '$users'"
program_dir="$users/AppData/Local/Programs/Girthminder"
menu="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
shortcut="$menu/Girthminder/Girthminder.lnk"
manual_shortcut="$menu/Girthminder/Girthminder manual.lnk"
folder_shortcut="$menu/Girthminder/Girthminder data folder.lnk"
installed=(girthminder.exe girthminder.com girthminder-start.exe manual.htm README.txt LICENSE.txt Uninstall.exe
  samples/ReportOutter.htm samples/ReportInner.htm)

install_silently() {  # install_silently WHAT
  note "installing ($1)"
  timeout 120 "$GIRTH_WINE64" "$setup" /S </dev/null >/dev/null 2>&1 || die "$1: the installer failed (status $?)"
  local file
  for file in "${installed[@]}"; do
    [[ -s "$program_dir/$file" ]] || die "$1: $file is not in $program_dir"
  done
  for file in "$shortcut" "$manual_shortcut" "$folder_shortcut"; do
    [[ -f "$file" ]] || die "$1: no Start-menu shortcut at $file"
  done
}

install_silently "first install"
note "installed: $(cd "$program_dir" && find . -type f -printf '%P %s bytes\n' | sort | tr '\n' ';')"

# Each shortcut, in the program's folder: the launcher with the program's icon; the installed
# manual itself, with its file type's icon; the launcher asked to open the data folder, with the
# system's folder icon.
program_win="$(windows_path "$program_dir")"
system_win="$(wine cmd /c echo %SystemRoot%)\\system32"
while IFS='|' read -r file target arguments icon; do
  mapfile -t link < <(wine "$GIRTH_SHELLINFO" shortcut "$(windows_path "$file")")
  name="$(basename "$file")"
  ((${#link[@]} == 4)) || die "$name cannot be read: ${link[*]}"
  [[ "${link[0],,}" == "${target,,}" ]] || die "$name's target is ${link[0]}, not $target"
  [[ "${link[1],,}" == "${program_win,,}" ]] || die "$name's working folder is ${link[1]}"
  [[ "${link[2],,}" == "${icon,,}" ]] || die "$name's icon is ${link[2]}, not $icon"
  [[ "${link[3]}" == "$arguments" ]] || die "$name's arguments are '${link[3]}', not '$arguments'"
done <<EOF
$shortcut|$program_win\\girthminder-start.exe||$program_win\\girthminder.exe,0
$manual_shortcut|$program_win\\manual.htm||,0
$folder_shortcut|$program_win\\girthminder-start.exe|--open-data-folder|$system_win\\shell32.dll,3
EOF

# One version everywhere: the package's, the installer's, the program's, the list of programs'.
version_of() { wine "$GIRTH_SHELLINFO" version "$(windows_path "$1")"; }
for exe in "$setup" "$program_dir/girthminder.exe" "$program_dir/girthminder.com"; do
  got="$(version_of "$exe")"
  # Under load, the installer's version read right after it ended has come back empty once:
  # ask once more after a pause before calling it missing.
  [[ -n "$got" ]] || { sleep 2; got="$(version_of "$exe")"; }
  [[ "$got" == "$version".* ]] || die "$(basename "$exe") has version '$got', the package $version"
done
listed="$(wine uninstaller --list)"
grep -q '|||Girthminder$' <<<"$listed" || die "Girthminder is not in the list of programs: $listed"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Girthminder'
wine reg query "$key" /v DisplayVersion | grep -q "REG_SZ *$version\$" || die "the list of programs has another version"

# `girthminder` typed in cmd in the program's folder runs the console program, which answers
# there; the installer changed no PATH and made no other Start-menu entry for it: the menu has
# the folder Girthminder with its three shortcuts, and nothing else of the program's.
said="$(cd "$program_dir" && wine cmd /c girthminder --version)"
[[ "$said" == "girthminder $version" ]] || die "girthminder --version in the program's folder said: $said"
wine reg query 'HKCU\Environment' | grep -qi girthminder && die "the installer changed the user's PATH"
wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' | grep -qi girthminder &&
  die "the installer changed the system's PATH"
start_menu_entries() { (cd "$menu" && find . -iname '*girthminder*' -printf '%P\n' | sort | tr '\n' ';'); }
expected_entries="Girthminder;Girthminder/Girthminder data folder.lnk;Girthminder/Girthminder manual.lnk;"
expected_entries+="Girthminder/Girthminder.lnk;"
[[ "$(start_menu_entries)" == "$expected_entries" ]] || die "the Start menu has other entries: $(start_menu_entries)"

# The manual's entry hands the installed manual to the browser.
fake_opener 0
wine "$GIRTH_SHELLINFO" open "$(windows_path "$manual_shortcut")" || die "the manual's shortcut cannot be opened"
within_seconds grep -qs 'Programs/Girthminder/manual.htm$' "$E2E_TMP/opened.log" ||
  die "the manual was not handed to the browser: $(cat "$E2E_TMP/opened.log" 2>/dev/null)"

# A file where the data folder belongs: the launcher says so, from either entry, and starts
# nothing elsewhere.
for entry in "$shortcut" "$folder_shortcut"; do
  echo "not a folder" >"$documents/Girthminder"
  wine "$GIRTH_SHELLINFO" open "$(windows_path "$entry")" || die "$(basename "$entry") cannot be opened"
  box="$(wait_window Girthminder)" || exit 1
  texts="$(window_texts Girthminder)"
  grep -q 'cannot create its data folder' <<<"$texts" ||
    die "$(basename "$entry"): no word of the data folder in the window: $texts"
  focus_window "$box"
  press Return
  wait_window_gone Girthminder
  [[ "$(cat "$documents/Girthminder")" == "not a folder" ]] ||
    die "$(basename "$entry"): the file in the data folder's place was changed"
  rm "$documents/Girthminder"
done

# The data folder's entry: the folder made as the program's entry makes it, and handed to
# Explorer (Wine's opens a window named after the folder, never the desktop's opener); the
# program is not started.
data="$documents/Girthminder"
data_win="$(wine cmd /c echo %USERPROFILE%)\\Documents\\Girthminder"
explorer_on_data() { pgrep -af 'explorer\.exe' | grep -iF " $data_win" | cut -d' ' -f1; }
explorer_shows_data() { [[ -n "$(explorer_on_data)" ]]; }
open_data_folder() {  # open_data_folder WHAT: the entry opened, Explorer shown the folder and closed
  wine "$GIRTH_SHELLINFO" open "$(windows_path "$folder_shortcut")" || die "$1: the data folder's shortcut cannot be opened"
  within_seconds explorer_shows_data ||
    die "$1: Explorer was not asked to open $data_win: $(pgrep -af 'explorer\.exe')"
  wait_window Girthminder >/dev/null || exit 1
  kill "$(explorer_on_data)"
  wait_window_gone Girthminder
  if pgrep -f 'girthminder\.exe' >/dev/null; then die "$1: the data folder's entry started the program"; fi
}
open_data_folder "the first opening"
for template in ReportOutter.htm ReportInner.htm; do
  cmp -s "$REPO_DIR/templates/$template" "$data/$template" || die "the data folder's entry did not put the sample $template there"
done
[[ ! -e "$data/diet.dat" ]] || die "the data folder's entry started the program, which made diet.dat"
# Made again by the program's entry next.
rm -r "$data"

# The Start menu opens the shortcut; the program comes up in the data folder with the samples.
wine "$GIRTH_SHELLINFO" open "$(windows_path "$shortcut")" || die "the shortcut cannot be opened"
focus_main
[[ -d "$data" ]] || die "no data folder in the Documents folder: $(ls "$documents" "$users/Documents")"
for template in ReportOutter.htm ReportInner.htm; do
  cmp -s "$REPO_DIR/templates/$template" "$data/$template" || die "$template is not the sample in $data"
done

add_entry_by_keyboard 79.5 33 91 99 54 39
tabs 3  # from Add: Update, Remove, Report
press space
wait_file "$data/Report.htm" 10 "Report wrote no Report.htm in the data folder"
# One plain line per entry after the page's <plaintext> heading line.
rows="$(tr -d '\r' <"$data/Report.htm" | sed -n '/^<plaintext id="entries">/,$p' | tail -n +2 | grep -c . || true)"
((rows == 1)) || die "the report has $rows rows, expected the one entry"
within_seconds grep -q 'Documents/Girthminder/Report.htm$' "$E2E_TMP/opened.log" ||
  die "the report was not handed to the browser: $(cat "$E2E_TMP/opened.log" 2>/dev/null)"
focus_main
press Escape
wait_window_gone Girthminder
today="$(date +%F)"
diet_file "$today|79.5|99|39|33|54|91" >"$E2E_TMP/one.dat"
within_seconds cmp -s "$E2E_TMP/one.dat" "$data/diet.dat"
expect_file "$E2E_TMP/one.dat" "$data/diet.dat" "the log saved by Escape in the data folder"

# Every file of the data folder with its bytes.
snapshot() { (cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

# The data folder's entry, with the log, the report and the templates there, replaces nothing.
program_ended
before="$(snapshot)"
open_data_folder "a folder in use"
[[ "$(snapshot)" == "$before" ]] || die "opening the data folder changed it"

# The single shortcut of earlier installers at the top of the Start menu goes when this one
# installs over them.
cp "$shortcut" "$menu/Girthminder.lnk"
install_silently "second install, over the first"
[[ "$(snapshot)" == "$before" ]] || die "installing again changed the data folder"
[[ "$(start_menu_entries)" == "$expected_entries" ]] ||
  die "the Start menu after installing over an earlier one: $(start_menu_entries)"

# A user's own template is never mixed with a sample: with one of them gone and the other
# changed, the next start puts nothing there.
rm "$data/ReportOutter.htm"
echo "<tr><td>mine</td></tr>" >"$data/ReportInner.htm"
wine "$GIRTH_SHELLINFO" open "$(windows_path "$shortcut")" || die "the shortcut cannot be opened again"
focus_main
add_entry_by_keyboard 80.1 33.5 92 100 54.5 39.5 Left  # yesterday
press Escape
wait_window_gone Girthminder
[[ ! -e "$data/ReportOutter.htm" ]] || die "a sample template was put beside the user's own"
[[ "$(cat "$data/ReportInner.htm")" == "<tr><td>mine</td></tr>" ]] || die "the user's template was changed"
yesterday="$(date -d yesterday +%F)"
diet_file "$today|79.5|99|39|33|54|91" "$yesterday|80.1|100|39.5|33.5|54.5|92" >"$E2E_TMP/two.dat"
within_seconds cmp -s "$E2E_TMP/two.dat" "$data/diet.dat"
expect_file "$E2E_TMP/two.dat" "$data/diet.dat" "the log after the second start"
compgen -G "$data/diet.dat.*.bak" >/dev/null || die "the second save left no backup: $(ls "$data")"

# Report in a folder without templates leaves them empty; empty templates hold nothing of the
# user's, so the next start puts the samples in their place.
: >"$data/ReportOutter.htm"
: >"$data/ReportInner.htm"
wine "$GIRTH_SHELLINFO" open "$(windows_path "$shortcut")" || die "the shortcut cannot be opened a third time"
focus_main
press Escape
wait_window_gone Girthminder
for template in ReportOutter.htm ReportInner.htm; do
  cmp -s "$REPO_DIR/templates/$template" "$data/$template" || die "the empty $template was not replaced by the sample"
done
program_ended

# The uninstaller as the list of programs runs it silently.
before="$(snapshot)"
quiet="$(wine reg query "$key" /v QuietUninstallString | sed -n 's/.*REG_SZ *//p')"
[[ -n "$quiet" ]] || die "the list of programs has no silent uninstall"
note "uninstalling: $quiet"
[[ "$quiet" =~ ^\"([^\"]+)\"\ (.*)$ ]] || die "the silent uninstall is not a quoted program and its switches: $quiet"
uninstaller="${BASH_REMATCH[1]}"
read -ra switches <<<"${BASH_REMATCH[2]}"
wine "$uninstaller" "${switches[@]}" || die "the uninstaller failed (status $?)"
# NSIS's uninstaller goes on in a copy of itself after the first one returns. The folder goes
# once every file the installer put there is gone, girthminder.com too.
deadline=$((SECONDS + 30))
while [[ -e "$program_dir" ]]; do
  ((SECONDS < deadline)) || die "the program's folder is still there after uninstalling: $(ls -R "$program_dir")"
  sleep 0.2
done
[[ -z "$(start_menu_entries)" ]] || die "the Start menu still has after uninstalling: $(start_menu_entries)"
wine reg query "$key" >/dev/null && die "the list of programs still has Girthminder"
grep -q Girthminder <<<"$(wine uninstaller --list)" && die "the list of programs still shows Girthminder"
[[ "$(snapshot)" == "$before" ]] || die "uninstalling changed the data folder: $(ls -la "$data")"
note "the data folder after uninstalling: $(find -H "$data" -mindepth 1 -maxdepth 1 ! -name '.*' -printf '%f\n' | sort | tr '\n' ' ')"
