// OrvanePlayerUnit: the player panel TOrvanePlayer, its mouse overlay, and the play-list
// component TOrvaneMediaList, on Qt 6 Widgets.
#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "OrvaneClassUnit.h"

#include <QEvent>

namespace Orvane {

/// The player panel, declared ahead for the event types.
class TOrvanePlayer;

/// Pointer to libvlc's event record.
using libvlc_event_t_ptr = const libvlc_event_t *;
/// Pointer to a libvlc renderer item.
using libvlc_renderer_item_t_ptr = libvlc_renderer_item_t *;

/// Drag states of a drag-over event.
enum TDragState : int32_t { dsDragEnter, dsDragLeave, dsDragMove };

// Event types. "Assigned" means non-empty.
/// A plain event with its sender.
using TNotifyEvent = std::function<void(QObject *Sender)>;
/// The raw libvlc event, on the raising (libvlc) thread.
using TNotifyPlayerEvent = std::function<void(libvlc_event_t_ptr p_event, void *data)>;
/// The player's media changed; mrl is its location (UTF-8).
using TNotifyMediaChanged = std::function<void(QObject *Sender, const std::string &mrl)>;
/// Buffering progress in percent.
using TNotifyMediaBuffering = std::function<void(QObject *Sender, float val)>;
/// The playback time, in ms.
using TNotifyTimeChanged = std::function<void(QObject *Sender, int64_t time)>;
/// The media's length, in ms.
using TNotifyLengthChanged = std::function<void(QObject *Sender, int64_t time)>;
/// The playback position, 0.0 to 1.0.
using TNotifyPositionChanged = std::function<void(QObject *Sender, float position)>;
/// Whether the media can seek now.
using TNotifySeekableChanged = std::function<void(QObject *Sender, bool val)>;
/// Whether the media can pause now.
using TNotifyPausableChanged = std::function<void(QObject *Sender, bool val)>;
/// The current title's number.
using TNotifyTitleChanged = std::function<void(QObject *Sender, int32_t title)>;
/// A snapshot was written to fileName (UTF-8).
using TNotifySnapshotTaken = std::function<void(QObject *Sender, const std::string &fileName)>;
/// The number of video outputs.
using TNotifyVideoOutChanged = std::function<void(QObject *Sender, int32_t video_out)>;
/// Whether the stream is scrambled (non-zero).
using TNotifyScrambledChanged = std::function<void(QObject *Sender, int32_t scrambled)>;
/// The audio volume, 1.0 being 100 %.
using TNotifyAudioVolumeChanged = std::function<void(QObject *Sender, float volume)>;
/// An elementary stream of a track type and id was added.
using TNotifyMediaPlayerEsAdded =
    std::function<void(QObject *Sender, libvlc_track_type_t i_type, int32_t i_id)>;
/// An elementary stream was deleted.
using TNotifyMediaPlayerEsDeleted = TNotifyMediaPlayerEsAdded;
/// An elementary stream was selected.
using TNotifyMediaPlayerEsSelected = TNotifyMediaPlayerEsAdded;
/// The audio output device changed; its id (UTF-8).
using TNotifyMediaPlayerAudioDevice =
    std::function<void(QObject *Sender, const std::string &audio_device)>;
/// The current chapter's number.
using TNotifyMediaPlayerChapterChanged = std::function<void(QObject *Sender, int32_t chapter)>;
/// A renderer item was found (the item is libvlc's, not retained).
using TNotifyRendererDiscoveredItemAdded =
    std::function<void(QObject *Sender, libvlc_renderer_item_t_ptr item)>;
/// A renderer item went away.
using TNotifyRendererDiscoveredItemDeleted = TNotifyRendererDiscoveredItemAdded;
/// Mouse button pressed or released at (X, Y) in the player's coordinates.
using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;
/// Mouse moved to (X, Y) in the player's coordinates.
using TMouseMoveEvent =
    std::function<void(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
/// A drag over the player; the handler decides Accept.
using TDragOverEvent = std::function<void(QObject *Sender, QObject *Source, int X, int Y,
                                          TDragState State, bool &Accept)>;
/// A drop on the player.
using TDragDropEvent = std::function<void(QObject *Sender, QObject *Source, int X, int Y)>;
/// An item of a media list: its location, its libvlc media (not retained) and its index.
using TNotifyMediaListItem =
    std::function<void(QObject *Sender, const QString &mrl, void *item, int32_t index)>;

/// Installs the GUI sink for missing-function reports: a message box captioned "libvlc",
/// shown on the GUI thread (a report from another thread waits for it). Without a
/// QApplication the console form applies. The player unit installs it on load.
void InstallGuiReportSink();

/// The host names of the video-sharing site whose pages are resolved into their first
/// sub-item by Play; default "youtube.com" and "www.youtube.com", lower case.
QStringList SiteHostNames();
/// Replaces the site host names (they are compared in lower case).
void SetSiteHostNames(const QStringList &hosts);

/// Splits text at the first delimiter: head gets what stands before it, text what follows;
/// without a delimiter head gets all and text becomes empty.
void CutToken(QString &text, const QString &delimiter, QString &head);

// ---------------------------------------------------------------------------------------
// TOrvaneMouseEventWinCtrl
// ---------------------------------------------------------------------------------------

/// The transparent overlay over the video that catches the mouse for the player: a plain
/// (non-native) child of the video window without background, so the video shows through.
class TOrvaneMouseEventWinCtrl : public QWidget {
  Q_OBJECT
public:
  /// An overlay without background, taking the mouse for its parent's area.
  explicit TOrvaneMouseEventWinCtrl(QWidget *parent = nullptr);

  /// A click (press and release of the left button).
  TNotifyEvent OnClick;
  /// A double click.
  TNotifyEvent OnDblClick;
  /// A mouse button was pressed.
  TMouseEvent OnMouseDown;
  /// The mouse moved.
  TMouseMoveEvent OnMouseMove;
  /// A mouse button was released.
  TMouseEvent OnMouseUp;
  /// A drag moved over the area; the handler decides Accept.
  TDragOverEvent OnDragOver;
  /// Something was dropped on the area.
  TDragDropEvent OnDragDrop;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  bool pressed = false;
};

// ---------------------------------------------------------------------------------------
// TOrvanePlayerMessage
// ---------------------------------------------------------------------------------------

/// One message to a player panel, posted with QCoreApplication::postEvent: its number
/// (0x500..0x51D for the media-player events, 0x902 and 0x903 for renderer items) and its
/// two words. It owns what it carries and gives it back when it is deleted, after its
/// handler or unhandled with its panel: the media reference of 0x500, the text copy of
/// 0x510 and 0x51C.
class TOrvanePlayerMessage : public QEvent {
public:
  /// A message of that number with its two words.
  explicit TOrvanePlayerMessage(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);
  /// Releases the media reference it owns, if any.
  ~TOrvanePlayerMessage() override;
  /// Not copyable: it owns what it carries.
  TOrvanePlayerMessage(const TOrvanePlayerMessage &) = delete;
  /// Not assignable: it owns what it carries.
  TOrvanePlayerMessage &operator=(const TOrvanePlayerMessage &) = delete;

  /// The message number.
  const uint32_t Message;
  /// The first message word.
  intptr_t WParam;
  /// The second message word.
  intptr_t LParam;
  /// An owned media reference (0x500), released by the destructor; may be null.
  libvlc_media_t *Media = nullptr;
  /// A copy of the event's text (0x510, 0x51C).
  std::string Text;
  /// For 0x502 and 0x50A: how many error messages libvlc had logged when it raised the
  /// event, which tells the messages of one failure apart.
  uint64_t LogMark = 0;
};

// ---------------------------------------------------------------------------------------
// TOrvanePlayer
// ---------------------------------------------------------------------------------------

/// A panel that owns one libvlc media player and shows its video in a child window
/// covering the panel. libvlc's events arrive as the panel's events on the GUI thread.
class TOrvanePlayer : public QFrame {
  Q_OBJECT
  Q_PROPERTY(bool SpuShow READ SpuShow WRITE SetSpuShow)
  Q_PROPERTY(bool OsdShow READ OsdShow WRITE SetOsdShow)
  Q_PROPERTY(bool TitleShow READ TitleShow WRITE SetTitleShow)
  Q_PROPERTY(Orvane::TOrvaneTitlePosition TitleShowPos READ TitleShowPos WRITE SetTitleShowPos)
  Q_PROPERTY(uint TitleShowTimeOut READ TitleShowTimeOut WRITE SetTitleShowTimeOut)
  Q_PROPERTY(Orvane::TVideoOutput VideoOutput READ VideoOutput WRITE SetVideoOutput)
  Q_PROPERTY(Orvane::TAudioOutput AudioOutput READ AudioOutput WRITE SetAudioOutput)
  Q_PROPERTY(bool VideoOnTop READ VideoOnTop WRITE SetVideoOnTop)
  Q_PROPERTY(bool UseOverlay READ UseOverlay WRITE SetUseOverlay)
  Q_PROPERTY(QString SnapShotFmt READ SnapShotFmtText WRITE SetSnapShotFmtText)
  Q_PROPERTY(bool SnapshotPrv READ SnapshotPrv WRITE SetSnapshotPrv)
  Q_PROPERTY(Orvane::TDeinterlaceFilter DeinterlaceFilter READ DeinterlaceFilter WRITE SetDeinterlaceFilter)
  Q_PROPERTY(QString DeinterlaceModeName READ DeinterlaceModeName)
  Q_PROPERTY(Orvane::TDeinterlaceMode DeinterlaceMode READ DeinterlaceMode WRITE SetDeinterlaceMode)
  Q_PROPERTY(bool ViewTeletext READ ViewTeletext WRITE SetViewTeletext)
  Q_PROPERTY(QString LastError READ LastErrorText WRITE SetLastErrorText)
  Q_PROPERTY(QStringList StartOptions READ StartOptions WRITE SetStartOptions)
  Q_PROPERTY(bool UseEvents READ UseEvents WRITE SetUseEvents)
  Q_PROPERTY(Orvane::TOrvanePlayerMouseEventsHandler MouseEventsHandler READ MouseEventsHandler WRITE SetMouseEventsHandler)
  Q_PROPERTY(QString LastAudioOutput READ LastAudioOutput)
  Q_PROPERTY(QString LastAudioOutputDeviceId READ LastAudioOutputDeviceId)
  Q_PROPERTY(QString VideoOutputInUse READ VideoOutputInUse)

public:
  /// A player panel. An owner that is a widget becomes the parent; another owner destroys
  /// the panel when it is destroyed. In design mode no video window and no overlay are made.
  explicit TOrvanePlayer(QObject *owner = nullptr, bool designMode = false);
  /// Detaches the events, stops and releases the media player, then frees the instance.
  ~TOrvanePlayer() override;

  // --- the media player ---------------------------------------------------------------
  /// The libvlc media player, made on first use (loading libvlc); null when unavailable.
  libvlc_media_player_t *GetPlayerHandle();
  /// Binds the media player's video output to VideoWindow (creating its native window).
  void BindVideoWindow();
  /// The player's state; libvlc_NothingSpecial without a media player.
  libvlc_state_t GetState();
  /// Whether the state is libvlc_Playing.
  bool IsPlaying();
  /// Pauses a playing player; does nothing in any other state.
  void Pause();
  /// Resumes a paused player; does nothing in any other state.
  void Resume();
  /// Pauses, then stops a player still playing and waits up to timeOut ms (50 ms steps).
  void Stop(uint32_t timeOut = 1000);
  /// Seeks to a time in ms (a negative time is 0); when not playing, raises
  /// OnMediaPlayerTimeChanged at once.
  void SetTimeMs(int64_t time);
  /// Whether the current media can seek.
  bool IsSeekable();
  /// Turns teletext on while playing; returns ViewTeletext.
  bool ShowTeletext();
  /// Turns teletext off while playing; returns ViewTeletext.
  bool HideTeletext();

  // --- options ------------------------------------------------------------------------
  /// The player's instance wrapper, made with the start options on first use; never null.
  TOrvane *GetInstanceWrapper();
  /// Applies TitleShow, TitleShowPos and TitleShowTimeOut to the media player (libvlc 2.1+).
  void ApplyTitleDisplay();
  /// Applies DeinterlaceFilter and DeinterlaceMode to the media player.
  void ApplyDeinterlace();

  /// Whether libvlc starts with subtitles shown ("--spu" / "--no-spu").
  bool SpuShow() const { return FSpuShow; }
  /// Stores SpuShow; it takes effect when the instance is made.
  void SetSpuShow(bool value);
  /// Whether libvlc starts with its on-screen display ("--osd" / "--no-osd").
  bool OsdShow() const { return FOsdShow; }
  /// Stores OsdShow; it takes effect when the instance is made.
  void SetOsdShow(bool value);
  /// Whether the media title is shown over the video.
  bool TitleShow() const { return FTitleShow; }
  /// Stores TitleShow and applies the title display to a live media player.
  void SetTitleShow(bool value);
  /// Where the media title is shown.
  TOrvaneTitlePosition TitleShowPos() const { return FTitleShowPos; }
  /// Stores TitleShowPos and applies the title display to a live media player.
  void SetTitleShowPos(TOrvaneTitlePosition value);
  /// How long the media title is shown, in ms.
  uint32_t TitleShowTimeOut() const { return FTitleShowTimeOut; }
  /// Stores TitleShowTimeOut and applies the title display to a live media player.
  void SetTitleShowTimeOut(uint32_t value);
  /// The video output the instance starts with. For the video window libvlc 3 chooses the
  /// output itself, OpenGL first. voDefault keeps that choice where OpenGL runs on a GPU and
  /// takes the X11 outputs where it would render in software (no GPU, a remote or virtual
  /// display), unless StartOptions choose an output ("--vout", "--gl...", "-V"). voOpenGl
  /// leaves the choice to libvlc; voDummy binds no window; a Windows output elsewhere is
  /// reported through LastError and OnMediaPlayerEncounteredError when the media player is
  /// made. VideoOutputInUse tells what libvlc chose.
  TVideoOutput VideoOutput() const { return FVideoOutput; }
  /// Stores VideoOutput; it takes effect when the instance is made.
  void SetVideoOutput(TVideoOutput value) { FVideoOutput = value; }
  /// The audio output module given to libvlc as "--aout=" (aoDefault: none).
  TAudioOutput AudioOutput() const { return FAudioOutput; }
  /// Stores AudioOutput; it takes effect when the instance is made.
  void SetAudioOutput(TAudioOutput value) { FAudioOutput = value; }
  /// Whether libvlc starts with "--video-on-top".
  bool VideoOnTop() const { return FVideoOnTop; }
  /// Stores VideoOnTop; it takes effect when the instance is made.
  void SetVideoOnTop(bool value);
  /// Whether libvlc starts with "--overlay".
  bool UseOverlay() const { return FUseOverlay; }
  /// Stores UseOverlay; it takes effect when the instance is made.
  void SetUseOverlay(bool value);
  /// "png" or "jpg".
  const std::string &SnapShotFmt() const { return FSnapShotFmt; }
  /// Stores "jpg" or "png" (any letter case); every other value gives "png".
  void SetSnapShotFmt(const std::string &value);
  /// Whether libvlc starts with "--snapshot-preview".
  bool SnapshotPrv() const { return FSnapshotPrv; }
  /// Stores SnapshotPrv; it takes effect when the instance is made.
  void SetSnapshotPrv(bool value);
  /// Whether deinterlacing is on.
  TDeinterlaceFilter DeinterlaceFilter() const { return FDeinterlaceFilter; }
  /// Stores DeinterlaceFilter and applies it to a live media player.
  void SetDeinterlaceFilter(TDeinterlaceFilter value);
  /// The libvlc text of DeinterlaceMode.
  QString DeinterlaceModeName() const;
  /// The deinterlacing mode.
  TDeinterlaceMode DeinterlaceMode() const { return FDeinterlaceMode; }
  /// Stores DeinterlaceMode and applies it to a live media player.
  void SetDeinterlaceMode(TDeinterlaceMode value);
  /// Whether teletext is shown.
  bool ViewTeletext() const { return FViewTeletext; }
  /// Shows or hides teletext while playing; otherwise keeps the old value.
  void SetViewTeletext(bool value);
  /// The extra start options.
  const QStringList &StartOptions() const { return FStartOptions; }
  /// Replaces the extra start options by a copy of the given lines.
  void SetStartOptions(const QStringList &value);
  /// Whether GetPlayerHandle attaches libvlc's events.
  bool UseEvents() const { return FUseEvents; }
  /// Stores UseEvents; it counts at the next GetPlayerHandle.
  void SetUseEvents(bool value) { FUseEvents = value; }
  /// Who receives the mouse over the video.
  TOrvanePlayerMouseEventsHandler MouseEventsHandler() const { return FMouseEventsHandler; }
  /// Routes mouse input to the player's events (mehComponent) or to libvlc (mehVideoLAN).
  void SetMouseEventsHandler(TOrvanePlayerMouseEventsHandler value);

  /// The last error text reported to the user (UTF-8). At a playback error it holds what
  /// libvlc logged about it (libvlc 2.1.0 and later), one message a line.
  std::string LastError;
  /// The last audio output module handed to libvlc.
  QString LastAudioOutput() const { return FLastAudioOutput; }
  /// The last audio device id handed to libvlc.
  QString LastAudioOutputDeviceId() const { return FLastAudioOutputDeviceId; }
  /// The video output module that libvlc last started for this player, as its log tells
  /// ("xcb_x11", "xcb_xv", "gl" for OpenGL); empty until then, and with a libvlc before 2.1.0,
  /// which has no log to listen to.
  QString VideoOutputInUse() const;

  // --- playing a location -------------------------------------------------------------
  /// PlayWithOptions without options.
  void Play(const QString &location, const QString &audioOutput = QString(),
            const QString &audioDeviceId = QString(), uint32_t waitLimit = 1000);
  /// Plays a location; a page of the video-sharing site is followed into its first sub-item.
  void PlayWithOptions(const QString &location, const QStringList &options,
                       const QString &audioOutput = QString(),
                       const QString &audioDeviceId = QString(), uint32_t waitLimit = 1000);
  /// Stops, makes the media with the deinterlace and given options and plays it.
  void OpenAndPlay(const QString &location, const QStringList &options,
                   const QString &audioOutput, const QString &audioDeviceId, uint32_t waitLimit);
  /// Plays a page location, waits for it to end (up to resolveTimeOut ms), then plays its
  /// first sub-item.
  void PlayAndFollowSubItem(const QString &location, const QStringList &options,
                            const QString &audioOutput, const QString &audioDeviceId,
                            uint32_t waitLimit, uint32_t resolveTimeOut);
  /// Plays the first sub-item of the current media.
  void PlayFirstSubItem(const QStringList &options, const QString &audioOutput,
                        const QString &audioDeviceId, uint32_t waitLimit);
  /// Hands the media to libvlc and plays it; frees the wrapper and sets the variable to null.
  void PlayMedia(TOrvaneMedia *&media, const QString &audioOutput, const QString &audioDeviceId,
                 uint32_t waitLimit);
  /// Sets libvlc's audio output module (empty: keep libvlc's) and device, and remembers both.
  /// A module that libvlc does not have (or, with libvlc 4, a device it refuses) is reported
  /// through LastError and OnMediaPlayerEncounteredError and neither set nor remembered.
  void SetAudioOutputDevice(const QString &audioOutput, const QString &audioDeviceId);

  // --- the event bridge ---------------------------------------------------------------
  /// Attaches the 30 media-player events (after detaching).
  void AttachEvents();
  /// Detaches them, then sleeps 50 ms.
  void DetachEvents();
  /// libvlc's callback: runs OnMediaPlayerEvent on the raising thread, then posts the event.
  static void PlayerEventCallback(const libvlc_event_t *event, void *data);

  // --- fields -------------------------------------------------------------------------
  /// The libvlc media player; made by GetPlayerHandle, released by the destructor.
  libvlc_media_player_t *PlayerHandle = nullptr;
  /// The media player's event manager while events are attached.
  libvlc_event_manager_t *PlayerEventManager = nullptr;
  /// The native child window that receives the video; null in design mode.
  QWidget *VideoWindow = nullptr;
  /// The mouse overlay; null in design mode.
  TOrvaneMouseEventWinCtrl *MouseEventCtrl = nullptr;
  /// Whether the panel was made in design mode.
  bool IsDesignMode() const { return FDesignMode; }

  // --- events (public fields; assigned means non-empty) -------------------------------
  /// Every libvlc event, raw, on libvlc's thread, before it is posted.
  TNotifyPlayerEvent OnMediaPlayerEvent;
  /// The media changed.
  TNotifyMediaChanged OnMediaPlayerMediaChanged;
  /// The player went idle.
  TNotifyEvent OnMediaPlayerNothingSpecial;
  /// The media is being opened.
  TNotifyEvent OnMediaPlayerOpening;
  /// Buffering progress.
  TNotifyMediaBuffering OnMediaPlayerBuffering;
  /// Playback started or resumed.
  TNotifyEvent OnMediaPlayerPlaying;
  /// Playback paused.
  TNotifyEvent OnMediaPlayerPaused;
  /// Playback stopped.
  TNotifyEvent OnMediaPlayerStopped;
  /// Playback went forward.
  TNotifyEvent OnMediaPlayerForward;
  /// Playback went backward.
  TNotifyEvent OnMediaPlayerBackward;
  /// The media ended.
  TNotifyEvent OnMediaPlayerEndReached;
  /// An error; LastError says why (what libvlc logged about it, or the component's own text).
  TNotifyEvent OnMediaPlayerEncounteredError;
  /// The playback time changed (ms).
  TNotifyTimeChanged OnMediaPlayerTimeChanged;
  /// The playback position changed (0.0 to 1.0).
  TNotifyPositionChanged OnMediaPlayerPositionChanged;
  /// Seekability changed.
  TNotifySeekableChanged OnMediaPlayerSeekableChanged;
  /// Pausability changed.
  TNotifyPausableChanged OnMediaPlayerPausableChanged;
  /// The title changed.
  TNotifyTitleChanged OnMediaPlayerTitleChanged;
  /// A snapshot was taken.
  TNotifySnapshotTaken OnMediaPlayerSnapshotTaken;
  /// The media's length changed (ms).
  TNotifyLengthChanged OnMediaPlayerLengthChanged;
  /// The number of video outputs changed.
  TNotifyVideoOutChanged OnMediaPlayerVideoOutChanged;
  /// The stream became scrambled or clear.
  TNotifyScrambledChanged OnMediaPlayerScrambledChanged;
  /// Playback was corked (sound taken by another program).
  TNotifyEvent OnMediaPlayerCorked;
  /// Playback was uncorked.
  TNotifyEvent OnMediaPlayerUnCorked;
  /// Sound muted.
  TNotifyEvent OnMediaPlayerMuted;
  /// Sound unmuted.
  TNotifyEvent OnMediaPlayerUnMuted;
  /// The volume changed.
  TNotifyAudioVolumeChanged OnMediaPlayerAudioVolumeChanged;
  /// An elementary stream was added.
  TNotifyMediaPlayerEsAdded OnMediaPlayerEsAdded;
  /// An elementary stream was deleted.
  TNotifyMediaPlayerEsDeleted OnMediaPlayerEsDeleted;
  /// An elementary stream was selected.
  TNotifyMediaPlayerEsSelected OnMediaPlayerEsSelected;
  /// The audio output device changed.
  TNotifyMediaPlayerAudioDevice OnMediaPlayerAudioDevice;
  /// The chapter changed.
  TNotifyMediaPlayerChapterChanged OnMediaPlayerChapterChanged;
  /// A renderer was found.
  TNotifyRendererDiscoveredItemAdded OnRendererDiscoveredItemAdded;
  /// A renderer went away.
  TNotifyRendererDiscoveredItemDeleted OnRendererDiscoveredItemDeleted;

  // The panel's own mouse, click, drag and resize events; over the video they come from
  // the overlay (mehComponent), with the player as Sender and the player's coordinates.
  /// A click (press and release of the left button).
  TNotifyEvent OnClick;
  /// A double click.
  TNotifyEvent OnDblClick;
  /// A mouse button was pressed.
  TMouseEvent OnMouseDown;
  /// The mouse moved.
  TMouseMoveEvent OnMouseMove;
  /// A mouse button was released.
  TMouseEvent OnMouseUp;
  /// A drag moved over the area; the handler decides Accept.
  TDragOverEvent OnDragOver;
  /// Something was dropped on the area.
  TDragDropEvent OnDragDrop;
  /// The panel was resized.
  TNotifyEvent OnResize;

  /// The QEvent type of a panel message number (0x500..0x51D, 0x902, 0x903).
  static QEvent::Type MessageEventType(uint32_t message);

  // Qt-facing accessors of the 8-bit properties.
  /// SnapShotFmt as a QString (the published property).
  QString SnapShotFmtText() const { return QString::fromStdString(FSnapShotFmt); }
  /// SetSnapShotFmt from a QString.
  void SetSnapShotFmtText(const QString &value) { SetSnapShotFmt(value.toStdString()); }
  /// LastError as a QString (the published property).
  QString LastErrorText() const { return QString::fromStdString(LastError); }
  /// Sets LastError from a QString.
  void SetLastErrorText(const QString &value) { LastError = value.toStdString(); }

  // Setters under the names that uic writes for a form's properties (set + property name).
  /// SetSpuShow under the name uic writes.
  void setSpuShow(bool value) { SetSpuShow(value); }
  /// SetOsdShow under the name uic writes.
  void setOsdShow(bool value) { SetOsdShow(value); }
  /// SetTitleShow under the name uic writes.
  void setTitleShow(bool value) { SetTitleShow(value); }
  /// SetTitleShowPos under the name uic writes.
  void setTitleShowPos(TOrvaneTitlePosition value) { SetTitleShowPos(value); }
  /// SetTitleShowTimeOut under the name uic writes.
  void setTitleShowTimeOut(uint32_t value) { SetTitleShowTimeOut(value); }
  /// SetVideoOutput under the name uic writes.
  void setVideoOutput(TVideoOutput value) { SetVideoOutput(value); }
  /// SetAudioOutput under the name uic writes.
  void setAudioOutput(TAudioOutput value) { SetAudioOutput(value); }
  /// SetVideoOnTop under the name uic writes.
  void setVideoOnTop(bool value) { SetVideoOnTop(value); }
  /// SetUseOverlay under the name uic writes.
  void setUseOverlay(bool value) { SetUseOverlay(value); }
  /// SetSnapShotFmtText under the name uic writes.
  void setSnapShotFmt(const QString & value) { SetSnapShotFmtText(value); }
  /// SetSnapshotPrv under the name uic writes.
  void setSnapshotPrv(bool value) { SetSnapshotPrv(value); }
  /// SetDeinterlaceFilter under the name uic writes.
  void setDeinterlaceFilter(TDeinterlaceFilter value) { SetDeinterlaceFilter(value); }
  /// SetDeinterlaceMode under the name uic writes.
  void setDeinterlaceMode(TDeinterlaceMode value) { SetDeinterlaceMode(value); }
  /// SetViewTeletext under the name uic writes.
  void setViewTeletext(bool value) { SetViewTeletext(value); }
  /// SetLastErrorText under the name uic writes.
  void setLastError(const QString & value) { SetLastErrorText(value); }
  /// SetStartOptions under the name uic writes.
  void setStartOptions(const QStringList & value) { SetStartOptions(value); }
  /// SetUseEvents under the name uic writes.
  void setUseEvents(bool value) { SetUseEvents(value); }
  /// SetMouseEventsHandler under the name uic writes.
  void setMouseEventsHandler(TOrvanePlayerMouseEventsHandler value) { SetMouseEventsHandler(value); }

protected:
  bool event(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  void ReleasePlayer();
  void ApplyOverlayPlacement();
  void ApplyLibVlcInput();
  void OverlayClick(QObject *Sender);
  void OverlayDblClick(QObject *Sender);
  void OverlayMouseDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                        int X, int Y);
  void OverlayMouseMove(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y);
  void OverlayMouseUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                      int X, int Y);
  void OverlayDragDrop(QObject *Sender, QObject *Source, int X, int Y);
  void OverlayDragOver(QObject *Sender, QObject *Source, int X, int Y, TDragState State,
                       bool &Accept);
  bool HandleMessage(QEvent *event);
  // Tells the user of a failure on the calling thread: LastError, then the error event. A
  // failure inside the handler of an earlier one only updates LastError, so that a handler
  // that plays again cannot recurse without end.
  void ReportError(const std::string &text);
  // LastError at a playback error: what libvlc logged since the media began opening.
  std::string PlaybackErrorText(uint64_t logMark);
  // Once playback has stopped, ended or failed, libvlc 3 keeps its video window with the
  // last picture (it is reused for the next media): the video window is hidden, and the
  // panel's own background shows. It shows again when a media opens.
  void ShowBackground();
  void ShowVideoWindow();
  // Tells the user (LastError, OnMediaPlayerEncounteredError) when the started video
  // output does not exist on this platform.
  void ReportUnavailableVideoOutput();
  void SetupOverlay();

  TOrvane *FInstance = nullptr;
  QPointer<QObject> FOwner;
  bool FDesignMode = false;
  TVideoOutput FVideoOutput = voDefault;
  // The video output that the instance was started with (VideoOutput when it was made).
  TVideoOutput FStartedVideoOutput = voDefault;
  TAudioOutput FAudioOutput = aoDefault;
  TOrvaneTitlePosition FTitleShowPos = plvPosCenter;
  uint32_t FTitleShowTimeOut = 2000;
  std::string FSnapShotFmt = "png";
  TDeinterlaceFilter FDeinterlaceFilter = deOFF;
  TDeinterlaceMode FDeinterlaceMode = dmDISCARD;
  QString FLastAudioOutput;
  QString FLastAudioOutputDeviceId;
  TOrvanePlayerMouseEventsHandler FMouseEventsHandler = mehComponent;
  QStringList FStartOptions;
  bool FTitleShow = false;
  bool FSnapshotPrv = false;
  bool FVideoOnTop = false;
  bool FUseOverlay = false;
  bool FSpuShow = true;
  bool FOsdShow = true;
  bool FViewTeletext = false;
  bool FUseEvents = true;
  // A left press on the panel itself, waiting for its release to make a click.
  bool FMousePressed = false;
  // Set while ReportError runs the error handler.
  bool FReportingError = false;
  // The log mark of the last opening: the messages after it belong to the current media.
  uint64_t FOpeningLogMark = 0;
};

// ---------------------------------------------------------------------------------------
// TOrvaneMediaList
// ---------------------------------------------------------------------------------------

/// A play list kept in a libvlc media list and played through a TOrvanePlayer by a libvlc
/// media list player. The item events are raised inside the list calls (list lock held);
/// OnPlayed, OnStopped and OnNextItemSet on libvlc's threads.
class TOrvaneMediaList : public QObject {
  Q_OBJECT
  Q_PROPERTY(Orvane::TOrvanePlayer *Player READ Player WRITE SetPlayer)
  Q_PROPERTY(QString LastError READ LastErrorText WRITE SetLastErrorText)

public:
  /// An empty list, bound to no player; nothing of libvlc is made yet.
  explicit TOrvaneMediaList(QObject *owner = nullptr, bool designMode = false);
  /// Detaches, stops the list player (bounded wait) and releases list player and list.
  ~TOrvaneMediaList() override;

