#!/usr/bin/env bash
# The fence of the public API: what a shared library exports (nm -D --defined-only) must
# belong to the public headers. Every name in namespace Orvane that an exported symbol
# mentions (the symbol itself, its class, the types in its signature or template arguments)
# must be a public one: listed below, or an entry-point slot (Orvane::libvlc_*). A symbol
# outside namespace Orvane may only be a weak or unique instantiation of another library's
# template or inline code (the standard library's, Qt's). The platform layer, the loader's
# internals, the log record and the other private classes are thus never exported.
# Usage: check_exports.sh core|qt LIBRARY
set -euo pipefail
kind=$1 lib=$2

# The public names of each library, as the public headers in include/orvane/ declare them.
core_names='LoadLibVlc LoadLibVlcDefault GetInstallDir TLibHandle LibVlcHandle LibVlcDir
  LibVlcFileName LibVlcVersionText LibVlcVersion LibVlcFileVersionText LibVlcFileVersion
  LibVlcProductVersionText LibVlcProductVersion LibVlcLastError
  TReportSink SetReportSink GetReportSink FormatPlayTime Utf16ToUtf8 Utf8ToUtf16
  TOrvaneTitlePosition TVideoOutput TAudioOutput TDeinterlaceFilter TDeinterlaceMode
  TOrvanePlayerMouseEventsHandler TDragKind TDragMode TVideoRatio TMux TVideoCodec TAudioCodec
  DeinterlaceModeNames VideoOutputNames AudioOutputNames VideoRatioNames MuxNames
  VideoCodecNames AudioCodecNames TLogHandler TOrvane TOrvaneMedia'
qt_names='staticMetaObject TDragState TOrvaneMouseEventWinCtrl TOrvanePlayer TOrvaneMediaList
  InstallGuiReportSink SiteHostNames SetSiteHostNames TThreadSafeEvent'
case "$kind" in
  core) allowed=$core_names ;;
  qt) allowed="$core_names $qt_names" ;;
  *) echo "usage: $0 core|qt LIBRARY" >&2; exit 2 ;;
esac

# ASan's ODR indicator of an exported variable (__odr_asan.NAME) is checked as NAME itself.
symbols=$(nm -D --defined-only "$lib" | sed 's/ __odr_asan\./ /' | c++filt)
[ -n "$symbols" ] || { echo "$lib exports nothing" >&2; exit 1; }
bad=$(awk -v allowed="$allowed" '
  BEGIN { n = split(allowed, a, /[ \n]+/); for (i = 1; i <= n; ++i) ok[a[i]] = 1 }
  {
    type = $2; name = $0; sub(/^[^ ]* [^ ]* /, "", name)
    if (name !~ /Orvane::/) {
      # weak, unique or vtable/typeinfo instantiations of other libraries code
      if (type !~ /^[WVuvw]$/ && name !~ /^(_init|_fini|_edata|_end|__bss_start)$/)
        print "not ours, not weak: " $0
      next
    }
    rest = name
    while (match(rest, /Orvane::[A-Za-z_][A-Za-z0-9_]*/)) {
      id = substr(rest, RSTART + 8, RLENGTH - 8)
      rest = substr(rest, RSTART + RLENGTH)
      if (!(id in ok) && id !~ /^libvlc_/) { print "internal " id ": " name; break }
    }
  }' <<<"$symbols")
count=$(wc -l <<<"$symbols")
if [ -n "$bad" ]; then
  echo "$lib exports what is not public API:" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$lib: $count exported symbols, all public API"
