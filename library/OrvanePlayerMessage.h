// TOrvanePlayerMessage: how a libvlc event reaches its player panel on the GUI thread.
// Private to the library.
#pragma once

#include <QEvent>

#include <atomic>
#include <cstdint>
#include <string>

#include "OrvaneOwned.h"

namespace Orvane {

/// One message to a player panel, posted with QCoreApplication::postEvent: its number
/// (0x500..0x51D for the media-player events, 0x902 and 0x903 for renderer items) and its
/// two words. It owns what it carries and gives it back when it is deleted, after its
/// handler or unhandled with its panel: the media reference of 0x500, the text copy of
/// 0x510 and 0x51C.
class TOrvanePlayerMessage : public QEvent {
public:
  /// A message of that number with its two words.
  explicit TOrvanePlayerMessage(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);
  /// Not copyable: it owns what it carries.
  TOrvanePlayerMessage(const TOrvanePlayerMessage &) = delete;
  /// Not assignable: it owns what it carries.
  TOrvanePlayerMessage &operator=(const TOrvanePlayerMessage &) = delete;

  /// The message number, which the event type holds (QEvent::User + the number).
  uint32_t Message() const { return static_cast<uint32_t>(type() - QEvent::User); }
  /// The first message word.
  intptr_t WParam;
  /// The second message word.
  intptr_t LParam;
  /// An owned media reference (0x500), released with the message; may be null.
  TMediaRef Media;
  /// A copy of the event's text (0x510, 0x51C).
  std::string Text;
  /// For 0x502 and 0x50A: how many error messages libvlc had logged when it raised the
  /// event, which tells the messages of one failure apart.
  uint64_t LogMark = 0;
  /// Set by the poster once the message is filled in, read by the handler: Qt hands the
  /// message over under a lock of its own, which ThreadSanitizer cannot see in a Qt built
  /// without it; this pair states the same order to it.
  std::atomic<bool> Filled{false};
};

} // namespace Orvane
