#!/usr/bin/env bash
# One command for a fresh Debian 12 machine (root, or a user with sudo):
#   tools/setup.sh demo [pause|medialist]   install what is missing, build, make the test
#                                           media, start a demo (default: the media-list demo)
#   tools/setup.sh test                     install what is missing, build and run every test
#   tools/setup.sh deps                     only install what is missing
# Environment: JOBS (build jobs, default: all cores), BUILD_DIR (default: build).
# Needs no terminal: CI runs it with CI=true and no tty.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mode=${1:-test}
jobs=${JOBS:-$(nproc)}
build=${BUILD_DIR:-build}
. tools/build_common.sh

# Every Debian package that the build, the tests, the demos and the package tests need, for
# a minimal Debian 12 (debootstrap --variant=minbase). Installed without recommends, so each
# one that is needed is named here. A name with ":i386" (or another architecture) is taken
# from that architecture, which is added to dpkg first.
packages=(
  # build
  cmake g++ make pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev libx11-dev
  # Qt6UiTools needs Qt6OpenGLWidgets and Qt6OpenGL, whose CMake files only this holds
  # (qt6-base-dev merely recommends it)
  libqt6opengl6-dev
  libvlc-dev
  # run: the distribution's libvlc 3 with its plugins, and vlc-cache-gen, without which
  # Debian makes no plugin cache and every libvlc_new opens all plugins
  libvlc5 libvlccore9 vlc-plugin-base vlc-plugin-video-output libvlc-bin
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick ffmpeg
  # the 32-bit Windows cross build, and its loader tests under Wine (a 64-bit libvlc.dll
  # for the word-size check comes from the x86-64 compiler)
  g++-mingw-w64-i686 mingw-w64-i686-dev g++-mingw-w64-x86-64
  wine wine32:i386 wine64
)

install_missing() {
  local missing=() arches=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  for p in "${missing[@]}"; do
    case "$p" in
      *:*) local a=${p#*:}
           [ "$a" = "$(dpkg --print-architecture)" ] ||
             dpkg --print-foreign-architectures | grep -qx "$a" || arches+=("$a") ;;
    esac
  done
  for a in $(printf '%s\n' "${arches[@]}" | sort -u); do
    echo "adding the architecture $a to dpkg"
    $sudo dpkg --add-architecture "$a"
  done
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

case "$mode" in
  deps)
    install_missing
    ;;
  demo)
    case "${2:-}" in "" | pause | medialist) ;; *) echo "usage: $0 demo [pause|medialist]" >&2; exit 2 ;; esac
    install_missing
    # Only the demos are built; the build folder keeps its tests switched on, so that a later
    # "setup.sh test" in the same folder still builds and runs them. Warnings are errors in CI
    # (as in "setup.sh test", which then rebuilds nothing), not on a user's machine.
    configure "$build" -DORVANE_WERROR="$([ -n "${CI:-}" ] && echo ON || echo OFF)"
    targets=(--target orvane_loadinfo)
    for d in DemoOrvaneMediaListPlayer DemoOrvanePlayerPauseAtStart; do
      if [ -f "demos/$d/CMakeLists.txt" ]; then targets+=(--target "$d"); fi
    done
    cmake --build "$build" -j "$jobs" "${targets[@]}"
    tools/make_test_media.sh "$here/_testFiles"
    # The demos open ../../_testFiles/...: start them two levels below this folder.
    rundir="$here/out/demo"
    mkdir -p "$rundir"
    # "demo pause" or "demo medialist" picks a demo; plain "demo" starts the media-list demo
    # when it is built, else the pause-at-start demo.
    case "$build" in /*) bdir=$build ;; *) bdir=$here/$build ;; esac
    medialist="$bdir/demos/DemoOrvaneMediaListPlayer/DemoOrvaneMediaListPlayer"
    pause="$bdir/demos/DemoOrvanePlayerPauseAtStart/DemoOrvanePlayerPauseAtStart"
    case "${2:-}" in
      pause) demo=$pause ;;
      medialist) demo=$medialist ;;
      *) if [ -x "$medialist" ]; then demo=$medialist; else demo=$pause; fi ;;
    esac
    cd "$rundir"
    exec "$demo"
    ;;
  test)
    install_missing
    exec tools/run_tests.sh
    ;;
  *)
    echo "usage: $0 demo|test|deps" >&2
    exit 2
    ;;
esac
