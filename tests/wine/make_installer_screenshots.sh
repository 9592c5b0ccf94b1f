#!/usr/bin/env bash
# The pictures of the installer and the uninstaller under Wine, page by page, into
# docs/screenshots: a run as a person clicks through it, by keyboard, in a fresh prefix.
#
#   bash tests/wine/make_installer_screenshots.sh build/dist/girthminder-1.0-windows-x86_64-setup.exe
#
# Environment: GIRTH_WINE64 (wine64), as for the Wine e2e tests.
setup="$(realpath -e "$1")" || { echo "no installer at $1" >&2 && exit 1; }
E2E_PLATFORM_LIB="$(cd "$(dirname "$0")" && pwd)/wine_e2e.sh"
export E2E_PLATFORM_LIB E2E_WINDOWS_BY_TITLE=1  # the installer's windows are found by title
prefix_dir="$(mktemp -d "${TMPDIR:-/tmp}/girth-setup-shots.XXXXXX")"
export GIRTH_WINE_PREFIX="$prefix_dir/prefix"
source "$(dirname "$0")/../e2e/lib.sh" "$GIRTH_WINE64"
trap 'rc=$?; "$WINESERVER" -k 2>/dev/null; "$WINESERVER" -w 2>/dev/null; rm -rf "$prefix_dir"; (exit $rc); wine_cleanup' EXIT
out="$REPO_DIR/docs/screenshots"
version="$(basename "$setup" | sed -n 's/^girthminder-\([0-9.]*\)-.*/\1/p')"

page() {  # page TITLE NAME: the window whose title starts with TITLE, as it stands, into NAME.png
  local id="" deadline=$((SECONDS + 20))
  sleep 1.5  # the page drawn
  until id="$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1)" && [[ -n "$id" ]]; do
    ((SECONDS < deadline)) || die "no window titled '$1...' within 20 s"
    sleep 0.2
  done
  import -window "$id" "$out/$2.png" || die "no screenshot of $2"
  note "$out/$2.png: $(xdotool getwindowname "$id")"
  focus_window "$id"
}

fake_opener 0
"$GIRTH_WINE64" "$setup" </dev/null >/dev/null 2>&1 &
page "Girthminder $version Setup" windows-installer-welcome
press Return
page "Girthminder $version Setup" windows-installer-licence
press Return  # I Agree
sleep 3       # the files
page "Girthminder $version Setup" windows-installer-finish
press Return  # Finish, with "Start Girthminder" ticked
focus_main  # the program, started by the last page
press Escape
wait_window_gone Girthminder

users="$("$GIRTH_WINE64" winepath -u "$("$GIRTH_WINE64" cmd /c echo %USERPROFILE% | tr -d '\r')" | tr -d '\r')"
"$GIRTH_WINE64" "$users/AppData/Local/Programs/Girthminder/Uninstall.exe" </dev/null >/dev/null 2>&1 &
page "Girthminder $version Uninstall" windows-uninstaller-confirm
press Return  # Uninstall
sleep 3
page "Girthminder $version Uninstall" windows-uninstaller-done
press Return  # Close
wait_window_gone "Girthminder $version Uninstall"
