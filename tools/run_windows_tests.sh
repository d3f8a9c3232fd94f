#!/usr/bin/env bash
# The Qt-free units' tests for 32-bit Windows, the loader's above all: built with mingw-w64
# (i686) into $BUILD_DIR-win32 and run under Wine, in a 32-bit prefix made afresh for the
# run, against fake libvlc DLLs made by mingw-w64. No display is needed: the prefix uses Wine's null graphics driver, in
# which a message box exists (and can be found and closed) without a screen.
# Called by tools/run_tests.sh; it needs what tools/setup.sh installs (wine, wine32 of the
# i386 architecture, the i686 and x86-64 mingw-w64 compilers).
# Environment: JOBS (build jobs), CTEST_JOBS, BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
build=${BUILD_DIR:-build}-win32
ctest_jobs=${CTEST_JOBS:-$(( jobs > 4 ? 4 : jobs ))}
case "$build" in /*) ;; *) build=$PWD/$build ;; esac

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/mingw-i686.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
  -DORVANE_BUILD_QT=OFF -DORVANE_BUILD_DEMOS=OFF -DORVANE_BUILD_TESTS=ON -DORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

# The prefix: 32-bit, without the Mono and Gecko installers, quiet.
export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine names Unix files in the locale's character set: UTF-8, so that the test folder whose
# name is not ASCII can exist whatever locale the caller has (a fresh root has none set).
export LC_ALL=C.UTF-8
trap 'wineserver -k 2>/dev/null || true' EXIT
rm -rf "$WINEPREFIX"
wineboot --init
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
# The desktop that wineboot started keeps the driver it began with: start the server anew.
wineserver -k || true
wineserver -w
# One server for the whole run: without it every test that starts after an idle moment
# would start Wine's services again (about 3 s each).
wineserver -p
# Wine's services start with the first program; tests started together would race for that.
wine cmd.exe /c exit 0

(cd "$build" && ctest --output-on-failure -j "$ctest_jobs")
