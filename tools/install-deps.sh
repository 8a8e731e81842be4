#!/bin/sh
# Installs the Debian packages Ondulor needs, those of the named sets only:
#   tools/install-deps.sh            the build, the program and its tests
#   tools/install-deps.sh ci         also what CI adds (real-window test, FFTW, jq)
#   tools/install-deps.sh fuzz       clang and its libFuzzer for tests/fuzz/run.sh
#   tools/install-deps.sh web        Emscripten for the browser page, Chromium for its test
#   tools/install-deps.sh arm64      the arm64 cross compiler, arm64 libraries and qemu-user
#                                    for tests/arm64/run.sh (adds the arm64 architecture to dpkg)
# Sets can be combined. Nothing is done when every package is there already;
# otherwise apt-get runs directly as root and through sudo for anyone else,
# so the same command works in a bare container and on a desktop.
set -eu

# dpkg-dev for the Debian package's computed dependencies (dpkg-shlibdeps);
# numpy and scipy for the fine grid's physics check, which computes its
# references on its own; matplotlib for the guide's plots (docs/make_plots.py),
# pandoc for the students' sheets (docs/make_sheets.py).
build="g++ cmake ninja-build libsdl2-dev libpng-dev libgif-dev libgtest-dev libbenchmark-dev dpkg-dev python3-numpy python3-scipy python3-matplotlib pandoc"
# xvfb, xdotool and x11-apps (xwd) for the real-window test, openbox for its
# full-screen and minimise checks; pkg-config and FFTW for the benchmark's
# comparison, jq for the script that writes the benchmark figures.
ci="pkg-config libfftw3-dev jq xvfb xdotool x11-apps openbox"
fuzz="clang libclang-rt-dev cmake ninja-build"
web="cmake ninja-build emscripten chromium"
# The libraries of the core and the headless back end, and gtest, in their
# arm64 builds from the multiarch archive.
arm64="cmake ninja-build g++-aarch64-linux-gnu qemu-user libpng-dev:arm64 libgif-dev:arm64 libgtest-dev:arm64"

packages=""
[ $# -eq 0 ] && set -- build
for set_name in "$@"; do
  case "$set_name" in
    build) packages="$packages $build" ;;
    ci) packages="$packages $build $ci" ;;
    fuzz) packages="$packages $fuzz" ;;
    web) packages="$packages $web" ;;
    arm64) packages="$packages $arm64" ;;
    *) echo "install-deps.sh: unknown package set '$set_name' (build, ci, fuzz, web, arm64)" >&2; exit 2 ;;
  esac
done

missing=""
for p in $packages; do
  case " $missing " in *" $p "*) continue ;; esac
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "install-deps.sh: these packages are missing:$missing" >&2
  echo "install-deps.sh: run this script as root, or install sudo" >&2
  exit 1
fi
echo "installing:$missing"
# Packages of another architecture (name:arch) need it known to dpkg before
# the package lists are read.
arches=""
for p in $missing; do
  case "$p" in *:*) ;; *) continue ;; esac
  case " $arches " in *" ${p##*:} "*) ;; *) arches="$arches ${p##*:}" ;; esac
done
for arch in $arches; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || $as_root dpkg --add-architecture "$arch"
done
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086 # the list is split into package names on purpose
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
