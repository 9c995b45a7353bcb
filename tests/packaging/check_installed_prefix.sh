#!/bin/sh
# Installs the build into a scratch prefix and uses it as a stranger would:
# a CMake project with find_package(GauntTables) (C++, C and, where built,
# Fortran), plain compiler calls with pkg-config, each installed header on
# its own, the Python module under the prefix (where built), and the
# installed program writing the tables the downstream programs then read.
#
#   check_installed_prefix.sh CMAKE BUILD_DIR CXX DOWNSTREAM_SOURCE SOURCE_DIR LIBDIR INCLUDEDIR [PYTHON]
set -eu
cmake=$1 build=$2 cxx=$3 downstream=$4 source=$5 libdir=$6 includedir=$7 python=${8:-}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.out"
# A prefix the dynamic loader does not search: the install says how to run
# programs linked against the library (and runs no ldconfig).
grep -qF "The dynamic loader does not search $prefix/$libdir: link programs with -Wl,-rpath,$prefix/$libdir" \
  "$scratch/install.out" || { cat "$scratch/install.out" >&2; echo "FAIL: the install does not say how to find the library" >&2; exit 1; }

# Nothing installed may point back into the source or build folder.
if grep -rIl -e "$source" -e "$build" "$prefix"; then
  echo "FAIL: the installed files above name the source or build folder" >&2
  exit 1
fi

# Tables for the downstream program, written by the installed program.
mkdir "$scratch/tables"
"$prefix/bin/gaunt-tables" all 7 --dir "$scratch/tables" >/dev/null

echo "== CMake: find_package(GauntTables)"
"$cmake" -S "$downstream" -B "$scratch/cmake-user" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >/dev/null
"$cmake" --build "$scratch/cmake-user" >/dev/null
"$scratch/cmake-user/use_gaunt_tables" "$scratch/tables"
"$scratch/cmake-user/use_capi" "$scratch/tables"
if [ -e "$prefix/$includedir/gaunt_tables/gaunt_tables.f90" ]; then
  [ -x "$scratch/cmake-user/use_fortran" ] || { echo "FAIL: GauntTables::fortran was not usable" >&2; exit 1; }
  "$scratch/cmake-user/use_fortran" "$scratch/tables"
fi

echo "== pkg-config gaunt-tables (the C library) and gaunt-tables-cxx (the C++ libraries)"
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
release=$(sed -n 's/^#define GAUNT_TABLES_VERSION "\(.*\)"/\1/p' "$prefix/$includedir/gaunt_tables/gaunt_tables_version.h")
test "$(pkg-config --modversion gaunt-tables)" = "$release"
test "$(pkg-config --modversion gaunt-tables-cxx)" = "$release"
# A C user links the shared library and nothing else, also when asking for a
# static link line: no archive is promised that is not installed.
for static in "" --static; do
  libs=$(pkg-config $static --libs gaunt-tables)
  # shellcheck disable=SC2086
  set -- $libs
  [ $# -eq 2 ] && [ "$2" = -lgaunt_tables ] && [ "${1#-L}" != "$1" ] \
    && [ "$(cd "${1#-L}" && pwd -P)" = "$(cd "$prefix/$libdir" && pwd -P)" ] \
    || { echo "FAIL: pkg-config $static --libs gaunt-tables is more than the C library: $libs" >&2; exit 1; }
done
# Every archive gaunt-tables-cxx names is installed.
for flag in $(pkg-config --libs-only-l gaunt-tables-cxx); do
  name=${flag#-l}
  case $name in gaunt_*) [ -f "$prefix/$libdir/lib$name.a" ] \
    || { echo "FAIL: gaunt-tables-cxx names lib$name.a, which is not installed" >&2; exit 1; } ;; esac
done
# shellcheck disable=SC2046  # the flags are meant to split into words
"$cxx" -std=c++20 "$downstream/use_gaunt_tables.cpp" -o "$scratch/pkg-config-user" \
  $(pkg-config --cflags --libs gaunt-tables-cxx)
"$scratch/pkg-config-user" "$scratch/tables"
# shellcheck disable=SC2046
"${CC:-cc}" -std=c99 -Wall -Werror "$downstream/use_capi.c" -o "$scratch/pkg-config-c-user" $(pkg-config --cflags --libs gaunt-tables)
LD_LIBRARY_PATH="$prefix/$libdir" "$scratch/pkg-config-c-user" "$scratch/tables"

if [ -n "$python" ]; then
  echo "== the Python module under the prefix"
  # Where the system's python3 looks under a prefix other than /usr.
  site=$("$python" -c 'import sysconfig as s; p = s.get_path("platlib", "posix_local" if "posix_local" in s.get_scheme_names() else "posix_prefix", vars={"base": "/P", "platbase": "/P"}); print(p.replace("/P/local/", "").replace("/P/", ""))')
  set -- "$prefix/$site"/gaunt_tables*.so
  [ -f "$1" ] || { echo "FAIL: no Python module in $prefix/$site" >&2; exit 1; }
  # It calls the installed C library, found relative to its own folder.
  readelf -d "$1" >"$scratch/module.dynamic"
  grep -q 'NEEDED.*\[libgaunt_tables\.so\.1\]' "$scratch/module.dynamic" \
    || { echo "FAIL: the Python module does not call libgaunt_tables.so.1" >&2; exit 1; }
  grep -q 'R.*PATH.*\[\$ORIGIN/[./]*\]' "$scratch/module.dynamic" \
    || { grep PATH "$scratch/module.dynamic" >&2; echo "FAIL: the Python module does not find the library beside the prefix" >&2; exit 1; }
  PYTHONPATH="$prefix/$site" "$python" -c "
import sys, gaunt_tables as gt
with gt.Tables(sys.argv[1], 7) as tables:
    assert tables[1, 5, -2, 7, 8] == gt.coefficient(1, 5, -2, 7, 8, exact=False)
print('gaunt_tables', gt.__version__, 'from', gt.__file__)
" "$scratch/tables"
fi

echo "== every installed header compiles on its own"
for header in "$prefix/$includedir"/gaunt_tables/*.h "$prefix/$includedir"/gaunt/*/*.h \
              "$prefix/$includedir"/gaunt_tables_reader.hpp; do
  name=${header#"$prefix/$includedir/"}
  # shellcheck disable=SC2046
  printf '#include <%s>\n' "$name" | "$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -x c++ - \
    $(pkg-config --cflags gaunt-tables-cxx) || { echo "FAIL: $name does not compile on its own" >&2; exit 1; }
done
echo "== the installed C example, linked as the README says for any prefix"
cc -o "$scratch/example" "$prefix/share/doc/gaunt-tables/examples/c/coefficient_and_lookup.c" \
  $(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs gaunt-tables) -Wl,-rpath,"$prefix/$libdir"
"$scratch/example" "$scratch/tables-5" | grep -q '^from the table = -2.564102564102564102' \
  || { echo "FAIL: the installed C example does not run with -Wl,-rpath" >&2; exit 1; }

echo "installed prefix usable"
