#!/bin/sh
# The headless build on a minimal Debian made by debootstrap, with nothing
# installed but the packages make headless names (scripts/bootstrap
# --headless): proves that list complete, which the CMake-level check
# (check_headless_build.sh) cannot. Needs root, debootstrap and Debian's
# mirror (about 250 MB fetched); takes a quarter of an hour on two cores, so
# it is run by hand, not by ctest:
#
#   sudo tests/packaging/check_headless_debootstrap.sh [SUITE [MIRROR]]
set -eu
suite=${1:-bookworm} mirror=${2:-http://deb.debian.org/debian}
source=$(cd "$(dirname "$0")/../.." && pwd)

root=$(mktemp -d)
cleanup() { umount "$root/proc" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.log" 2>&1 \
  || { tail -20 "$root.log" >&2; fail "debootstrap $suite"; }
rm -f "$root.log"
mkdir "$root/src"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard | tar --null --ignore-failed-read -T - -cf -) \
    | tar -C "$root/src" -xf -
else
  tar -C "$source" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$root/src" -xf -
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
# make itself must be there to run make headless; the rest is installed by
# it (scripts/bootstrap --headless), and nothing else is.
chroot "$root" /bin/sh -ec '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends make >/dev/null
  cd /src && make headless JOBS=2
  build-headless/bin/gaunt-tables coefficient 0 20 10 10 10
  build-headless/bin/gaunt-tables all 3 --dir /tmp/tables-3 && build-headless/bin/gaunt-tables verify 3 --dir /tmp/tables-3
' || fail "make headless in a minimal $suite with only its own packages"
echo "headless build ok on a minimal $suite"
