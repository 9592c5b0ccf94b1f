#!/usr/bin/env bash
# The installed program's Help button and F1 open the manual installed with it
# (PREFIX/share/girthminder/manual.htm), not the web address, through the desktop opener.
#
# Usage: installed_help.sh PREFIX   (the folder holding the installed bin/ and share/)
prefix="$(realpath -e "${1:-}")" || { echo "usage: $0 PREFIX" >&2; exit 2; }
source "$(dirname "$0")/../e2e/lib.sh" "$prefix/bin/girthminder"
manual="$prefix/share/girthminder/manual.htm"
[[ -f "$manual" ]] || die "no installed manual $manual"

fake_opener 0
opened="$E2E_TMP/opened.log"
start_app
tabs 14  # Select, six edits, Clear, the list, Add, Update, Remove, Report, Help
press space
wait_file "$opened" 10 "Help (14 Tabs from the date edit, then space) called no desktop opener"
press F1
deadline=$((SECONDS + 10))
until [[ "$(wc -l <"$opened")" -ge 2 ]]; do
  ((SECONDS < deadline)) || die "F1 called no desktop opener"
  sleep 0.05
done
mapfile -t calls <"$opened"
for i in 0 1; do
  [[ "${calls[i]}" == "$manual" || "${calls[i]}" == "file://$manual" ]] ||
    die "call $((i + 1)) (Help, then F1) opened '${calls[i]}', expected $manual"
done
press Escape
expect_clean_exit "Escape after Help"
