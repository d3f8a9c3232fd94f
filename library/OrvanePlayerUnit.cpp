// TOrvanePlayer: construction, the video window, the lazily made libvlc media player and the
// playback controls.
#include "OrvanePlayerUnit.h"

#include "OrvaneEntryTable.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPalette>
#include <QResizeEvent>

#include "OrvaneCallbackContext.h"
#include "OrvaneSignals.h"
#include "OrvaneHelpers.h"
#include "OrvanePlayerWindow.h"

#include <chrono>
#include <thread>

namespace Orvane {

namespace {

/// Stop's poll step and the pause after a release.
constexpr uint32_t StopPollMs = 50;

} // namespace

TOrvanePlayer::TOrvanePlayer(QObject *owner, bool designMode)
    : QFrame(qobject_cast<QWidget *>(owner)), FOwner(owner), FDesignMode(designMode) {
  // A widget owner is the parent and destroys the panel with its children; any other owner
  // destroys it when it is destroyed itself.
  if (owner && !qobject_cast<QWidget *>(owner))
    connect(owner, &QObject::destroyed, this, [this] { delete this; });

  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  resize(320, 240);
  // Focus by Tab and by click, for OnEnter and OnExit.
  setFocusPolicy(Qt::StrongFocus);

  // No caption and no bevel.
  setWindowTitle(QString());
  setFrameShape(QFrame::NoFrame);

  if (!FDesignMode) {
    // libvlc draws into a window of its own inside this native window; X clips Qt's
    // painting of the video window (and of the overlay inside it) by that window, so
    // nothing of Qt's covers the video. The panel itself stays a plain widget.
    VideoWindow = new QWidget(this);
    VideoWindow->setObjectName(QStringLiteral("VideoWindow"));
    VideoWindow->setAttribute(Qt::WA_NativeWindow);
    VideoWindow->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Qt neither clears nor fills it: the panel's black shows until libvlc draws.
    VideoWindow->setAttribute(Qt::WA_NoSystemBackground);
    VideoWindow->setAutoFillBackground(false);
    VideoWindow->setGeometry(0, 0, width(), height());
    SetupOverlay();
  }
}

TOrvanePlayer::~TOrvanePlayer() {
  FDestroying = true;
  // It watches this panel and its form, which must not see it half destroyed.
  FFullScreenWatcher.reset();
  ReleasePlayer();
  // Messages still queued for the panel give back what they carry (media references) now,
  // while the instance that made the media still lives.
  QCoreApplication::removePostedEvents(this);
  FStartOptions.clear();
  FInstance.reset();
  // QWidget's destructor then destroys the video window and the overlay.
}

// ---------------------------------------------------------------------------------------
// Calls from inside libvlc's callbacks and from other threads
// ---------------------------------------------------------------------------------------

bool TOrvanePlayer::MustQueueHere() const {
  return !FDestroying && MustNotCallLibVlcHere(this);
}

bool TOrvanePlayer::QueuedForGuiThread(std::function<void()> call) {
  if (!MustQueueHere())
    return false;
  // A queued call is a posted event of the panel: it keeps its place among the panel's
  // messages and is discarded with the panel.
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
  return true;
}

bool TOrvanePlayer::AnsweredWithoutLibVlc(const char *operation, bool note) {
  if (!MustQueueHere())
    return false;
  if (!note)
    return true;
  std::string text = std::string(operation) +
                     " was called inside a libvlc callback or on another thread: it answered "
                     "without asking libvlc";
  QMetaObject::invokeMethod(
      this, [this, text = std::move(text)] { LastError = text; }, Qt::QueuedConnection);
  return true;
}

void TOrvanePlayer::ReportHandlerFailure(const std::string &text) {
  qWarning("Orvane: %s", text.c_str());
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        LastError = text;
        RaiseEncounteredError();
      },
      Qt::QueuedConnection);
}

void TOrvanePlayer::resizeEvent(QResizeEvent *event) {
  // A size that OnConstrainedResize rules out is mended by a resize of its own first.
  if (ConstrainResize())
    return;
  QFrame::resizeEvent(event);
  if (!FDesignMode) {
    if (VideoWindow)
      VideoWindow->setGeometry(0, 0, width(), height());
    if (MouseEventCtrl)
      ApplyOverlayPlacement();
  }
  ++FResizeCount;
  RaiseResize();
}

