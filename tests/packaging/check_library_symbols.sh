#!/bin/sh
# Every symbol the C++ libraries define for the linker lies in namespace
# gaunt (with its vtables, type information and guard variables), so that a
# user's own names, whatever they are, never meet ours at link time.
#
#   check_library_symbols.sh NM LIBRARY...
set -eu
nm=$1
shift
status=0
for library in "$@"; do
  # Defined, externally visible symbols by their mangled names: ours start
  # with the namespace gaunt (after any vtable, type information, guard or
  # local-static prefix); the standard library's template instances and the
  # unwinder's references (DW.ref.*) are not names of ours.
  stray=$("$nm" --defined-only "$library" | awk '$2 ~ /^[A-Z]$/ { print $3 }' |
    grep -v -E '^(DW\.ref\.|_Z[A-Z]*N?K?(5gaunt|St|S[absiod]|9__gnu_cxx|10__gmp_expr))' || true)
  if [ -n "$stray" ]; then
    echo "FAIL: $library defines names outside namespace gaunt:" >&2
    if command -v c++filt >/dev/null; then echo "$stray" | c++filt >&2; else echo "$stray" >&2; fi
    status=1
  fi
done
exit $status