  /// The player the list plays through; not owned, must outlive the list.
  TOrvanePlayer *Player() const { return FPlayer; }
  /// Binds the list to a player and sets up the libvlc list and list player.
  void SetPlayer(TOrvanePlayer *player);
  /// Appends a location (a path when it names an existing file).
  void Add(const QString &location);
  /// Plays the list from its current item.
  void Play();
  /// Plays one item of the list.
  void PlayItem(libvlc_media_t *item);
  /// Pauses a playing list; never resumes.
  void Pause();
  /// Pauses, then stops a list still playing; waits up to timeOut ms (0 = until stopped).
  void Stop(uint32_t timeOut = 0);
  /// Plays the next item.
  void Next();
  /// Plays the previous item.
  void Prev();
  /// Deletes every item, one by one.
  void Clear();
  /// The number of items.
  int32_t Count();
  /// Deletes the item at index.
  void Delete(int32_t index);
  /// The item's index, or -1.
  int32_t IndexOf(libvlc_media_t *item);
  /// Plays the list once.
  void SetPlayModeDefault();
  /// Plays the list over and over.
  void SetPlayModeLoop();
  /// Repeats the current item.
  void SetPlayModeRepeat();

  /// Why the last Add added nothing, or why the last item was passed over (UTF-8).
  std::string LastError;
  /// LastError as a QString (the published property).
  QString LastErrorText() const { return QString::fromStdString(LastError); }
  /// Sets LastError from a QString.
  void SetLastErrorText(const QString &value) { LastError = value.toStdString(); }