void TOrvanePlayer::ReleasePlayer() {
  DetachEvents();
  if (PlayerHandle) {
    Stop(1000);
    PlayerHandle.reset();
    SleepMs(StopPollMs);
  }
}

libvlc_media_player_t *TOrvanePlayer::GetPlayerHandle() {
  // The handle, once made, stays until the destructor; the events are attached after it
  // was stored, so a libvlc callback reads it safely. Making it, and the attaching, wait.
  if (AnsweredWithoutLibVlc("GetPlayerHandle", !PlayerHandle))
    return PlayerHandle;
  if (!PlayerHandle) {
    // The error event's handlers may delete the panel: then there is nothing to return.
    const QPointer<TOrvanePlayer> alive(this);
    TOrvane *wrapper = GetInstanceWrapper();
    if (libvlc_instance_t *instance = wrapper->GetInstanceHandle()) {
      PlayerHandle.reset(libvlc_media_player_new(instance));
      if (PlayerHandle) {
        ApplyLibVlcInput();
        // What was set before the media player existed (Volume, Muted, PlaybackRate).
        ApplyPendingPlaybackSettings();
        ReportUnavailableVideoOutput();
      }
    } else {
      // libvlc not loadable, or libvlc_new refused its arguments: the wrapper says why.
      const std::u16string text = wrapper->GetLastErrorText();
      if (!text.empty() && ErrorEventWanted())
        ReportError(Utf16ToUtf8(text));
    }
    if (!alive)
      return nullptr;
  }
  ApplyTitleDisplay();
  if (FUseEvents)
    AttachEvents();
  return PlayerHandle;
}

void TOrvanePlayer::BindVideoWindow() {
  if (QueuedForGuiThread([this] { BindVideoWindow(); }))
    return;
  if (!PlayerHandle || !VideoWindow)
    return;
  // The dummy output draws nowhere; handing libvlc a window would make it choose an output
  // of its own for that window instead.
  if (FStartedVideoOutput == voDummy)
    return;
  // A panel that was never shown has not had its resize event yet.
  VideoWindow->setGeometry(0, 0, width(), height());
  ShowVideoWindow();
  // winId() makes the native window now (the panel's ancestors stay as they are).
  SetPlayerWindow(PlayerHandle, static_cast<uintptr_t>(VideoWindow->winId()));
}

void TOrvanePlayer::ShowBackground() {
  if (VideoWindow && !VideoWindow->isHidden())
    VideoWindow->hide();
}

void TOrvanePlayer::ShowVideoWindow() {
  if (VideoWindow && VideoWindow->isHidden())
    VideoWindow->show();
}

libvlc_state_t TOrvanePlayer::GetState() {
  if (AnsweredWithoutLibVlc("GetState"))
    return libvlc_NothingSpecial;
  if (!PlayerHandle)
    return libvlc_NothingSpecial;
  // Read as a plain int: a value outside libvlc_state_t must not be held in the enum.
  using GetStateAsInt = int (*)(libvlc_media_player_t *);
  const int state = reinterpret_cast<GetStateAsInt>(libvlc_media_player_get_state)(PlayerHandle);
  if (state >= libvlc_Opening && state <= libvlc_Error)
    return static_cast<libvlc_state_t>(state);
  return libvlc_NothingSpecial;
}

bool TOrvanePlayer::IsPlaying() {
  if (AnsweredWithoutLibVlc("IsPlaying"))
    return false;
  return GetState() == libvlc_Playing;
}

void TOrvanePlayer::Pause() {
  if (QueuedForGuiThread([this] { Pause(); }))
    return;
  // libvlc's pause toggles: only a playing player is paused, so this never resumes.
  if (PlayerHandle && GetState() == libvlc_Playing)
    libvlc_media_player_pause(PlayerHandle);
}

