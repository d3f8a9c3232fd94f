#!/usr/bin/env bash
# Builds and runs every test: the main build, the sanitizer builds (ASan+UBSan, TSan) of the
# tests labelled for them, and the 32-bit Windows cross build of orvane_core.
# GUI tests start their own Xvfb (tests/run_with_x.sh), so nothing here needs a display.
# Environment: JOBS, BUILD_DIR, CTEST_JOBS (default: JOBS, at most 4); ORVANE_STEP_TIMES, a
# file that gets the time of each step.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
build=${BUILD_DIR:-build}
ctest_jobs=${CTEST_JOBS:-$(( jobs > 4 ? 4 : jobs ))}
. tools/build_common.sh
trap 'step_end failed' EXIT
# A label that no test carries yet runs nothing and passes (--no-tests=ignore).
# Every build treats compiler warnings as errors (ORVANE_WERROR).

step "mingw build: orvane_core for 32-bit Windows"
configure "$build-mingw" -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/mingw-i686.cmake" -DORVANE_WERROR=ON \
  -DORVANE_BUILD_QT=OFF -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_DEMOS=OFF
cmake --build "$build-mingw" -j "$jobs"
step "the loader's tests for 32-bit Windows, under Wine"; tools/run_windows_tests.sh

step "ASan + UBSan build"
configure "$build-asan" -DORVANE_SANITIZER=address -DORVANE_BUILD_DEMOS=OFF -DORVANE_WERROR=ON
cmake --build "$build-asan" -j "$jobs"

# The sanitizer builds give their tests their environment themselves (tests/CMakeLists.txt):
# the options, the suppressions of system libraries' reports (tools/lsan.supp,
# tools/tsan.supp) and Qt's own event dispatcher.
step "ASan + UBSan tests"
(cd "$build-asan" && ctest -L asan --no-tests=ignore --output-on-failure -j "$ctest_jobs")

step "TSan build"
configure "$build-tsan" -DORVANE_SANITIZER=thread -DORVANE_BUILD_DEMOS=OFF -DORVANE_WERROR=ON
cmake --build "$build-tsan" -j "$jobs"

step "TSan tests"
(cd "$build-tsan" && ctest -L tsan --no-tests=ignore --output-on-failure -j "$ctest_jobs")

step "main build"
configure "$build" -DORVANE_BUILD_BENCH=ON -DORVANE_WERROR=ON
cmake --build "$build" -j "$jobs"

step "main tests"
(cd "$build" && ctest --output-on-failure -j "$ctest_jobs")
step_end
