// UTF-16 <-> UTF-8 for everything that crosses into or out of libvlc.
#include <cstdint>
#include <string>

#include "OrvaneUnit.h"

namespace Orvane {

// Embedded zero units are kept as zero bytes, so text holding one comes back cut short from
// Utf8ToUtf16, which stops at the first zero.
std::string Utf16ToUtf8(const std::u16string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The extra increment keeps the low half from being read again as unpaired.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD; // unpaired surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Null gives an empty string. Malformed input never fails; it leaves U+FFFD in the result.
std::u16string Utf8ToUtf16(const char *text) {
  std::u16string out;
  if (!text)
    return out;
  const auto *s = reinterpret_cast<const unsigned char *>(text);
  while (*s) {
    uint32_t c = *s;
    int extra = 0;
    // Smallest code point that needs this sequence length, used below to reject overlong forms.
    uint32_t min = 0;
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, c &= 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, c &= 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, c &= 0x07, min = 0x10000;
    } else {
      out += u'\xFFFD';
      ++s;
      continue;
    }
    ++s;
    bool ok = true;
    for (int k = 0; k < extra; ++k) {
      // The terminating zero fails this test too, so a truncated sequence cannot run past the end.
      // The offending byte is not consumed: E2 41 yields U+FFFD, then 'A'.
      if ((*s & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (*s & 0x3F);
      ++s;
    }
    // C0 80 decodes to 0, below its minimum 0x80, and becomes one U+FFFD.
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += u'\xFFFD';
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

} // namespace Orvane