void TOrvanePlayer::Resume() {
  if (QueuedForGuiThread([this] { Resume(); }))
    return;
  if (PlayerHandle && GetState() == libvlc_Paused)
    libvlc_media_player_play(PlayerHandle);
}

void TOrvanePlayer::Stop(uint32_t timeOut) {
  if (QueuedForGuiThread([this, timeOut] { Stop(timeOut); }))
    return;
  // Whether it plays is asked before the pause: libvlc carries the pause out on its own
  // thread, which on a loaded machine may finish it before this one asks again, and a
  // playing player must then still be stopped, not left paused. A player that was paused,
  // stopped or ended is left as it is.
  const bool wasPlaying = IsPlaying();
  Pause();
  if (!wasPlaying)
    return;
  if (LibVlcVersion < LIBVLC_V4_0_0)
    libvlc_media_player_stop(PlayerHandle);
  else
    libvlc_media_player_stop_async(PlayerHandle);
  // Blocking sleeps that dispatch nothing: libvlc's events posted meanwhile come afterwards.
  // The count is 64-bit so that a time-out near 2^32 cannot wrap it into an endless wait.
  SleepMs(StopPollMs);
  uint64_t waited = StopPollMs;
  while (IsPlaying() && waited <= timeOut) {
    SleepMs(StopPollMs);
    waited += StopPollMs;
  }
}

void TOrvanePlayer::SetTimeMs(int64_t time) {
  if (QueuedForGuiThread([this, time] { SetTimeMs(time); }))
    return;
  if (!PlayerHandle)
    return;
  // libvlc takes a negative time as a huge unsigned one, and multiplies the time by 1000
  // into microseconds: both ends are kept within what it can hold.
  constexpr int64_t MaxTimeMs = INT64_MAX / 1000;
  if (time < 0)
    time = 0;
  else if (time > MaxTimeMs)
    time = MaxTimeMs;
  // Beyond the end libvlc would report the time asked for; a live stream has no length.
  const int64_t length = libvlc_media_player_get_length(PlayerHandle);
  if (length > 0 && time > length)
    time = length;
  if (LibVlcVersion >= LIBVLC_V4_0_0) {
    // libvlc 4 added a third argument: false asks for the precise seek that libvlc 3 makes.
    CallLibVlc4<&libvlc_media_player_set_time>(PlayerHandle, time, false);
  } else {
    libvlc_media_player_set_time(PlayerHandle, time);
  }
  // While playing, libvlc reports the new time itself (through the event bridge).
  if (GetState() != libvlc_Playing) {
    FTime = time;
    Raise(OnMediaPlayerTimeChanged, &TOrvanePlayer::mediaPlayerTimeChanged, time);
  }
}

void TOrvanePlayer::ReportError(const std::string &text) {
  LastError = text;
  if (FReportingError || !ErrorEventWanted())
    return;
  FReportingError = true;
  // Reset also when the handler throws; not when it deleted the panel.
  struct TReset {
    QPointer<TOrvanePlayer> panel;
    ~TReset() {
      if (panel)
        panel->FReportingError = false;
    }
  } reset{this};
  RaiseEncounteredError();
}

bool TOrvanePlayer::IsSeekable() {
  if (AnsweredWithoutLibVlc("IsSeekable"))
    return false;
  return PlayerHandle && libvlc_media_player_is_seekable(PlayerHandle) > 0;
}

bool TOrvanePlayer::ShowTeletext() {
  if (QueuedForGuiThread([this] { ShowTeletext(); }))
    return FViewTeletext;
  if (!FViewTeletext && PlayerHandle && libvlc_media_player_is_playing(PlayerHandle) != 0) {
    libvlc_toggle_teletext(PlayerHandle);
    FViewTeletext = true;
  }
  return FViewTeletext;
}

bool TOrvanePlayer::HideTeletext() {
  if (QueuedForGuiThread([this] { HideTeletext(); }))
    return FViewTeletext;
  if (FViewTeletext && PlayerHandle && libvlc_media_player_is_playing(PlayerHandle) != 0) {
    libvlc_toggle_teletext(PlayerHandle);
    FViewTeletext = false;
  }
  return FViewTeletext;
}

} // namespace Orvane
