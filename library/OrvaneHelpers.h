// The small helpers that the units share: blanks, the letter case of A to Z, sleeping.
// Private to the library. Inline, so that both libraries use the one definition.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <type_traits>

namespace Orvane {

/// A blank: a character of code 32 or less (the space and the control characters), as the
/// components trim their texts.
template <typename C> constexpr bool IsBlankChar(C c) {
  return static_cast<std::make_unsigned_t<C>>(c) <= 32;
}

/// The text without its blanks at either end (std::string, std::u16string).
template <typename S> S TrimBlanks(const S &text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlankChar(text[begin]))
    ++begin;
  while (end > begin && IsBlankChar(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

/// Whether the text holds nothing but blanks (an empty one included).
template <typename S> bool IsBlank(const S &text) {
  for (auto c : text)
    if (!IsBlankChar(c))
      return false;
  return true;
}

/// A to Z lowered, every other character as it is: no locale takes part.
template <typename C> constexpr C AsciiLower(C c) {
  return c >= C('A') && c <= C('Z') ? static_cast<C>(c + (C('a') - C('A'))) : c;
}

/// The text with A to Z lowered.
template <typename S> S AsciiLowered(S text) {
  for (auto &c : text)
    c = AsciiLower(c);
  return text;
}

/// Whether two texts are equal when A to Z count as a to z.
template <typename S> bool EqualIgnoringAsciiCase(const S &a, const S &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  return true;
}

/// Sleeps the calling thread; nothing is dispatched meanwhile.
inline void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace Orvane
