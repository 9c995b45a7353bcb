#!/bin/sh
# Checks that gaunt-tables' manual page carries the help of every command the
# program lists: each command's usage lines and each of its options, as the
# program prints them today, and the release that --version names.
#
#   check_manual_page.sh PROGRAM PAGE
set -eu
program=$1 page=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The page as a reader sees it, without bold or underlining, spaces squeezed.
groff -man -Tascii -P-c -P-b -P-o -P-u "$page" 2>/dev/null | tr -s ' ' >"$scratch/page.txt"
[ -s "$scratch/page.txt" ] || fail "$page renders to nothing"

# The commands as the overview lists them, one word each.
"$program" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' >"$scratch/commands"
[ -s "$scratch/commands" ] || fail "'$program --help' lists no commands"

grep -q '^COMMANDS$' "$scratch/page.txt" || fail "the page has no section COMMANDS"
while read -r command; do
  "$program" "$command" --help >"$scratch/help"
  # Usage: the first line and the forms continued under it.
  sed -n -e '1s/^Usage: *//p' -e '2,/^$/s/^  *\(gaunt-tables .*\)/\1/p' "$scratch/help" | tr -s ' ' >"$scratch/usage"
  [ -s "$scratch/usage" ] || fail "'$command --help' has no usage line"
  while read -r usage; do
    grep -qxF " $usage" "$scratch/page.txt" || fail "the page lacks the usage line of $command: $usage"
  done <"$scratch/usage"
  # Options: every entry of the command's "Options:" list, as its own line.
  sed -n '/^Options:$/,/^$/s/^  \(-[^ ]*\( [^ ][^ ]*\)*\)  .*/\1/p' "$scratch/help" >"$scratch/options"
  [ -s "$scratch/options" ] || fail "'$command --help' lists no options"
  # The command's subsection: from its heading to the next heading of a command.
  awk -v c="$command" 'NR == FNR { heading[" " $0] = 1; next }
                       $0 == " " c { on = 1; next } on && ($0 in heading) { exit } on' \
    "$scratch/commands" "$scratch/page.txt" >"$scratch/subsection"
  [ -s "$scratch/subsection" ] || fail "the page has no subsection $command"
  while read -r option; do
    grep -qx " $option" "$scratch/subsection" || fail "the subsection $command lacks the option $option"
  done <"$scratch/options"
done <"$scratch/commands"

# The footer names the release that --version prints.
release=$("$program" --version | sed -n '1s/^gaunt-tables //p')
[ -n "$release" ] || fail "'$program --version' names no release"
tail -n 3 "$scratch/page.txt" | grep -qF "gaunt-tables $release" || fail "the page's footer does not name release $release"
echo "manual page ok: $(tr '\n' ' ' <"$scratch/commands")"
