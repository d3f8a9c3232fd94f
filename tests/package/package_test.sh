#!/usr/bin/env bash
# Steps of the package tests: the library is installed into a fresh prefix and used from
# there by programs outside the tree, through CMake and through pkg-config.
#   package_test.sh install  <build dir> <prefix> <libdir>
#   package_test.sh cmake    <source dir> <work dir> <prefix> [<cmake args>...] -- [<program> <args>...]...
#   package_test.sh pkgconf  <source file> <work dir> <prefix> <libdir> <c++ compiler> <media file>
#   package_test.sh readme   <README.md> <work dir> <prefix> <libdir> <media file>
# "cmake" configures and builds a project against the prefix, checks that it found the
# package there and linked the prefix's libraries, then runs each listed program of its
# build folder; programs are separated by "--". "readme" takes the first program out of the
# README (each block after a "<!-- example: <file> -->" line), builds it as the README says,
# with CMake and with its pkg-config lines, and plays the media file with each build: the
# program's caption must show a playing time of a second or more.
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

# The README's files: the fenced block after each "<!-- example: <name> -->" line.
extract_examples() { # readme, out dir
  awk -v out="$2" '
    /^<!-- example: [^ ]+ -->$/ { name = $3; want = 1; next }
    want && /^```/ { want = 0; file = out "/" name; system("mkdir -p \"$(dirname \"" file "\")\""); printf "" > file; inblock = 1; next }
    inblock && /^```$/ { inblock = 0; close(file); next }
    inblock { print > file }
  ' "$1"
}

# Runs a program of the README on the media file until its caption shows at least a second
# of playing time (at most 30 s), then ends it.
plays() { # program, media file
  local log pid
  log=$(mktemp)
  "$1" "$2" 2>"$log" &
  pid=$!
  local shown=
  for _ in $(seq 1 300); do
    if xdotool search --onlyvisible --name '^myplayer 00:00:0[1-9]' >/dev/null 2>&1; then
      shown=yes; break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  grep '^libvlc: ' "$log" >&2 && fail "$1 reported an error"
  rm -f "$log"
  [ -n "$shown" ] || fail "$1 showed no playing time of a second within 30 s"
  echo "$1 plays $2"
}

case "${1:-}" in
  install)
    build=$2 prefix=$3 libdir=$4
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix"
    for f in OrvaneUnit.h OrvaneClassUnit.h OrvanePlayerUnit.h OrvaneThreadSafeEvent.h \
             OrvaneExport.h OrvaneEntryPoints.def vlc/vlc.h; do
      [ -f "$prefix/include/orvane/$f" ] || fail "header $f not installed"
    done
    for f in OrvaneEntryTable.h OrvaneCallbackContext.h OrvaneLoader.h OrvaneArgs.h \
             OrvaneLogRecord.h OrvanePlayerMessage.h platform; do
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
  readme)
    readme=$2 work=$3 prefix=$4 libdir=$5 media=$6
    rm -rf "$work"; mkdir -p "$work"
    extract_examples "$readme" "$work/readme"
    for f in CMakeLists.txt main.cpp MainForm.h MainForm.cpp MainForm.ui; do
      [ -s "$work/readme/myplayer/$f" ] || fail "the README gives no myplayer/$f"
    done
    [ -s "$work/readme/pkg-config" ] || fail "the README gives no pkg-config lines"
    # With CMake, configured as the README says for a prefix that is not a standard one.
    "$0" cmake "$work/readme/myplayer" "$work/cmake" "$prefix"
    plays "$work/cmake/myplayer" "$media"
    # With the README's pkg-config lines, run as they stand in the program's folder.
    cp -r "$work/readme/myplayer" "$work/pkgconfig"
    (cd "$work/pkgconfig" && PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" bash -eu "$work/readme/pkg-config")
    check_links_prefix "$work/pkgconfig/myplayer" "$prefix"
    plays "$work/pkgconfig/myplayer" "$media"
    ;;
  *)
    sed -n '2,14p' "$0" >&2
    exit 2
    ;;
esac
