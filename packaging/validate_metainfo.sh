#!/bin/sh
# appstreamcli validate (or validate-tree, with --tree) without the network.
# AppStream 1.0 asks for a home page, which Tolvane does not have: a
# missing one is the one error or warning let through, and said so.
#
#   packaging/validate_metainfo.sh [--tree] PATH
set -u
command=validate
if [ "${1:-}" = --tree ]; then
  command=validate-tree
  shift
fi
[ $# -eq 1 ] || {
  echo "usage: $0 [--tree] PATH" >&2
  exit 2
}
output=$(appstreamcli "$command" --no-net --no-color "$1" 2>&1)
status=$?
printf '%s\n' "$output"
[ "$status" -ne 0 ] || exit 0
# Errors and warnings read "E: COMPONENT[:LINE]: TAG ...", indented under
# their file by validate-tree.
faults=$(printf '%s\n' "$output" | sed -n 's/^ *[EW]: [^ ]* \([^ ]*\).*/\1/p')
if [ "$faults" = url-homepage-missing ]; then
  echo "validate_metainfo: accepted: the only fault is the missing home page"
  exit 0
fi
exit "$status"
