#!/bin/sh
# Builds the Debian source package and the binary packages of debian/
# (scripts/build-debian-packages: the orig tarball of the last commit,
# dpkg-buildpackage, then lintian --pedantic) and checks them without
# touching the machine's own package database: the source package (it
# unpacks to the committed tree, and names every optional part's build
# dependency), the binary packages' files and dependencies, then an install
# into a throwaway root, a use of each (the command line, the MPI program,
# the Python module, a C program built through pkg-config), and a purge that
# leaves nothing behind.
#
#   check_debian_package.sh SOURCE_DIR PYTHON
set -eu
source=$1 python=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$scratch/out
"$source/scripts/build-debian-packages" "$out" 2 >"$scratch/build.log" 2>&1 \
  || { tail -80 "$scratch/build.log" >&2; fail "the packages could not be built, or lintian refused them"; }
grep -E '^[EWIPO]: ' "$scratch/build.log" || true   # lintian's findings, overridden ones marked O

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(sed -n '1s/^gaunt-tables (\([^)]*\)).*/\1/p' "$source/debian/changelog")
upstream=${version%-*}
deb() { echo "$out/${1}_${version}_$arch.deb"; }
packages="libgaunt-tables1 libgaunt-tables-dev python3-gaunt-tables gaunt-tables gaunt-tables-mpi gaunt-tables-gui"
for package in $packages; do
  [ -f "$(deb "$package")" ] || fail "no $(basename "$(deb "$package")") in $out"
done

echo "== the source package"
dsc=$out/gaunt-tables_$version.dsc
for file in "$dsc" "$out/gaunt-tables_$upstream.orig.tar.xz" "$out/gaunt-tables_$version.debian.tar.xz"; do
  [ -f "$file" ] || fail "no $(basename "$file") in $out"
done
grep -qx 'Format: 3.0 (quilt)' "$dsc" || fail "the source package is not format 3.0 (quilt)"
# The build dependencies name what the build turns on explicitly.
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$dsc" | tr '\n' ' ')
for dependency in libopenmpi-dev libflint-arb-dev libgmp-dev qt6-base-dev pybind11-dev gfortran help2man; do
  echo "$build_depends" | grep -q "$dependency" || fail "Build-Depends lacks $dependency"
done
grep -q '^Homepage: ' "$dsc" || fail "the source package has no Homepage"
# It unpacks, as anyone receiving it would, into the committed tree plus
# nothing: debian/ as committed, and no patch.
dpkg-source --no-check -x "$dsc" "$scratch/unpacked" >/dev/null || fail "dpkg-source -x $(basename "$dsc")"
[ -f "$scratch/unpacked/debian/watch" ] || fail "the source package has no debian/watch"
if git -C "$source" rev-parse --verify --quiet HEAD >/dev/null; then
  mkdir "$scratch/committed"
  git -C "$source" archive HEAD | tar -C "$scratch/committed" -xf -
  diff -r "$scratch/committed" "$scratch/unpacked" -x .pc >"$scratch/source.diff" \
    || { head -20 "$scratch/source.diff" >&2; fail "the unpacked source package differs from the committed tree"; }
fi
[ ! -s "$scratch/unpacked/debian/patches/series" ] || fail "the source package carries patches"

echo "== contents"
# contents PACKAGE: the paths the package installs, one a line.
contents() {
  dpkg-deb -c "$(deb "$1")" | awk '{ print ($(NF-1) == "->") ? $(NF-2) : $NF }' | sed 's|^\./|/|'
}
expect_files() {
  package=$1; shift
  contents "$package" >"$scratch/contents"
  for path; do
    grep -qx "$path" "$scratch/contents" || fail "$package lacks $path"
  done
  grep -v -e '^/$' -e '^/usr/' -e '^/usr$' "$scratch/contents" && fail "$package installs outside /usr"
  grep -qx "/usr/share/doc/$package/copyright" "$scratch/contents" || fail "$package has no copyright file"
  return 0
}
lib=/usr/lib/$multiarch
expect_files libgaunt-tables1 "$lib/libgaunt_tables.so.1" "$lib/libgaunt_tables.so.$upstream"
expect_files libgaunt-tables-dev "$lib/libgaunt_tables.so" "$lib/pkgconfig/gaunt-tables.pc" \
  "$lib/pkgconfig/gaunt-tables-cxx.pc" /usr/share/man/man3/gaunt_tables.3.gz /usr/share/man/man3/gaunt_coefficient.3.gz \
  /usr/share/man/man3/gaunt_family.3.gz \
  "$lib/cmake/GauntTables/GauntTablesConfig.cmake" "$lib/libgaunt_kernel.a" \
  /usr/include/gaunt_tables_reader.hpp /usr/include/gaunt_tables/gaunt_tables.h \
  /usr/include/gaunt_tables/gaunt_tables.f90 /usr/include/gaunt/kernel/Gaunt_recursive.h \
  /usr/include/gaunt/exact/exact_gaunt.h /usr/include/gaunt/evaluator/correctly_rounded.h \
  /usr/include/gaunt/platform/exception.h \
  /usr/share/doc/libgaunt-tables-dev/examples/coefficient_and_lookup.c
