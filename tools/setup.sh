#!/usr/bin/env bash
# One command for a fresh Debian 12 machine (root, or a user with sudo):
#   tools/setup.sh demo   install what is missing, build, make the test media, start the main demo
#   tools/setup.sh test   install what is missing, build and run every test (under Xvfb)
#   tools/setup.sh deps   only install what is missing
# Environment: JOBS (build jobs, default: all cores), BUILD_DIR (default: build).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mode=${1:-test}
jobs=${JOBS:-$(nproc)}
build=${BUILD_DIR:-build}

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev
  libvlc-dev libvlc5 libvlccore9 vlc-plugin-base vlc-plugin-video-output
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick ffmpeg
  g++-mingw-w64-i686 mingw-w64-i686-dev g++-mingw-w64-x86-64
  wine wine32 wine64
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing: ${missing[*]}"
  # wine32 belongs to the i386 architecture.
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure_build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  deps)
    install_missing
    ;;
  demo)
    case "${2:-}" in "" | pause | medialist) ;; *) echo "usage: $0 demo [pause|medialist]" >&2; exit 2 ;; esac
    install_missing
    # Only the demos are built; the build folder keeps its tests switched on, so that a later
    # "setup.sh test" in the same folder still builds and runs them.
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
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
