#!/usr/bin/env bash
# Steps of the package tests: the library is installed into a fresh prefix and used from
# there by programs outside the tree, through CMake and through pkg-config.
#   package_test.sh install  <build dir> <prefix> <libdir>
#   package_test.sh cmake    <source dir> <work dir> <prefix> [<cmake args>...] -- [<program> <args>...]...
#   package_test.sh pkgconf  <source file> <work dir> <prefix> <libdir> <c++ compiler> <media file>
# "cmake" configures and builds a project against the prefix, checks that it found the
# package there and linked the prefix's libraries, then runs each listed program of its
# build folder; programs are separated by "--".
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# The Orvane libraries that a binary loads must be the prefix's.
check_links_prefix() { # binary prefix
  local lib
  for lib in liborvane_core liborvane_qt; do
    local found
    found=$(LD_LIBRARY_PATH= ldd "$1" | awk -v l="$lib" '$1 ~ "^"l"\\.so" { print $3 }')
    [ -n "$found" ] || fail "$1 does not load $lib"
    case "$found" in
      "$2"/*) ;;
      *) fail "$1 loads $lib from $found, not from the prefix $2" ;;
    esac
  done
}

run_programs() { # work dir, then programs separated by --
  local dir=$1; shift
  while [ $# -gt 0 ]; do
    [ "$1" = "--" ] && { shift; continue; }
    local cmd=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmd+=("$1"); shift; done
    echo "--- running ${cmd[*]}"
    (cd "$dir" && "./${cmd[0]}" "${cmd[@]:1}") || fail "${cmd[0]} exited with $?"
  done
}

case "${1:-}" in
  install)
    build=$2 prefix=$3 libdir=$4
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix"
    for f in OrvaneUnit.h OrvaneClassUnit.h OrvanePlayerUnit.h OrvaneThreadSafeEvent.h \
             OrvaneEntryPoints.def vlc/vlc.h; do
      [ -f "$prefix/include/orvane/$f" ] || fail "header $f not installed"
    done
    for f in OrvaneEntryTable.h OrvaneCallbackContext.h platform; do
      [ ! -e "$prefix/include/orvane/$f" ] || fail "private $f installed"
    done
    for f in lib/cmake/Orvane/OrvaneConfig.cmake lib/cmake/Orvane/OrvaneConfigVersion.cmake \
             pkgconfig/orvane-core.pc pkgconfig/orvane-qt.pc; do
      f=${f/#lib\//$libdir/}; f=${f/#pkgconfig\//$libdir/pkgconfig/}
      [ -f "$prefix/$f" ] || fail "$f not installed"
    done
    # Shared, with a versioned soname, and never linked against libvlc.
    shopt -s nullglob
    bins=("$prefix/$libdir"/liborvane_*.so.*.*.* "$prefix/$libdir"/qt6/plugins/designer/*.so)
    [ ${#bins[@]} -ge 2 ] || fail "libraries not installed: ${bins[*]}"
    for f in "${bins[@]}"; do
      if readelf -d "$f" | grep NEEDED | grep -q -i 'libvlc'; then
        fail "$f is linked against libvlc"
      fi
    done
    for lib in orvane_core orvane_qt; do
      readelf -d "$prefix/$libdir/lib$lib.so" | grep -q "SONAME.*\[lib$lib\.so\.[0-9]" ||
        fail "lib$lib.so has no versioned soname"
    done
    echo "installed into $prefix"
    ;;
  cmake)
    src=$2 work=$3 prefix=$4; shift 4
    args=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
    rm -rf "$work"
    # Only the prefix may provide Orvane: no package registry, no build tree.
    cmake -S "$src" -B "$work" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "${args[@]}"
    found=$(sed -n 's/^Orvane_DIR:[A-Z]*=//p' "$work/CMakeCache.txt")
    case "$found" in
      "$prefix"/*) ;;
      *) fail "find_package(Orvane) found '$found', not the prefix $prefix" ;;
    esac
    cmake --build "$work" -j "${JOBS:-4}"
    built=0
    while IFS= read -r -d '' exe; do
      check_links_prefix "$exe" "$prefix"
      built=$((built + 1))
    done < <(find "$work" -maxdepth 1 -type f -executable -print0)
    [ "$built" -gt 0 ] || fail "no program built in $work"
    run_programs "$work" "$@"
    ;;
  pkgconf)
    src=$2 work=$3 prefix=$4 libdir=$5 cxx=$6 media=$7
    rm -rf "$work"; mkdir -p "$work"
    export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
    [ "$(pkg-config --modversion orvane-qt)" = "$(pkg-config --modversion orvane-core)" ] ||
      fail "orvane-qt and orvane-core differ in version"
    flags=$(pkg-config --cflags --libs orvane-qt)
    echo "pkg-config --cflags --libs orvane-qt: $flags"
    # shellcheck disable=SC2086
    "$cxx" -std=c++17 -o "$work/orvane_consumer_pc" "$src" $flags \
      -Wl,-rpath,"$(realpath "$(pkg-config --variable=libdir orvane-qt)")"
    check_links_prefix "$work/orvane_consumer_pc" "$prefix"
    run_programs "$work" orvane_consumer_pc "$media"
    ;;
  *)
    sed -n '2,10p' "$0" >&2
    exit 2
    ;;
esac
