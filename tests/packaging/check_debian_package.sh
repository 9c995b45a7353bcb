#!/bin/sh
# Builds the Debian package of this build folder and checks it without
# touching the machine's own package database: its file list, its declared
# dependencies, and an install, run and removal inside a throwaway root.
#
#   check_debian_package.sh CPACK BUILD_DIR WINDOWS(ON|OFF) [PYTHON]
set -eu
cpack=$1 build=$2 windows=$3 python=${4:-}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
set -- "$scratch"/out/gaunt-tables_*.deb
[ -f "$1" ] || fail "no gaunt-tables_*.deb in $scratch/out"
deb=$1
echo "package: ${deb##*/}"

echo "== contents"
dpkg-deb -c "$deb" | awk '{ print ($(NF-1) == "->") ? $(NF-2) : $NF }' | sed 's|^\./|/|' >"$scratch/contents"
expected="/usr/bin/gaunt-tables
/usr/share/man/man1/gaunt-tables.1
/usr/share/doc/gaunt-tables/LICENSE
/usr/include/gaunt_tables_reader.hpp
/usr/include/gaunt/kernel/Gaunt_recursive.h
/usr/include/gaunt/exact/exact_gaunt.h
/usr/include/gaunt/evaluator/correctly_rounded.h
/usr/include/gaunt/platform/exception.h
/usr/lib/libgaunt_kernel.a
/usr/lib/libgaunt_exact.a
/usr/lib/libgaunt_platform.a
/usr/lib/cmake/GauntTables/GauntTablesConfig.cmake
/usr/lib/cmake/GauntTables/GauntTablesConfigVersion.cmake
/usr/lib/cmake/GauntTables/GauntTablesTargets.cmake
/usr/lib/pkgconfig/gaunt-tables.pc
/usr/include/gaunt_tables/gaunt_tables.h
/usr/lib/libgaunt_tables.so.1
/usr/lib/libgaunt_tables.so"
if [ -f "$build/fortran/gaunt_tables.mod" ]; then
  expected="$expected
/usr/include/gaunt_tables/gaunt_tables.f90"
fi
if [ "$windows" = ON ]; then
  for program in Vorlane Tessaly; do
    id=org.vorlanetessaly.$program
    expected="$expected
/usr/bin/$program
/usr/share/man/man1/$program.1
/usr/share/applications/$id.desktop
/usr/share/metainfo/$id.metainfo.xml
/usr/share/icons/hicolor/scalable/apps/$id.svg"
  done
fi
echo "$expected" | while read -r path; do
  grep -qx "$path" "$scratch/contents" || fail "the package lacks $path"
done
# Nothing outside /usr, nothing from the build folder.
grep -v -e '^/$' -e '^/usr/' -e '^/usr$' "$scratch/contents" && fail "the package installs outside /usr"
grep -q -e '_CPack_Packages' -e "$build" "$scratch/contents" && fail "the package holds build-folder paths"

echo "== dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libgmp10; do
  echo "$depends" | grep -q "$library" || fail "Depends does not name $library"
done
if [ "$windows" = ON ]; then
  echo "$depends" | grep -q libqt6widgets6 || fail "Depends does not name libqt6widgets6"
fi
echo "$depends" | grep -q -- '-dev' && fail "Depends names a development package"

echo "== install, run and remove in a throwaway root"
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
# The package holds a shared library, so its maintainer scripts run
# ldconfig. The throwaway root has no shell to run them in: they run outside
# it, against a stand-in ldconfig that only notes the call.
mkdir "$scratch/bin"
printf '#!/bin/sh\necho "ldconfig $*" >>"%s/ldconfig.calls"\n' "$scratch" >"$scratch/bin/ldconfig"
chmod +x "$scratch/bin/ldconfig"
PATH="$scratch/bin:$PATH"
: >"$scratch/ldconfig.calls"
: >"$root/var/lib/dpkg/status"
# The throwaway root has no packages, so the run-time libraries are taken
# from the machine: only the dependency check is waived.
dpkg --root="$root" --log="$scratch/dpkg.log" --force-depends --force-script-chrootless -i "$deb" >"$scratch/dpkg.out" 2>&1 \
  || { cat "$scratch/dpkg.out" >&2; fail "dpkg -i failed"; }
dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}\n' gaunt-tables | grep -qx 'install ok installed' \
  || fail "dpkg does not list gaunt-tables as installed"
if [ "$windows" = ON ]; then
  # Each desktop entry starts an installed program, shows an installed icon
  # and is the launchable of one metainfo file.
  for entry in "$root"/usr/share/applications/*.desktop; do
    name=${entry##*/}
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -x "$root/usr/bin/$program" ] || fail "$name starts $program, which is not installed"
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$name shows icon $icon, which is not installed"
    grep -q "<launchable type=\"desktop-id\">$name</launchable>" "$root"/usr/share/metainfo/*.metainfo.xml \
      || fail "no metainfo file launches $name"
  done
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$root" >"$scratch/appstream.out" 2>&1 \
      || { cat "$scratch/appstream.out" >&2; fail "the installed AppStream metadata does not validate"; }
  fi
fi
"$root/usr/bin/gaunt-tables" coefficient 0 1 0 1 0 | grep -q 'a(0,1,0,1,0) = 3.3333333333E-001' \
  || fail "the installed gaunt-tables does not compute a(0,1,0,1,0) = 1/3"
# The installed program names the package's release as its own.
release=$(dpkg-deb -f "$deb" Version)
"$root/usr/bin/gaunt-tables" --version >"$scratch/version" || fail "the installed gaunt-tables --version failed"
head -n 1 "$scratch/version" | grep -qx "gaunt-tables $release" \
  || fail "the installed gaunt-tables --version prints '$(head -n 1 "$scratch/version")', not release $release"
if [ -n "$python" ]; then
  # Debian's place for the system interpreter's packages.
  set -- "$root"/usr/lib/python3/dist-packages/gaunt_tables*.so
  [ -f "$1" ] || fail "the package lacks the Python module in /usr/lib/python3/dist-packages"
  PYTHONPATH="$root/usr/lib/python3/dist-packages" "$python" -c \
    'import gaunt_tables as gt, numpy as np; assert gt.coefficient(0, 1, 0, 1, 0) == np.longdouble(1) / 3' \
    || fail "the installed Python module does not compute a(0,1,0,1,0) = 1/3"
  # The C library, called as any language's foreign-function interface does.
  "$python" -c '
import ctypes, sys
library = ctypes.CDLL(sys.argv[1])
value = ctypes.c_longdouble()
status = library.gaunt_coefficient(0, 1, 0, 1, 2, 0, ctypes.byref(value))
assert status == 0 and abs(value.value - 2 / 3) < 1e-15, (status, value.value)
' "$root/usr/lib/libgaunt_tables.so.1" || fail "the installed C library does not compute a(0,1,0,1,2) = 2/3"
fi
[ "$(wc -l <"$scratch/ldconfig.calls")" -eq 1 ] || fail "installing did not run ldconfig once"
dpkg --root="$root" --log="$scratch/dpkg.log" --force-script-chrootless -r gaunt-tables >"$scratch/dpkg.out" 2>&1 \
  || { cat "$scratch/dpkg.out" >&2; fail "dpkg -r failed"; }
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o ! -type d -print)
[ -z "$left" ] || fail "dpkg -r left files behind: $left"
echo "package ok"
