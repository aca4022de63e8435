# Steps that download or install run again only when what they are made
# from has changed: fetched once, then taken from where they were put.
#
#   source scripts/cached.sh
#   cached_step STAMP INPUT... -- COMMAND...
#
# Runs COMMAND unless STAMP holds the SHA-256 of the command line and of the
# INPUT files' contents, which it writes after each successful run. Keep
# STAMP inside what COMMAND makes (node_modules/...), so that removing the
# result runs the step again.
cached_step() {
  local stamp=$1 inputs=() hash
  shift
  while (($#)) && [[ $1 != -- ]]; do
    inputs+=("$1")
    shift
  done
  shift
  hash=$({ printf '%s\0' "$@"; cat "${inputs[@]}"; } | sha256sum | cut -d' ' -f1)
  if [[ -f $stamp && $(<"$stamp") == "$hash" ]]; then return 0; fi
  rm -f "$stamp"
  "$@" || return
  mkdir -p "$(dirname "$stamp")"
  printf '%s\n' "$hash" >"$stamp"
}
