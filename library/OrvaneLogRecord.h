// What libvlc's log says, kept per libvlc instance: the last error messages, numbered, so
// that a player can tell which of them belong to one failure. Private to the library.
//
// Threads. libvlc calls Callback on its own threads (and on the thread of a libvlc call
// that logs). The record's own mutex guards its entries and its handler; nothing in it
// calls back into the components.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "OrvaneClassUnit.h"

namespace Orvane {

/// Cuts a UTF-8 text to at most max bytes without splitting a character, ending it in "...".
void CutUtf8Text(std::string &text, size_t max);

class TLibVlcLogRecord {
public:
  /// How many error messages it keeps; older ones go.
  static constexpr size_t MaxEntries = 32;
  /// How long one message may be, in bytes; the rest is cut.
  static constexpr size_t MaxTextBytes = 512;

  /// The number of error messages recorded so far: errors recorded later have higher numbers.
  uint64_t Mark() const;
  /// Records one error message (module may be null or empty).
  void AddError(const char *module, const char *text);
  /// The error messages numbered above from and up to to, in order, one a line as
  /// "module: text" (libvlc's core, "main", without the prefix), each text only once.
  std::string ErrorsBetween(uint64_t from, uint64_t to) const;
  /// Also hands every message to handler (empty: none).
  void SetHandler(TLogHandler handler);
  /// The video output ("vout display") module that libvlc last started for the instance,
  /// as its log says ("xcb_x11", "gl"); empty until it has started one.
  std::string VideoOutput() const;

  /// The libvlc_log_cb; data is the record.
  static void Callback(void *data, int level, const libvlc_log_t *ctx, const char *fmt,
                       va_list args);

private:
  struct TEntry {
    uint64_t number;
    std::string text;
  };
  mutable std::mutex lock;
  uint64_t count = 0;
  std::deque<TEntry> entries;
  std::shared_ptr<const TLogHandler> handler;
  std::string videoOutput;
};

} // namespace Orvane
