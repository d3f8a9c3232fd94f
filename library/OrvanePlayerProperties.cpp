// TOrvanePlayer: the notifying playback properties (volume, muted, rate, time, length,
// position, state), the error and state events that feed them, and full screen.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "OrvaneEntryTable.h"
#include "OrvaneSignals.h"

namespace Orvane {

// ---------------------------------------------------------------------------------------
// The error and state events
// ---------------------------------------------------------------------------------------

bool TOrvanePlayer::ErrorEventWanted() const {
  return OnMediaPlayerEncounteredError || Listens(&TOrvanePlayer::mediaPlayerEncounteredError);
}

bool TOrvanePlayer::RaiseEncounteredError() {
  // A copy: the handler may assign the event anew while it runs.
  const TNotifyEvent handler = OnMediaPlayerEncounteredError;
  return Raise(handler, &TOrvanePlayer::mediaPlayerEncounteredError);
}

bool TOrvanePlayer::RaiseStateEvent(libvlc_state_t state, const TNotifyEvent &field,
                                    void (TOrvanePlayer::*signal)()) {
  const bool changed = FState != state;
  FState = state;
  if (!Raise(field, signal))
    return false;
  if (!changed)
    return true;
  const QPointer<TOrvanePlayer> alive(this);
  emit stateChanged(state);
  return !alive.isNull();
}

// ---------------------------------------------------------------------------------------
// Volume, Muted, PlaybackRate
// ---------------------------------------------------------------------------------------
//
// A value set by the user is stored and marked pending until a media player has taken it:
// libvlc 3 has its audio output from the media player's creation, libvlc 2 only while it
// plays, so a pending value is offered again at each Playing. While one is pending, what
// libvlc reports for it is an older level and does not replace the user's.

bool TOrvanePlayer::ReportVolume(int volume) {
  if (FVolumePending || volume == FVolume)
    return true;
  FVolume = volume;
  const QPointer<TOrvanePlayer> alive(this);
  emit volumeChanged(volume);
  return !alive.isNull();
}

bool TOrvanePlayer::ReportMuted(bool muted) {
  if (FMutedPending || muted == FMuted)
    return true;
  FMuted = muted;
  const QPointer<TOrvanePlayer> alive(this);
  emit mutedChanged(muted);
  return !alive.isNull();
}

bool TOrvanePlayer::ApplyVolume() {
  // libvlc 1.0's audio calls take the instance and an exception record instead.
  if (!PlayerHandle || LibVlcVersion < LIBVLC_V1_1_0)
    return false;
  // -1: no audio output yet.
  return libvlc_audio_set_volume(PlayerHandle, FVolume) == 0;
}

bool TOrvanePlayer::ApplyMuted() {
  if (!PlayerHandle || LibVlcVersion < LIBVLC_V1_1_0)
    return false;
  libvlc_audio_set_mute(PlayerHandle, FMuted ? 1 : 0);
  // The call gives no result; without an audio output the state stays undefined (-1).
  return libvlc_audio_get_mute(PlayerHandle) >= 0;
}

bool TOrvanePlayer::ApplyPlaybackRate() {
  if (!PlayerHandle || LibVlcVersion < LIBVLC_V1_1_0)
    return false;
  return libvlc_media_player_set_rate(PlayerHandle, static_cast<float>(FPlaybackRate)) == 0;
}

void TOrvanePlayer::ApplyPendingPlaybackSettings() {
  if (FVolumePending && ApplyVolume())
    FVolumePending = false;
  if (FMutedPending && ApplyMuted())
    FMutedPending = false;
  if (FRatePending && ApplyPlaybackRate())
    FRatePending = false;
}

void TOrvanePlayer::SetVolume(int volume) {
  if (QueuedForGuiThread([this, volume] { SetVolume(volume); }))
    return;
  volume = std::clamp(volume, 0, 100);
  const bool changed = volume != FVolume;
  FVolume = volume;
  // Also when it equals the stored value: libvlc's own level may differ.
  FVolumePending = !ApplyVolume();
  if (changed)
    emit volumeChanged(volume);
}

void TOrvanePlayer::SetMuted(bool muted) {
  if (QueuedForGuiThread([this, muted] { SetMuted(muted); }))
    return;
  const bool changed = muted != FMuted;
  FMuted = muted;
  FMutedPending = !ApplyMuted();
  if (changed)
    emit mutedChanged(muted);
}

void TOrvanePlayer::SetPlaybackRate(double rate) {
  if (QueuedForGuiThread([this, rate] { SetPlaybackRate(rate); }))
    return;
  // libvlc 3 turns the rate into an integer divisor: 0 divides by zero, a NaN or a
  // negative rate gives a meaningless one.
  if (!std::isfinite(rate) || rate <= 0) {
    ReportError("SetPlaybackRate: the rate must be a positive number, not " +
                std::to_string(rate));
    return;
  }
  rate = std::clamp(rate, 1.0 / 32, 32.0);
  const bool changed = rate != FPlaybackRate;
  FPlaybackRate = rate;
  FRatePending = !ApplyPlaybackRate();
  if (changed)
    emit playbackRateChanged(rate);
}

void TOrvanePlayer::SetPosition(float position) {
  if (QueuedForGuiThread([this, position] { SetPosition(position); }))
    return;
  if (std::isnan(position)) {
    ReportError("SetPosition: the position must be a number from 0 to 1");
    return;
  }
  if (!PlayerHandle || LibVlcVersion < LIBVLC_V1_1_0)
    return;
  position = std::clamp(position, 0.0f, 1.0f);
  if (LibVlcVersion >= LIBVLC_V4_0_0) {
    // libvlc 4 takes a double and a fast-seek flag; false asks for libvlc 3's precise seek.
    CallLibVlc4<&libvlc_media_player_set_position>(PlayerHandle, double{position}, false);
  } else {
    libvlc_media_player_set_position(PlayerHandle, position);
  }
}

// ---------------------------------------------------------------------------------------
// Full screen
// ---------------------------------------------------------------------------------------
//
// The panel itself becomes a window of its own (still owned by its form) and is shown full
// screen on the screen it was on; its children, the native video window with libvlc's
// window inside and the mouse overlay, go with it, so the video and the mouse routing stay
// as they are. Back, it returns into its form with its old geometry.

namespace {

class TFullScreenWatcher : public QObject {
public:
  TFullScreenWatcher(TOrvanePlayer *panel, QWidget *form) : QObject(panel), Panel(panel), Form(form) {
    panel->installEventFilter(this);
    if (form)
      form->installEventFilter(this);
  }
  ~TFullScreenWatcher() override {
    Panel->removeEventFilter(this);
    if (Form)
      Form->removeEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == Panel) {
      if (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        LeaveLater();
        return true;
      }
      // The full-screen window closed (by the window manager, say): the panel goes back
      // into its form instead of disappearing from it. A panel that is a window of its own
      // closes, after leaving full screen.
      if (event->type() == QEvent::Close && !Form) {
        Panel->SetFullScreen(false);
        return false;
      }
      if (event->type() == QEvent::Close) {
        event->ignore();
        LeaveLater();
        return true;
      }
    } else if (watched == Form &&
               (event->type() == QEvent::Close || event->type() == QEvent::Hide)) {
      // At once: a form that closes must not leave the panel on the screen, and a program
      // that ends with its last window must not find the panel's still open.
      Panel->SetFullScreen(false);
    }
    return false;
  }

private:
  // From the event loop: the panel is in the middle of delivering this event.
  void LeaveLater() {
    QMetaObject::invokeMethod(Panel, [p = Panel] { p->SetFullScreen(false); },
                              Qt::QueuedConnection);
  }

