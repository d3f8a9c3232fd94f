// OrvaneText: play-time formatting and the UTF-8 / UTF-16 conversions the components use
// for their texts. No Qt here.
#pragma once

#include <cstdint>
#include <string>

#include "OrvaneExport.h"

namespace Orvane {

/// A millisecond count as text through the tokens dd, hh, mm, ss and ms (any letter case),
/// e.g. FormatPlayTime("hh:mm:ss.ms", 3723004) == "01:02:03.004". Negative times give 0.
ORVANE_CORE_EXPORT std::string FormatPlayTime(const std::string &format, int64_t time);

/// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
ORVANE_CORE_EXPORT std::string Utf16ToUtf8(const std::u16string &text);
/// UTF-8 to UTF-16 (invalid bytes become U+FFFD); a null text gives an empty string.
ORVANE_CORE_EXPORT std::u16string Utf8ToUtf16(const char *text);
/// UTF-8 to UTF-16 of a std::string.
inline std::u16string Utf8ToUtf16(const std::string &text) { return Utf8ToUtf16(text.c_str()); }

} // namespace Orvane