  /// An item was added (inside the list call, list lock held).
  TNotifyMediaListItem OnItemAdded;
  /// An item is about to be added (list lock held).
  TNotifyMediaListItem OnWillAddItem;
  /// An item was deleted (list lock held).
  TNotifyMediaListItem OnItemDeleted;
  /// An item is about to be deleted (list lock held).
  TNotifyMediaListItem OnWillDeleteItem;
  /// The list player moved to an item (on libvlc's thread).
  TNotifyMediaListItem OnNextItemSet;
  /// The list player's libvlc_MediaListPlayerPlayed event (on libvlc's thread).
  TNotifyEvent OnPlayed;
  /// The list player stopped (on libvlc's thread).
  TNotifyEvent OnStopped;

  /// The libvlc media list; made when the list is first bound to a player.
  libvlc_media_list_t *MediaListHandle = nullptr;
  /// The libvlc media list player, made with the media list.
  libvlc_media_list_player_t *ListPlayerHandle = nullptr;
  /// The list's event manager while its events are attached.
  libvlc_event_manager_t *MediaListEventManager = nullptr;
  /// The list player's event manager while its events are attached.
  libvlc_event_manager_t *ListPlayerEventManager = nullptr;

private:
  void AttachEvents();
  void DetachEvents();
  static void MediaListEventCallback(const libvlc_event_t *event, void *data);
  static void ListPlayerEventCallback(const libvlc_event_t *event, void *data);
  void DoItemAdded(libvlc_media_t *item, int32_t index);
  void DoWillAddItem(libvlc_media_t *item, int32_t index);
  void DoItemDeleted(libvlc_media_t *item, int32_t index);
  void DoWillDeleteItem(libvlc_media_t *item, int32_t index);
  void DoNextItemSet(libvlc_media_t *item);
  // Stops the list player (bounded wait), deletes the items with their events, releases
  // both objects: what a new Player assignment does to the old pair.
  void ReleaseLists();
  // Hands the player's media player to the list player and binds the video window;
  // false when the player has no media player.
  bool HandOverPlayer();
  // Before libvlc 4.0.0 the list player stops at an item that cannot be opened; the list
  // watches its media player's errors and moves on to the next item itself.
  void WatchPlayer(libvlc_media_player_t *mediaPlayer);
  void UnwatchPlayer();
  static void WatchedPlayerEventCallback(const libvlc_event_t *event, void *data);
  void SkipFailedItem(uint64_t errorLogMark);
  bool IsListItem(libvlc_media_t *media);

  TOrvanePlayer *FPlayer = nullptr;
  bool FDesignMode = false;
  libvlc_media_player_t *FWatchedPlayer = nullptr;
  // The player's log record, and its mark when the watched player last began opening: the
  // error messages after it are the failed item's.
  std::shared_ptr<TLibVlcLogRecord> FLogRecord;
  std::atomic<uint64_t> FOpeningLogMark{0};
  int32_t FPlayMode = 0;
  std::atomic<int32_t> FFailedInARow{0};
};

} // namespace Orvane
