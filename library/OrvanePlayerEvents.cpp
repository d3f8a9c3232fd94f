// TOrvanePlayer: the event bridge. libvlc calls PlayerEventCallback on its own threads; the
// callback runs OnMediaPlayerEvent there and posts one TOrvanePlayerMessage per event to the
// panel. Qt queues posted events in order and delivers them on the GUI thread, never
// re-entrantly; event() dispatches them by message number to the published events.
#include "OrvanePlayerUnit.h"

#include <QCoreApplication>

#include "OrvaneCallbackContext.h"
#include "OrvaneLogRecord.h"
#include "OrvaneSignals.h"
#include "OrvanePlayerMessage.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace Orvane {

namespace {

/// Message number = this + the libvlc event type.
constexpr uint32_t WM_USER = 0x400;
constexpr int FirstPlayerEvent = libvlc_MediaPlayerMediaChanged;  // 0x100
constexpr int LastPlayerEvent = libvlc_MediaPlayerChapterChanged; // 0x11D
constexpr uint32_t MsgRendererItemAdded = WM_USER + libvlc_RendererDiscovererItemAdded;     // 0x902
constexpr uint32_t MsgRendererItemDeleted = WM_USER + libvlc_RendererDiscovererItemDeleted; // 0x903

/// The 30 event types in attach order; they are detached in the reverse order.
constexpr libvlc_event_type_t AttachOrder[] = {
    libvlc_MediaPlayerMediaChanged,   libvlc_MediaPlayerNothingSpecial,
    libvlc_MediaPlayerOpening,        libvlc_MediaPlayerBuffering,
    libvlc_MediaPlayerPlaying,        libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,        libvlc_MediaPlayerForward,
    libvlc_MediaPlayerBackward,       libvlc_MediaPlayerEndReached,
    libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerPositionChanged, libvlc_MediaPlayerSeekableChanged,
    libvlc_MediaPlayerPausableChanged, libvlc_MediaPlayerTitleChanged,
    libvlc_MediaPlayerSnapshotTaken,  libvlc_MediaPlayerLengthChanged,
    libvlc_MediaPlayerVout,           libvlc_MediaPlayerScrambledChanged,
    libvlc_MediaPlayerCorked,         libvlc_MediaPlayerUncorked,
    libvlc_MediaPlayerMuted,          libvlc_MediaPlayerUnmuted,
    libvlc_MediaPlayerAudioVolume,    libvlc_MediaPlayerESAdded,
    libvlc_MediaPlayerESDeleted,      libvlc_MediaPlayerESSelected,
    libvlc_MediaPlayerAudioDevice,    libvlc_MediaPlayerChapterChanged,
};
static_assert(sizeof(AttachOrder) / sizeof(AttachOrder[0]) == 30, "30 event types");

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

bool IsPanelMessage(uint32_t message) {
  return (message >= WM_USER + FirstPlayerEvent && message <= WM_USER + LastPlayerEvent) ||
         message == MsgRendererItemAdded || message == MsgRendererItemDeleted;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TOrvanePlayerMessage
// ---------------------------------------------------------------------------------------

TOrvanePlayerMessage::TOrvanePlayerMessage(uint32_t message, intptr_t wParam, intptr_t lParam)
    : QEvent(TOrvanePlayer::MessageEventType(message)), Message(message), WParam(wParam),
      LParam(lParam) {}

TOrvanePlayerMessage::~TOrvanePlayerMessage() {
  if (Media)
    libvlc_media_release(Media);
}

QEvent::Type TOrvanePlayer::MessageEventType(uint32_t message) {
  // The types are reserved once, so that QEvent::registerEventType never hands them to
  // other code.
  static const bool reserved = [] {
    for (uint32_t m = WM_USER + FirstPlayerEvent; m <= WM_USER + LastPlayerEvent; ++m)
      QEvent::registerEventType(QEvent::User + static_cast<int>(m));
    QEvent::registerEventType(QEvent::User + static_cast<int>(MsgRendererItemAdded));
    QEvent::registerEventType(QEvent::User + static_cast<int>(MsgRendererItemDeleted));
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
  for (libvlc_event_type_t type : AttachOrder)
    libvlc_event_attach(PlayerEventManager, type, &TOrvanePlayer::PlayerEventCallback, this);
}

void TOrvanePlayer::DetachEvents() {
  if (QueuedForGuiThread([this] { DetachEvents(); }))
    return;
  if (!PlayerEventManager)
    return;
  // libvlc 3 runs the callbacks under the event manager's lock, so once a detach returns
  // that callback runs no more.
  constexpr int count = sizeof(AttachOrder) / sizeof(AttachOrder[0]);
  for (int i = count - 1; i >= 0; --i)
    libvlc_event_detach(PlayerEventManager, AttachOrder[i], &TOrvanePlayer::PlayerEventCallback,
                        this);
  PlayerEventManager = nullptr;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// ---------------------------------------------------------------------------------------
// The callback (libvlc's threads)
// ---------------------------------------------------------------------------------------

namespace {

/// The event as one message to the panel, posted to its queue. logRecord is the panel's
/// instance log, or null.
void PostPlayerMessage(TOrvanePlayer *panel, const libvlc_event_t *event,
                       TLibVlcLogRecord *logRecord) {
  const int type = event->type;
  if (type < FirstPlayerEvent || type > LastPlayerEvent)
    return;

  // libvlc 3's layout of the event record.
  std::unique_ptr<TOrvanePlayerMessage> m(
      new TOrvanePlayerMessage(WM_USER + static_cast<uint32_t>(type)));
  const auto &u = event->u;
  switch (type) {
  case libvlc_MediaPlayerMediaChanged:
    // The message owns this reference until it is deleted.
    if (libvlc_media_t *media = u.media_player_media_changed.new_media) {
      libvlc_media_retain(media);
      m->Media = media;
      m->LParam = reinterpret_cast<intptr_t>(media);
    }
    break;
  case libvlc_MediaPlayerBuffering:
    m->WParam = Scaled(u.media_player_buffering.new_cache);
    break;
  case libvlc_MediaPlayerTimeChanged:
    SplitTime(u.media_player_time_changed.new_time, m->WParam, m->LParam);
    break;
  case libvlc_MediaPlayerPositionChanged:
    m->WParam = Scaled(u.media_player_position_changed.new_position);
    break;
  case libvlc_MediaPlayerSeekableChanged:
    m->WParam = u.media_player_seekable_changed.new_seekable;
    break;
  case libvlc_MediaPlayerPausableChanged:
    m->WParam = u.media_player_pausable_changed.new_pausable;
    break;
  case libvlc_MediaPlayerTitleChanged:
    m->WParam = u.media_player_title_changed.new_title;
    break;
  case libvlc_MediaPlayerSnapshotTaken:
    // libvlc's text lives only during this call: the message carries a copy.
    m->Text = TextOf(u.media_player_snapshot_taken.psz_filename);
    break;
  case libvlc_MediaPlayerLengthChanged:
    SplitTime(u.media_player_length_changed.new_length, m->WParam, m->LParam);
    break;
  case libvlc_MediaPlayerVout:
    m->WParam = u.media_player_vout.new_count;
    break;
  case libvlc_MediaPlayerScrambledChanged:
    m->WParam = u.media_player_scrambled_changed.new_scrambled;
    break;
  case libvlc_MediaPlayerESAdded:
  case libvlc_MediaPlayerESDeleted:
  case libvlc_MediaPlayerESSelected:
    m->WParam = static_cast<intptr_t>(u.media_player_es_changed.i_type);
    m->LParam = u.media_player_es_changed.i_id;
    break;
  case libvlc_MediaPlayerAudioVolume:
    m->WParam = Scaled(u.media_player_audio_volume.volume);
    break;
  case libvlc_MediaPlayerAudioDevice:
    m->Text = TextOf(u.media_player_audio_device.device);
    break;
  case libvlc_MediaPlayerChapterChanged:
    m->WParam = u.media_player_chapter_changed.new_chapter;
    break;
  case libvlc_MediaPlayerOpening:
  case libvlc_MediaPlayerEncounteredError:
    // libvlc logs why it failed before it raises the error, on the same thread: the error
    // messages between the two marks are this media's.
    if (logRecord)
      m->LogMark = logRecord->Mark();
    break;
  default:
    break;
  }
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
    if (libvlc_media_t *media = libvlc_media_player_get_media(PlayerHandle)) {
      if (char *t = libvlc_media_get_mrl(media)) {
        mrl = t;
        if (LibVlcVersion >= LIBVLC_V2_0_0)
          libvlc_free(t);
      }
      libvlc_media_release(media);
    }
  }
  if (mrl.empty())
    return "libvlc reported a playback error and gave no reason";
  CutUtf8Text(mrl, 300);
  return "libvlc could not play \"" + mrl + "\" and gave no reason";
}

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

  // One case per message: the field, then its signal (Raise). A false Raise means that a
  // handler or a slot deleted the panel: nothing of it may be touched after that.
  switch (m->Message) {
  case WM_USER + libvlc_MediaPlayerMediaChanged: {
    // The message releases its media when it is deleted, also after a handler that threw.
    if (!OnMediaPlayerMediaChanged && !Listens(&TOrvanePlayer::mediaPlayerMediaChanged))
      break;
    std::string mrl;
    if (m->Media) {
      if (char *text = libvlc_media_get_mrl(m->Media)) {
        mrl = text;
        // libvlc_free exists from 2.0.0; an older libvlc's text is left to it.
        if (LibVlcVersion >= LIBVLC_V2_0_0)
          libvlc_free(text);
      }
    }
    Raise(OnMediaPlayerMediaChanged, &TOrvanePlayer::mediaPlayerMediaChanged, mrl);
    break;
  }
  case WM_USER + libvlc_MediaPlayerNothingSpecial:
    RaiseStateEvent(libvlc_NothingSpecial, OnMediaPlayerNothingSpecial,
                    &TOrvanePlayer::mediaPlayerNothingSpecial);
    break;
  case WM_USER + libvlc_MediaPlayerOpening:
    FOpeningLogMark = m->LogMark;
    // Also when the media list moves on by itself, without BindVideoWindow.
    ShowVideoWindow();
    RaiseStateEvent(libvlc_Opening, OnMediaPlayerOpening, &TOrvanePlayer::mediaPlayerOpening);
    break;
  case WM_USER + libvlc_MediaPlayerBuffering:
    Raise(OnMediaPlayerBuffering, &TOrvanePlayer::mediaPlayerBuffering, UnscaledBuffering(w));
    break;
  case WM_USER + libvlc_MediaPlayerPlaying:
    if (RaiseStateEvent(libvlc_Playing, OnMediaPlayerPlaying, &TOrvanePlayer::mediaPlayerPlaying))
      ApplyPendingPlaybackSettings();
    break;
  case WM_USER + libvlc_MediaPlayerPaused:
    RaiseStateEvent(libvlc_Paused, OnMediaPlayerPaused, &TOrvanePlayer::mediaPlayerPaused);
    break;
  case WM_USER + libvlc_MediaPlayerStopped:
    ShowBackground();
    RaiseStateEvent(libvlc_Stopped, OnMediaPlayerStopped, &TOrvanePlayer::mediaPlayerStopped);
    break;
  case WM_USER + libvlc_MediaPlayerForward:
    Raise(OnMediaPlayerForward, &TOrvanePlayer::mediaPlayerForward);
    break;
  case WM_USER + libvlc_MediaPlayerBackward:
    Raise(OnMediaPlayerBackward, &TOrvanePlayer::mediaPlayerBackward);
    break;
  case WM_USER + libvlc_MediaPlayerEndReached:
    ShowBackground();
    RaiseStateEvent(libvlc_Ended, OnMediaPlayerEndReached, &TOrvanePlayer::mediaPlayerEndReached);
    break;
  case WM_USER + libvlc_MediaPlayerEncounteredError: {
    // Not libvlc_errmsg: libvlc keeps that per thread, and playback fails on its threads.
    LastError = PlaybackErrorText(m->LogMark);
    ShowBackground();
    const bool changed = FState != libvlc_Error;
    FState = libvlc_Error;
    if (RaiseEncounteredError() && changed)
      emit stateChanged(libvlc_Error);
    break;
  }
  case WM_USER + libvlc_MediaPlayerTimeChanged:
    FTime = JoinTime(w, l);
    Raise(OnMediaPlayerTimeChanged, &TOrvanePlayer::mediaPlayerTimeChanged, FTime);
    break;
  case WM_USER + libvlc_MediaPlayerPositionChanged:
    FPosition = Unscaled(w);
    Raise(OnMediaPlayerPositionChanged, &TOrvanePlayer::mediaPlayerPositionChanged, FPosition);
    break;
  case WM_USER + libvlc_MediaPlayerSeekableChanged:
    Raise(OnMediaPlayerSeekableChanged, &TOrvanePlayer::mediaPlayerSeekableChanged, w != 0);
    break;
  case WM_USER + libvlc_MediaPlayerPausableChanged:
    Raise(OnMediaPlayerPausableChanged, &TOrvanePlayer::mediaPlayerPausableChanged, w != 0);
    break;
  case WM_USER + libvlc_MediaPlayerTitleChanged:
    Raise(OnMediaPlayerTitleChanged, &TOrvanePlayer::mediaPlayerTitleChanged,
          static_cast<int32_t>(w));
    break;
  case WM_USER + libvlc_MediaPlayerSnapshotTaken:
    Raise(OnMediaPlayerSnapshotTaken, &TOrvanePlayer::mediaPlayerSnapshotTaken, m->Text);
    break;
  case WM_USER + libvlc_MediaPlayerLengthChanged:
    FLength = JoinTime(w, l);
    Raise(OnMediaPlayerLengthChanged, &TOrvanePlayer::mediaPlayerLengthChanged, FLength);
    break;
  case WM_USER + libvlc_MediaPlayerVout:
    Raise(OnMediaPlayerVideoOutChanged, &TOrvanePlayer::mediaPlayerVideoOutChanged,
          static_cast<int32_t>(w));
    break;
  case WM_USER + libvlc_MediaPlayerScrambledChanged:
    Raise(OnMediaPlayerScrambledChanged, &TOrvanePlayer::mediaPlayerScrambledChanged,
          static_cast<int32_t>(w));
    break;
  case WM_USER + libvlc_MediaPlayerESAdded:
    Raise(OnMediaPlayerEsAdded, &TOrvanePlayer::mediaPlayerEsAdded,
          static_cast<libvlc_track_type_t>(w), static_cast<int32_t>(l));
    break;
  case WM_USER + libvlc_MediaPlayerESDeleted:
    Raise(OnMediaPlayerEsDeleted, &TOrvanePlayer::mediaPlayerEsDeleted,
          static_cast<libvlc_track_type_t>(w), static_cast<int32_t>(l));
    break;
  case WM_USER + libvlc_MediaPlayerESSelected:
    Raise(OnMediaPlayerEsSelected, &TOrvanePlayer::mediaPlayerEsSelected,
          static_cast<libvlc_track_type_t>(w), static_cast<int32_t>(l));
    break;
  case WM_USER + libvlc_MediaPlayerCorked:
    Raise(OnMediaPlayerCorked, &TOrvanePlayer::mediaPlayerCorked);
    break;
  case WM_USER + libvlc_MediaPlayerUncorked:
    Raise(OnMediaPlayerUnCorked, &TOrvanePlayer::mediaPlayerUnCorked);
    break;
  case WM_USER + libvlc_MediaPlayerMuted:
    if (Raise(OnMediaPlayerMuted, &TOrvanePlayer::mediaPlayerMuted))
      ReportMuted(true);
    break;
  case WM_USER + libvlc_MediaPlayerUnmuted:
    if (Raise(OnMediaPlayerUnMuted, &TOrvanePlayer::mediaPlayerUnMuted))
      ReportMuted(false);
    break;
  case WM_USER + libvlc_MediaPlayerAudioVolume: {
    const float volume = Unscaled(w);
    if (Raise(OnMediaPlayerAudioVolumeChanged, &TOrvanePlayer::mediaPlayerAudioVolumeChanged,
              volume))
      ReportVolume(static_cast<int>(std::lround(volume * 100.0)));
    break;
  }
  case WM_USER + libvlc_MediaPlayerAudioDevice:
    Raise(OnMediaPlayerAudioDevice, &TOrvanePlayer::mediaPlayerAudioDevice, m->Text);
    break;
  case WM_USER + libvlc_MediaPlayerChapterChanged:
    Raise(OnMediaPlayerChapterChanged, &TOrvanePlayer::mediaPlayerChapterChanged,
          static_cast<int32_t>(w));
    break;
  case MsgRendererItemAdded:
    Raise(OnRendererDiscoveredItemAdded, &TOrvanePlayer::rendererDiscoveredItemAdded,
          reinterpret_cast<libvlc_renderer_item_t *>(l));
    break;
  case MsgRendererItemDeleted:
    Raise(OnRendererDiscoveredItemDeleted, &TOrvanePlayer::rendererDiscoveredItemDeleted,
          reinterpret_cast<libvlc_renderer_item_t *>(l));
    break;
  default:
    return false;
  }
  return true;
}

} // namespace Orvane
