#!/usr/bin/env bash
# The bash completion of girthminder, sourced into this shell and called as bash calls it when
# Tab is pressed at the end of a line: a table of lines and the exact words it must offer, in a
# folder with a directory, a file and a file whose name holds a blank.
#
# Usage: bash_completion.sh COMPLETION_FILE
set -u -o pipefail

[[ $# -eq 1 ]] || { echo "usage: $0 COMPLETION_FILE" >&2; exit 2; }
file="$(realpath -e "$1")" || { echo "FAIL: no completion file $1" >&2; exit 1; }
# shellcheck source=../../packaging/bash-completion/girthminder
source "$file" || { echo "FAIL: bash cannot source $file" >&2; exit 1; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/girth-completion.XXXXXX")" || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/logs"
touch "$tmp/notes.csv" "$tmp/old notes.csv"
cd "$tmp" || exit 1

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

# The function `complete` names for a command, or nothing.
function_for() { complete -p "$1" 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p'; }

# offers LINE [WORD...]: Tab at the end of LINE offers exactly the WORDs. The line is split as
# bash splits it: at blanks, with "=" a word of its own, and an empty word after a final blank.
offers() {
  local line="$1" piece function
  shift
  local -a words=() pieces=()
  read -r -a pieces <<<"$line"
  for piece in "${pieces[@]}"; do
    while [[ $piece == *=* ]]; do
      [[ -n ${piece%%=*} ]] && words+=("${piece%%=*}")
      words+=("=")
      piece="${piece#*=}"
    done
    [[ -n $piece ]] && words+=("$piece")
  done
  [[ $line == *" " ]] && words+=("")
  function="$(function_for "${words[0]}")"
  if [[ -z $function ]]; then
    fail "'$line': no completion is registered for ${words[0]}"
    return
  fi
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE="$line"
  COMP_POINT=${#line}
  COMPREPLY=()
  "$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
  local got want
  got="$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort)"
  want="$(printf '%s\n' "$@" | sed '/^$/d' | sort)"
  [[ "$got" == "$want" ]] || fail "'$line<Tab>' offers [${got//$'\n'/, }], not [${want//$'\n'/, }]"
}

# The commands, and the options of the whole line.
offers "girthminder " add export import report
offers "girthminder ex" export
offers "girthminder --" --folder --help --version
offers "girthminder frobnicate "
# --folder takes a directory, written either way, and its value is not the command.
offers "girthminder --folder " logs
offers "girthminder --folder=" logs
offers "girthminder --folder=l" logs
offers "girthminder --folder logs ex" export
offers "girthminder --folder=logs ex" export
offers "girthminder add --folder " logs
# add: its options, each once; a date or a measurement is the user's own.
offers "girthminder add --w" --waist --weight
offers "girthminder add " --date --weight --chest --neck --arm --leg --waist --replace --force --folder --help --version
offers "girthminder add --weight 82.5 --w" --waist
offers "girthminder add --weight=82.5 --w" --waist
offers "girthminder add --date "
offers "girthminder add --date="
offers "girthminder add --waist "
offers "girthminder add --date 2026-12-01 --replace --r"
# report
offers "girthminder report --" --open --folder --help --version
# export: one FILE, and --csv or --json, not both.
offers "girthminder export " logs notes.csv "old notes.csv"
offers "girthminder export --json o" "old notes.csv"
offers "girthminder export --csv --" --folder --help --version
offers "girthminder export out.csv "
offers "girthminder export out.csv --j" --json
offers "girthminder export - --j" --json
# import: one FILE (or - for the standard input) and its options.
offers "girthminder import " logs notes.csv "old notes.csv"
offers "girthminder import --d" --dry-run
offers "girthminder import - --" --dry-run --replace --force --folder --help --version
offers "girthminder import notes.csv n"
# The menu's command passes its words on, and completes the same.
offers "girthminder-desktop ex" export
offers "girthminder-desktop export --j" --json

[[ $failed -eq 0 ]] || { echo "bash completion: wrong words on $failed of the lines above" >&2; exit 1; }
echo "bash completion: every line offered what it should"
