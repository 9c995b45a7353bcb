#!/bin/sh
# Configures and builds the sources as on a machine that has a compiler and
# GMP but neither Qt nor GoogleTest nor Google Benchmark, nor pybind11 and
# numpy, nor a Fortran compiler (their packages are hidden from CMake), and
# runs the command-line program and the C library it made.
#
#   check_headless_build.sh CMAKE SOURCE_DIR CXX
set -eu
cmake=$1 source=$2 cxx=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" -S "$source" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" \
  -DGAUNT_BUILD_WINDOWS=OFF -DBUILD_TESTING=OFF -DGAUNT_BUILD_BENCHMARKS=OFF \
  -DGAUNT_BUILD_PYTHON=OFF -DGAUNT_BUILD_FORTRAN=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_GSL=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Python=ON -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON \
  >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log" >&2; fail "headless configure"; }
"$cmake" --build "$scratch/build" -j2 >"$scratch/build.log" 2>&1 \
  || { tail -50 "$scratch/build.log" >&2; fail "headless build"; }

for program in Vorlane Tessaly; do
  [ ! -e "$scratch/build/bin/$program" ] || fail "the headless build made the window program $program"
done
# No target of the headless build links a library it is meant to do without.
if grep -l -i -e 'libQt6' -e 'gtest' -e 'libbenchmark' -r "$scratch/build" --include=link.txt; then
  fail "the targets above link Qt, GoogleTest or Google Benchmark"
fi
[ -e "$scratch/build/lib/libgaunt_tables.so" ] || fail "the headless build did not make the C library"
"$scratch/build/bin/gaunt-tables" coefficient 0 1 0 1 0 | grep -q 'a(0,1,0,1,0) = 3.3333333333E-001' \
  || fail "the headless gaunt-tables does not compute a(0,1,0,1,0) = 1/3"
"$scratch/build/bin/gaunt-tables" --version | head -n 1 | grep -qx 'gaunt-tables [0-9][0-9.]*' \
  || fail "the headless gaunt-tables --version does not name its release"
echo "headless build ok"