expect_files python3-gaunt-tables /usr/share/doc/python3-gaunt-tables/examples/coefficient_and_lookup.py
contents python3-gaunt-tables | grep -q '^/usr/lib/python3/dist-packages/gaunt_tables\..*\.so$' \
  || fail "python3-gaunt-tables lacks the module in /usr/lib/python3/dist-packages"
# Manual pages compressed, as Debian installs them.
expect_files gaunt-tables /usr/bin/gaunt-tables /usr/share/man/man1/gaunt-tables.1.gz \
  /usr/share/man/man5/gaunt-tables-format.5.gz
expect_files gaunt-tables-mpi /usr/bin/gaunt-tables-mpi /usr/share/man/man1/gaunt-tables-mpi.1.gz
gui_files=""
for program in Vorlane Tessaly; do
  id=org.gaunttables.$program
  gui_files="$gui_files /usr/bin/$program /usr/share/man/man1/$program.1.gz /usr/share/applications/$id.desktop
    /usr/share/metainfo/$id.metainfo.xml /usr/share/icons/hicolor/scalable/apps/$id.svg"
done
# shellcheck disable=SC2086
expect_files gaunt-tables-gui $gui_files
# Each file in one package only: the command line carries no window, the
# library no program.
contents gaunt-tables | grep -q -e Vorlane -e Tessaly && fail "gaunt-tables holds a window program"
contents gaunt-tables | grep -q mpi && fail "gaunt-tables holds the MPI program"
contents libgaunt-tables1 | grep -q -e /bin/ -e '\.a$' && fail "libgaunt-tables1 holds a program or an archive"

echo "== dependencies"
# depends PACKAGE WORD...: the package's Depends name every WORD.
depends() {
  package=$1; shift
  field=$(dpkg-deb -f "$(deb "$package")" Depends)
  echo "$package: Depends: $field"
  for word; do
    echo "$field" | grep -q -- "$word" || fail "$package does not depend on $word"
  done
}
depends libgaunt-tables1 libc6 libgmp10 libstdc++6
depends libgaunt-tables-dev "libgaunt-tables1 (= $version)" libgmp-dev
depends python3-gaunt-tables 'python3 (' python3-numpy libgaunt-tables1
depends gaunt-tables libgmp10 libstdc++6
depends gaunt-tables-mpi libopenmpi libgmp10
depends gaunt-tables-gui libqt6widgets6
dpkg-deb -f "$(deb gaunt-tables)" Depends | grep -q -i qt && fail "gaunt-tables depends on Qt"
dpkg-deb -f "$(deb gaunt-tables)" Depends | grep -q -i mpi && fail "gaunt-tables depends on MPI"
# The Python module calls the library of libgaunt-tables1 instead of holding
# a copy: it needs libgaunt_tables.so.1, defines no gaunt_* function and
# carries no search path of the build.
dpkg-deb -x "$(deb python3-gaunt-tables)" "$scratch/python-deb"
module=$(find "$scratch/python-deb" -name 'gaunt_tables*.so')
readelf -d "$module" | grep -q 'NEEDED.*\[libgaunt_tables\.so\.1\]' || fail "the Python module does not call libgaunt_tables.so.1"
readelf -d "$module" | grep -q -e RPATH -e RUNPATH && fail "the Python module carries a search path"
nm -D --defined-only "$module" | grep -q ' gaunt_' && fail "the Python module holds functions of the C library"
# The loader's cache is renewed by debhelper's trigger, not by a script.
dpkg-deb --ctrl-tarfile "$(deb libgaunt-tables1)" | tar -xOf - ./triggers | grep -qx 'activate-noawait ldconfig' \
  || fail "libgaunt-tables1 does not trigger ldconfig"
dpkg-deb --ctrl-tarfile "$(deb libgaunt-tables1)" | tar -tf - | grep -q '^\./\(symbols\|shlibs\)$' \
  || fail "libgaunt-tables1 has neither symbols nor shlibs"

