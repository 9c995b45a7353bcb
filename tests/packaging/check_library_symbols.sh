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
  # Defined, externally visible symbols, demangled; the C++ runtime's own
  # (from templates of the standard library instantiated here) are weak and
  # named std::, __gnu_cxx:: or the like.
  stray=$("$nm" -C --defined-only "$library" | awk '$2 ~ /^[A-Z]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
    grep -v -E '^((vtable|typeinfo|typeinfo name|VTT|construction vtable|guard variable|TLS init function|TLS wrapper function|transaction clone|non-virtual thunk|virtual thunk|covariant return thunk) for )*(gaunt::|std::|__gnu_cxx::|operator (new|delete))' |
    grep -v -E '^(__gmp|__cxa|__gxx|_GLOBAL_)' || true)
  if [ -n "$stray" ]; then
    echo "FAIL: $library defines names outside namespace gaunt:" >&2
    echo "$stray" >&2
    status=1
  fi
done
exit $status
