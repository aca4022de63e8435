# Tells a failed download that failed for want of a network from other
# failures, in the words a user looks for.
#
#   source scripts/offline.sh
#   say_if_no_network WHAT LOG...
#
# Prints "no network: WHAT needs the network the first time" to standard
# error when one of the LOG files (apt's, curl's or npm's output) shows that
# no host could be resolved or reached.
say_if_no_network() {
  local what=$1
  shift
  if grep -qsiE 'Temporary failure resolving|Could not resolve|Name or service not known|Network is unreachable|No route to host|Could not connect to|Failed to connect to|EAI_AGAIN|ENOTFOUND|ENETUNREACH' "$@"; then
    echo "no network: $what needs the network the first time (later builds do without)" >&2
  fi
}