echo "== install, use and purge in a throwaway root"
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: >"$root/var/lib/dpkg/status"
# The throwaway root has no other packages: the run-time libraries are the
# machine's (only the dependency check is waived), and maintainer scripts,
# if any, run outside the root.
dpkg_root() { dpkg --root="$root" --log="$scratch/dpkg.log" --force-script-chrootless "$@" >"$scratch/dpkg.out" 2>&1 \
  || { cat "$scratch/dpkg.out" >&2; fail "dpkg $*"; }; }
set --
for package in $packages; do set -- "$@" "$(deb "$package")"; done
dpkg_root --force-depends -i "$@"
for package in $packages; do
  dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}\n' "$package" | grep -qx 'install ok installed' \
    || fail "dpkg does not list $package as installed"
done

"$root/usr/bin/gaunt-tables" coefficient 0 1 0 1 0 | grep -q 'a(0,1,0,1,0) = 3.3333333333E-001' \
  || fail "the installed gaunt-tables does not compute a(0,1,0,1,0) = 1/3"
"$root/usr/bin/gaunt-tables" --version | head -n 1 | grep -qx "gaunt-tables $upstream" \
  || fail "the installed gaunt-tables --version does not name release $upstream"
"$root/usr/bin/gaunt-tables" all 3 --dir "$scratch/tables" >/dev/null || fail "the installed gaunt-tables all 3"
# The MPI program, as a single rank, writes the same set.
"$root/usr/bin/gaunt-tables-mpi" all 3 --dir "$scratch/tables-mpi" >/dev/null || fail "the installed gaunt-tables-mpi all 3"
for file in "$scratch"/tables/*.dat; do
  cmp -s "$file" "$scratch/tables-mpi/${file##*/}" || fail "gaunt-tables-mpi wrote another ${file##*/}"
done

# The Python module, with its installed example.
LD_LIBRARY_PATH="$root$lib" PYTHONPATH="$root/usr/lib/python3/dist-packages" "$python" \
  "$root/usr/share/doc/python3-gaunt-tables/examples/coefficient_and_lookup.py" "$scratch/tables-python" \
  >"$scratch/python.out" 2>&1 || { cat "$scratch/python.out" >&2; fail "the installed Python module"; }
grep -q '^from the table = ' "$scratch/python.out" || fail "the Python example printed no look-up"

# A C program built through pkg-config against the root: the installed C
# example, compiled with the flags gaunt-tables.pc gives. As a user of the
# installed package sees it, the C library alone, in the system's folders
# (no flags for those), also for a static link line: nothing is promised
# that is not installed.
root_pkg_config() { PKG_CONFIG_PATH="$root$lib/pkgconfig" pkg-config "$@"; }
for static in "" --static; do
  flags=$(root_pkg_config $static --cflags --libs gaunt-tables) || fail "pkg-config does not find gaunt-tables.pc"
  [ "$(echo $flags)" = -lgaunt_tables ] || fail "pkg-config $static --cflags --libs gaunt-tables is not -lgaunt_tables alone: $flags"
done
root_pkg_config --libs gaunt-tables-cxx | grep -q -- '-lgaunt_kernel' || fail "gaunt-tables-cxx.pc does not link the C++ libraries"
# Seen from outside the root (a sysroot), the same file points into it.
PKG_CONFIG_SYSROOT_DIR=$root root_pkg_config --cflags --libs gaunt-tables >"$scratch/flags"
include=$(sed -n 's/^-I\([^ ]*\) .*/\1/p' "$scratch/flags")
[ -n "$include" ] && [ "$(cd "$include" && pwd -P)" = "$(cd "$root/usr/include" && pwd -P)" ] \
  || fail "gaunt-tables.pc does not point into the root: $(cat "$scratch/flags")"
# shellcheck disable=SC2046
cc -o "$scratch/example" "$root/usr/share/doc/libgaunt-tables-dev/examples/coefficient_and_lookup.c" \
  $(cat "$scratch/flags") || fail "the C example does not build through pkg-config"
LD_LIBRARY_PATH="$root$lib" "$scratch/example" "$scratch/tables-c" >"$scratch/c.out" \
  || fail "the C example fails against the installed library"
[ "$(sed -n 's/^a(1,5,-2,4,5) = //p' "$scratch/c.out")" = "$(sed -n 's/^from the table = //p' "$scratch/c.out")" ] \
  || fail "the C example's coefficient and look-up differ: $(cat "$scratch/c.out")"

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

# shellcheck disable=SC2086
dpkg_root --purge $packages
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o ! -type d -print)
[ -z "$left" ] || fail "purging left files behind: $left"
left=$(find "$root" -mindepth 1 -path "$root/var" -prune -o -type d -print)
[ -z "$left" ] || fail "purging left folders behind: $left"
echo "packages ok: $packages"
