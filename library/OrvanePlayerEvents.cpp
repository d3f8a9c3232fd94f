// TOrvanePlayer: the event bridge. libvlc calls PlayerEventCallback on its own threads; the
// callback runs OnMediaPlayerEvent there and posts one TOrvanePlayerMessage per event to the
// panel. Qt queues posted events in order and delivers them on the GUI thread, never
// re-entrantly; event() dispatches them by message number to the published events.
#include "OrvanePlayerUnit.h"

#include <QCoreApplication>

#include "OrvaneCallbackContext.h"
#include "OrvaneHelpers.h"
#include "OrvaneLogRecord.h"
#include "OrvaneSignals.h"
#include "OrvanePlayerMessage.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace Orvane {

namespace {

// The list's rows as data: the attach order (the media-player events in the order of their
// rows) and every message number that the panel handles.
struct TEventRow {
  libvlc_event_type_t type;
  uint32_t message;
  bool attached;
};

constexpr TEventRow EventRows[] = {
#define PLAYER_EVENT(type, message, packing, field, signal, raise) {type, message, true},
#define PANEL_MESSAGE(type, message, packing, field, signal, raise) {type, message, false},
#include "OrvanePlayerEvents.def"
#undef PANEL_MESSAGE
#undef PLAYER_EVENT
};
constexpr int EventRowCount = sizeof(EventRows) / sizeof(EventRows[0]);

// A message number is 0x400 (WM_USER) + the event type.
#define PLAYER_EVENT(type, message, packing, field, signal, raise)                            \
  static_assert(message == 0x400 + type, "the message number of " #type);
#define PANEL_MESSAGE PLAYER_EVENT
#include "OrvanePlayerEvents.def"
#undef PANEL_MESSAGE
#undef PLAYER_EVENT

constexpr int AttachedCount() {
  int n = 0;
  for (const TEventRow &row : EventRows)
    n += row.attached ? 1 : 0;
  return n;
}
static_assert(AttachedCount() == 30, "30 media-player events");

// Whether a message number is one of the panel's: a switch, since it runs for every event
// that the panel receives.
constexpr bool IsPanelMessage(uint32_t number) {
  switch (number) {
#define PLAYER_EVENT(type, message, packing, field, signal, raise) case message:
#define PANEL_MESSAGE PLAYER_EVENT
#include "OrvanePlayerEvents.def"
#undef PANEL_MESSAGE
#undef PLAYER_EVENT
    return true;
  default:
    return false;
  }
}

/// A message word holds the low 32 bits, read as signed, as in a 32-bit message.
intptr_t Word(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

/// round(x * 1000), ties to even, into a message word.
intptr_t Scaled(float x) {
  const double product = static_cast<double>(x) * 1000.0;
  if (!std::isfinite(product))
    return 0;
  // Beyond the 64-bit range llrint has no result; such values have no meaning here.
  if (std::fabs(product) >= 9.2e18)
    return 0;
  return Word(std::llrint(product));
}

/// A 64-bit time in two words: the high 32 bits and the low 32 bits.
void SplitTime(int64_t t, intptr_t &high, intptr_t &low) {
  high = Word(static_cast<int64_t>(static_cast<uint64_t>(t) >> 32));
  low = Word(t);
}

int64_t JoinTime(intptr_t high, intptr_t low) {
  return static_cast<int64_t>(static_cast<int32_t>(high)) * INT64_C(4294967296) +
         static_cast<int64_t>(static_cast<uint32_t>(low));
}

/// The word × 0.001 in extended precision (position, volume).
float Unscaled(intptr_t w) {
  return static_cast<float>(static_cast<long double>(static_cast<int32_t>(w)) * 0.001L);
}

/// The word × 0.001 as a 32-bit float factor (buffering).
float UnscaledBuffering(intptr_t w) {
  return static_cast<float>(static_cast<double>(static_cast<int32_t>(w)) *
                            static_cast<double>(0.001f));
}

std::string TextOf(const char *text) { return text ? std::string(text) : std::string(); }

} // namespace

// ---------------------------------------------------------------------------------------
// TOrvanePlayerMessage
// ---------------------------------------------------------------------------------------

TOrvanePlayerMessage::TOrvanePlayerMessage(uint32_t message, intptr_t wParam, intptr_t lParam)
    : QEvent(TOrvanePlayer::MessageEventType(message)), WParam(wParam), LParam(lParam) {}

QEvent::Type TOrvanePlayer::MessageEventType(uint32_t message) {
  // The types are reserved once, so that QEvent::registerEventType never hands them to
  // other code.
  static const bool reserved = [] {
    for (const TEventRow &row : EventRows)
      QEvent::registerEventType(QEvent::User + static_cast<int>(row.message));
    return true;
  }();
  (void)reserved;
  return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
}

// ---------------------------------------------------------------------------------------
// Attaching and detaching
// ---------------------------------------------------------------------------------------

void TOrvanePlayer::AttachEvents() {
  // A detach inside the callback would wait for the callback itself.
  if (QueuedForGuiThread([this] { AttachEvents(); }))
    return;
  DetachEvents();
  if (!PlayerHandle)
    return;
  PlayerEventManager = libvlc_media_player_event_manager(PlayerHandle);
  if (!PlayerEventManager)
    return;
  for (const TEventRow &row : EventRows)
    if (row.attached)
      libvlc_event_attach(PlayerEventManager, row.type, &TOrvanePlayer::PlayerEventCallback,
                          this);
}

void TOrvanePlayer::DetachEvents() {
  if (QueuedForGuiThread([this] { DetachEvents(); }))
    return;
  if (!PlayerEventManager)
    return;
  // libvlc 3 runs the callbacks under the event manager's lock, so once a detach returns
  // that callback runs no more.
  for (int i = EventRowCount - 1; i >= 0; --i)
    if (EventRows[i].attached)
      libvlc_event_detach(PlayerEventManager, EventRows[i].type,
                          &TOrvanePlayer::PlayerEventCallback, this);
  PlayerEventManager = nullptr;
  SleepMs(50);
}

// ---------------------------------------------------------------------------------------
// The callback (libvlc's threads)
// ---------------------------------------------------------------------------------------

namespace {

/// The event as one message to the panel, posted to its queue. logRecord is the panel's
/// instance log, or null.
void PostPlayerMessage(TOrvanePlayer *panel, const libvlc_event_t *event,
                       TLibVlcLogRecord *logRecord) {
  // libvlc 3's layout of the event record.
  const auto &u = event->u;
  std::unique_ptr<TOrvanePlayerMessage> m;
#define PACK_NONE
#define PACK_MEDIA(member)                                                                    \
  m->Media = TMediaRef::Retain(u.member);                                                    \
  m->LParam = reinterpret_cast<intptr_t>(m->Media.get())
#define PACK_SCALED(member) m->WParam = Scaled(u.member)
#define PACK_SCALED_F32(member) m->WParam = Scaled(u.member)
#define PACK_TIME(member) SplitTime(u.member, m->WParam, m->LParam)
#define PACK_FLAG(member) m->WParam = u.member
#define PACK_INT(member) m->WParam = u.member
#define PACK_TRACK(member)                                                                    \
  m->WParam = static_cast<intptr_t>(u.member.i_type);                                         \
  m->LParam = u.member.i_id
#define PACK_TEXT(member) m->Text = TextOf(u.member)
#define PACK_LOG_MARK                                                                         \
  if (logRecord)                                                                              \
  m->LogMark = logRecord->Mark()
#define PLAYER_EVENT(type, message, packing, field, signal, raise)                            \
  case type:                                                                                  \
    m.reset(new TOrvanePlayerMessage(message));                                               \
    packing;                                                                                  \
    break;
#define PANEL_MESSAGE(type, message, packing, field, signal, raise)
  switch (event->type) {
#include "OrvanePlayerEvents.def"
  default:
    return;
  }
#undef PANEL_MESSAGE
#undef PLAYER_EVENT
#undef PACK_LOG_MARK
#undef PACK_TEXT
#undef PACK_TRACK
#undef PACK_INT
#undef PACK_FLAG
#undef PACK_TIME
#undef PACK_SCALED_F32
#undef PACK_SCALED
#undef PACK_MEDIA
#undef PACK_NONE
  // Qt takes the message and deletes it after delivery, or with the panel.
  m->Filled.store(true, std::memory_order_release);
  QCoreApplication::postEvent(panel, m.release());
}

} // namespace

void TOrvanePlayer::PlayerEventCallback(const libvlc_event_t *event, void *data) {
  if (!data || !event)
    return;
  auto *panel = static_cast<TOrvanePlayer *>(data);
  // The panel's operations that the hook calls see that they run inside a libvlc callback.
  TLibVlcCallbackScope inCallback;
  // Nothing may unwind into libvlc's C frames: that would end the program. What the hook
  // throws is reported; an event whose message cannot be made (no memory) is lost.
  try {
    if (panel->OnMediaPlayerEvent) {
      std::string failure;
      if (!CallHandlerGuarded([&] { panel->OnMediaPlayerEvent.Raise(event, data); }, failure))
        panel->ReportHandlerFailure(HandlerFailureText("OnMediaPlayerEvent", failure));
    }
    PostPlayerMessage(panel, event,
                      panel->FInstance ? panel->FInstance->LogRecord().get() : nullptr);
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------------------
// The handlers (GUI thread)
// ---------------------------------------------------------------------------------------

std::string TOrvanePlayer::PlaybackErrorText(uint64_t logMark) {
  std::string text;
  if (FInstance)
    text = FInstance->LogRecord()->ErrorsBetween(FOpeningLogMark, logMark);
  if (!text.empty())
    return text;
  // libvlc before 2.1.0 has no log to listen to, and a program may have taken it over.
  std::string mrl;
  if (PlayerHandle) {
    if (const TMediaRef media{libvlc_media_player_get_media(PlayerHandle)})
      mrl = TakeLibVlcText(libvlc_media_get_mrl(media));
  }
  if (mrl.empty())
    return "libvlc reported a playback error and gave no reason";
  CutUtf8Text(mrl, 300);
  return "libvlc could not play \"" + mrl + "\" and gave no reason";
}

// How the rows of the list are raised on the GUI thread (their last column). Each returns
// false when a handler or a slot deleted the panel.
struct TPlayerEventDispatch {
  // The field, then the signal.
  template <typename Field, typename Signal, typename... Args>
  static bool RaiseEvent(TOrvanePlayer &p, const Field &field, Signal signal,
                         const Args &...args) {
    return p.Raise(field, signal, args...);
  }

  // State, the field and the signal, then stateChanged.
  template <libvlc_state_t State, typename Field, typename Signal>
  static bool RaiseState(TOrvanePlayer &p, const Field &field, Signal signal) {
    return p.RaiseStateEvent(State, field, signal);
  }

  // Stopped and EndReached: the video window gives way to the panel's background first.
  template <libvlc_state_t State, typename Field, typename Signal>
  static bool RaiseStopState(TOrvanePlayer &p, const Field &field, Signal signal) {
    p.ShowBackground();
    return p.RaiseStateEvent(State, field, signal);
  }

  // The property that the signal notifies takes the value first.
  template <auto Member, typename Field, typename Signal, typename Value>
  static bool RaiseProperty(TOrvanePlayer &p, const Field &field, Signal signal,
                            const Value &value) {
    p.*Member = value;
    return p.Raise(field, signal, p.*Member);
  }

  // The new media's location, read only for a handler or a slot. The message releases its
  // media when it is deleted, also after a handler that threw.
  template <typename Field, typename Signal>
  static bool RaiseMediaChanged(TOrvanePlayer &p, const Field &field, Signal signal,
                                libvlc_media_t *media) {
    if (!field && !p.Listens(signal))
      return true;
    const std::string mrl = media ? TakeLibVlcText(libvlc_media_get_mrl(media)) : std::string();
    return p.Raise(field, signal, mrl);
  }

  // The log mark starts this media's error messages. Also when the media list moves on by
  // itself, without BindVideoWindow, the video window shows.
  template <typename Field, typename Signal>
  static bool RaiseOpening(TOrvanePlayer &p, const Field &field, Signal signal,
                           uint64_t logMark) {
    p.FOpeningLogMark = logMark;
    p.ShowVideoWindow();
    return p.RaiseStateEvent(libvlc_Opening, field, signal);
  }

  // Settings made before the media player could take them are offered again.
  template <typename Field, typename Signal>
  static bool RaisePlaying(TOrvanePlayer &p, const Field &field, Signal signal) {
    if (!p.RaiseStateEvent(libvlc_Playing, field, signal))
      return false;
    p.ApplyPendingPlaybackSettings();
    return true;
  }

  // LastError says why; the error event is raised before stateChanged. Not libvlc_errmsg:
  // libvlc keeps that per thread, and playback fails on its threads.
  template <typename Field, typename Signal>
  static bool RaiseError(TOrvanePlayer &p, const Field &, Signal, uint64_t logMark) {
    p.LastError = p.PlaybackErrorText(logMark);
    p.ShowBackground();
    const bool changed = p.FState != libvlc_Error;
    p.FState = libvlc_Error;
    if (!p.RaiseEncounteredError())
      return false;
    if (changed) {
      const QPointer<TOrvanePlayer> alive(&p);
      emit p.stateChanged(libvlc_Error);
      return !alive.isNull();
    }
    return true;
  }

  // Muted notifies mutedChanged.
  template <bool Muted, typename Field, typename Signal>
  static bool RaiseMuted(TOrvanePlayer &p, const Field &field, Signal signal) {
    return p.Raise(field, signal) && p.ReportMuted(Muted);
  }

  // Volume (in percent) notifies volumeChanged.
  template <typename Field, typename Signal>
  static bool RaiseVolume(TOrvanePlayer &p, const Field &field, Signal signal, float volume) {
    return p.Raise(field, signal, volume) &&
           p.ReportVolume(static_cast<int>(std::lround(volume * 100.0)));
  }
};

bool TOrvanePlayer::event(QEvent *event) {
  if (HandleMessage(event) || HandleInheritedEvent(event))
    return true;
  return QFrame::event(event);
}

bool TOrvanePlayer::HandleMessage(QEvent *event) {
  const int number = static_cast<int>(event->type()) - QEvent::User;
  if (number < 0 || !IsPanelMessage(static_cast<uint32_t>(number)))
    return false;
  auto *m = dynamic_cast<TOrvanePlayerMessage *>(event);
  if (!m)
    return false;
  (void)m->Filled.load(std::memory_order_acquire);
  const intptr_t w = m->WParam;
  const intptr_t l = m->LParam;

  // One case per row of the list: the row's raise with the values that its packing carries.
  // A false Raise means that a handler or a slot deleted the panel: nothing of it may be
  // touched after that.
#define PACK_NONE
#define PACK_MEDIA(member) , m->Media.get()
#define PACK_SCALED(member) , Unscaled(w)
#define PACK_SCALED_F32(member) , UnscaledBuffering(w)
#define PACK_TIME(member) , JoinTime(w, l)
#define PACK_FLAG(member) , w != 0
#define PACK_INT(member) , static_cast<int32_t>(w)
#define PACK_TRACK(member) , static_cast<libvlc_track_type_t>(w), static_cast<int32_t>(l)
#define PACK_TEXT(member) , m->Text
#define PACK_LOG_MARK , m->LogMark
#define PACK_ITEM , reinterpret_cast<libvlc_renderer_item_t *>(l)
#define PLAYER_EVENT(type, message, packing, field, signal, raise)                            \
  case message:                                                                               \
    TPlayerEventDispatch::raise(*this, field, &TOrvanePlayer::signal packing);                \
    break;
#define PANEL_MESSAGE PLAYER_EVENT
  switch (static_cast<uint32_t>(number)) {
#include "OrvanePlayerEvents.def"
  default:
    return false;
  }
  return true;
}
// The last expansion of the list in this file: its macros end with the file.

} // namespace Orvane
