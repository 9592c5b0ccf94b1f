# shellcheck shell=bash
# quietly COMMAND...: runs a command (a build, most often) with its output held back, shows
# that output on the error output only when the command fails, and returns its status.
# Sourced by the scripts that build before they run something.

quietly() {
  local log status=0
  log="$(mktemp "${TMPDIR:-/tmp}/girthminder-quiet.XXXXXX")"
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "failed with status $status: $*" >&2
  fi
  rm -f "$log"
  return "$status"
}
