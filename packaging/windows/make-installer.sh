#!/usr/bin/env bash
# Makes the Windows installer (girthminder.nsi) from a built program, its console companion and
# its launcher: the files are stripped and gathered in one folder, text files with CR LF, then
# makensis packs them.
# Called by scripts/build-windows for the release and by the build for its installer test.
#
#   make-installer.sh SETUP.exe VERSION ICON.ico GIRTHMINDER.exe GIRTHMINDER.com GIRTHMINDER-START.exe
set -euo pipefail
[ $# -eq 6 ] ||
  { echo "usage: $0 SETUP.exe VERSION ICON.ico GIRTHMINDER.exe GIRTHMINDER.com GIRTHMINDER-START.exe" >&2 && exit 2; }
setup="$1" version="$2" icon="$3" program="$4" console="$5" launcher="$6"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
command -v makensis >/dev/null || { echo "makensis is missing (apt-get install nsis)" >&2 && exit 1; }

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
x86_64-w64-mingw32-strip -o "$stage/girthminder.exe" "$program"
x86_64-w64-mingw32-strip -o "$stage/girthminder.com" "$console"
x86_64-w64-mingw32-strip -o "$stage/girthminder-start.exe" "$launcher"
cp "$here/templates/ReportOutter.htm" "$here/templates/ReportInner.htm" "$here/docs/manual.htm" "$stage/"
sed 's/\r*$/\r/' "$here/packaging/windows/README.txt" >"$stage/README.txt"
sed 's/\r*$/\r/' "$here/LICENSE" >"$stage/LICENSE.txt"

# Windows wants four numbers in a version resource: 1.0 is 1.0.0.0.
version4="$version"
while [ "$(tr -cd . <<<"$version4" | wc -c)" -lt 3 ]; do version4="$version4.0"; done
mkdir -p "$(dirname "$setup")"
makensis -V2 -DVERSION="$version" -DVERSION4="$version4" -DSTAGE="$stage" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
  -DICON="$icon" -DOUTFILE="$(realpath -m "$setup")" "$here/packaging/windows/girthminder.nsi"