  TOrvanePlayer *Panel;
  QPointer<QWidget> Form;
};

} // namespace

void TOrvanePlayer::SetFullScreen(bool fullScreen) {
  if (QueuedForGuiThread([this, fullScreen] { SetFullScreen(fullScreen); }))
    return;
  // A panel on a form in Designer stays on its form.
  if (FDesignMode || fullScreen == FFullScreen)
    return;
  if (fullScreen)
    EnterFullScreen();
  else
    LeaveFullScreen();
  FFullScreen = fullScreen;
  emit fullScreenChanged(fullScreen);
}

void TOrvanePlayer::EnterFullScreen() {
  QScreen *target = screen();
  FWasWindow = isWindow();
  FWasHidden = isHidden();
  FNormalGeometry = geometry();
  FNormalFlags = windowFlags();
  FNormalWindow = FWasWindow ? nullptr : window();
  if (!FWasWindow) {
    // A plain child that stops being a window loses its native window, and X destroys the
    // native video window inside it, libvlc's window with it: a native panel is moved
    // back as it is (its X window reparented, the video window's kept).
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    setWindowFlags(FNormalFlags | Qt::Window);
  }
  // Without a window manager nothing acts on the full-screen state: the geometry does.
  if (target)
    setGeometry(target->geometry());
  showFullScreen();
  activateWindow();
  // Escape reaches the panel.
  setFocus(Qt::OtherFocusReason);
  FFullScreenWatcher = std::make_unique<TFullScreenWatcher>(this, FNormalWindow);
}

void TOrvanePlayer::LeaveFullScreen() {
  FFullScreenWatcher.reset();
  if (FWasWindow) {
    showNormal();
    setGeometry(FNormalGeometry);
    return;
  }
  setWindowState(windowState() & ~Qt::WindowFullScreen);
  // Back into the form: setWindowFlags hides it.
  setWindowFlags(FNormalFlags);
  setGeometry(FNormalGeometry);
  if (!FWasHidden)
    show();
}

} // namespace Orvane
