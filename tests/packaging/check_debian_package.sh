#!/bin/sh
# Builds the Debian package of this build folder and checks it without
# touching the machine's own package database: its file list, its declared
# dependencies, and an install, run and removal inside a throwaway root.
#
#   check_debian_package.sh CPACK BUILD_DIR WINDOWS(ON|OFF)
set -eu
cpack=$1 build=$2 windows=$3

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
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$scratch/contents"
expected="/usr/bin/gaunt-tables
/usr/share/man/man1/gaunt-tables.1
/usr/share/doc/gaunt-tables/LICENSE
/usr/include/gaunt_tables_reader.hpp
/usr/include/gaunt_tables/Gaunt_recursive.h
/usr/include/gaunt_tables/exact_gaunt.h
/usr/lib/libgaunt_kernel.a
/usr/lib/libgaunt_exact.a
/usr/lib/libgaunt_platform.a
/usr/lib/cmake/GauntTables/GauntTablesConfig.cmake
/usr/lib/cmake/GauntTables/GauntTablesConfigVersion.cmake
/usr/lib/cmake/GauntTables/GauntTablesTargets.cmake
/usr/lib/pkgconfig/gaunt-tables.pc"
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
: >"$root/var/lib/dpkg/status"
# The throwaway root has no packages, so the run-time libraries are taken
# from the machine: only the dependency check is waived.
dpkg --root="$root" --log="$scratch/dpkg.log" --force-depends -i "$deb" >"$scratch/dpkg.out" 2>&1 \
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
dpkg --root="$root" --log="$scratch/dpkg.log" -r gaunt-tables >"$scratch/dpkg.out" 2>&1 \
  || { cat "$scratch/dpkg.out" >&2; fail "dpkg -r failed"; }
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o ! -type d -print)
[ -z "$left" ] || fail "dpkg -r left files behind: $left"
echo "package ok"
