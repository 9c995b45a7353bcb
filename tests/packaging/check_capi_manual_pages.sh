#!/bin/sh
# Checks the C API's reference pages (section 3, made from the header's
# comments): every function the shared library exports has a page, or a .so
# link to the page that describes it with others; the overview
# gaunt_tables(3) lists every function; each page renders without a groff
# warning, its declaration in SYNOPSIS as the header has it.
#
#   check_capi_manual_pages.sh NM LIBRARY HEADER MAN_DIR
# MAN_DIR is the folder holding man3/.
set -eu
nm=$1 library=$2 header=$3 man=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

functions=$("$nm" -D --defined-only "$library" | awk '$2 == "T" && $3 ~ /^gaunt_/ { print $3 }' | sed 's/@.*//' | sort -u)
[ -n "$functions" ] || fail "$library exports no gaunt_* function"
[ -f "$man/man3/gaunt_tables.3" ] || fail "no overview page gaunt_tables.3"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# render PAGE: the page as a reader sees it, on wide lines without
# hyphenation, into $scratch/page; groff's warnings fail.
render() {
  groff -man -ww -rLL=250n -rHY=0 -Tascii -P-c -P-b -P-o -P-u "$1" 2>"$scratch/warnings" | tr -s ' ' >"$scratch/page"
  [ ! -s "$scratch/warnings" ] || { cat "$scratch/warnings" >&2; fail "$1 renders with warnings"; }
}
cd "$man"
render man3/gaunt_tables.3
mv "$scratch/page" "$scratch/overview"
for function in $functions; do
  page=man3/$function.3
  [ -f "$page" ] || fail "$function has no manual page"
  if head -n 1 "$page" | grep -q '^\.so '; then
    target=$(sed -n '1s/^\.so //p' "$page")
    [ -f "$target" ] || fail "$page links to $target, which is missing"
  fi
  render "$page"
  sed -n '/^NAME$/,/^SYNOPSIS$/p' "$scratch/page" | grep -q "$function" || fail "$page does not name $function"
  # The declaration as the header has it, spaces squeezed.
  declaration=$(tr '\n' ' ' <"$header" | tr -s ' ' | grep -o "GAUNT_API [^;]* $function([^;]*;" | sed 's/^GAUNT_API //')
  [ -n "$declaration" ] || fail "$header does not declare $function"
  grep -qxF " $declaration" "$scratch/page" || fail "$page does not declare $function as the header: $declaration"
  grep -qx " *$function(3)" "$scratch/overview" || fail "gaunt_tables(3) does not list $function"
done
echo "manual pages of $(echo "$functions" | wc -l) functions"
