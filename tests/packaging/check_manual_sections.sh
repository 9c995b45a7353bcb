#!/bin/sh
# Checks that each manual page of a program has the sections a reader looks
# for (NAME, SYNOPSIS, DESCRIPTION, EXIT STATUS, EXAMPLES, SEE ALSO; a file
# format's page NAME, DESCRIPTION, EXAMPLES, SEE ALSO), in that order, and
# that every usage form the program prints stands in its
# SYNOPSIS, not in the text beneath it.
#
#   check_manual_sections.sh PAGE PROGRAM_OR_- [PAGE PROGRAM_OR_-]...
# With PROGRAM, its --help's usage lines ("Usage: ..." and the lines
# indented under it, "or: ..." among them) are the forms; with - the page is checked for its sections only.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

while [ $# -ge 2 ]; do
  page=$1 program=$2
  shift 2
  name=$(basename "$page")
  # Wide lines and no hyphenation, so that each form stays on one line.
  groff -man -rLL=250n -rHY=0 -Tascii -P-c -P-b -P-o -P-u "$page" 2>/dev/null | tr -s ' ' >"$scratch/page.txt"
  [ -s "$scratch/page.txt" ] || fail "$name renders to nothing"
  # The section headings, in their order.
  grep -E '^[A-Z][A-Z ]+$' "$scratch/page.txt" >"$scratch/sections"
  # A program's page (section 1) tells how it ends; a file format's has no
  # synopsis and no exit status.
  case $name in
    *.1) expected="NAME|SYNOPSIS|DESCRIPTION|EXIT STATUS|EXAMPLES|SEE ALSO" ;;
    *) expected="NAME|DESCRIPTION|EXAMPLES|SEE ALSO" ;;
  esac
  order=$(grep -x -e NAME -e SYNOPSIS -e DESCRIPTION -e "EXIT STATUS" -e EXAMPLES -e "SEE ALSO" "$scratch/sections" \
          | paste -sd '|')
  [ "$order" = "$expected" ] || fail "$name has the sections $order, not $expected"

  [ "$program" = - ] && continue
  sed -n '/^SYNOPSIS$/,/^[A-Z]/p' "$scratch/page.txt" | sed '1d;$d' >"$scratch/synopsis"
  sed -n '/^DESCRIPTION$/,$p' "$scratch/page.txt" >"$scratch/below"
  "$program" --help | sed -n -e '1s/^Usage: *//p' -e '2,/^$/s/^ \{1,\}\(or: *\)\{0,1\}//p' | tr -s ' ' >"$scratch/forms"
  [ -s "$scratch/forms" ] || fail "'$program --help' has no usage line"
  while read -r form; do
    grep -qxF " $form" "$scratch/synopsis" || fail "$name's SYNOPSIS lacks the form: $form"
    grep -qF -- "$form" "$scratch/below" && fail "$name shows the usage form '$form' below its SYNOPSIS"
  done <"$scratch/forms"
done
[ $# -eq 0 ] || fail "usage: $0 PAGE PROGRAM_OR_- ..."
echo "manual pages have their sections"
