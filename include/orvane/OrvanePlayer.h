// OrvanePlayer: TOrvanePlayer, the player panel: one libvlc media player showing its video
// in a child window of a QFrame, on Qt 6 Widgets.
#pragma once

#include <QEvent>
#include <QFrame>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OrvaneClassUnit.h"
#include "OrvaneEventTypes.h"
#include "OrvaneExport.h"
#include "OrvaneMouseEventWinCtrl.h"
#include "OrvaneThreadSafeEvent.h"

namespace Orvane {

/// The host names of the video-sharing site whose pages are resolved into their first
/// sub-item by Play; default "youtube.com" and "www.youtube.com", lower case.
ORVANE_QT_EXPORT QStringList SiteHostNames();
/// Replaces the site host names (they are compared in lower case).
ORVANE_QT_EXPORT void SetSiteHostNames(const QStringList &hosts);

/// A panel that owns one libvlc media player and shows its video in a child window
/// covering the panel. libvlc's events arrive as the panel's events on the GUI thread.
///
/// Threads. The panel belongs to the GUI thread (the thread it lives in), which runs its
/// published events and its operations. libvlc must not be called from inside its own
/// callbacks (it holds its locks there, and a stop waits for the very thread that raises
/// the events), so an operation called inside a libvlc callback (from OnMediaPlayerEvent,
/// or from a media list's handlers) or on another thread does not call libvlc there:
/// - the operations without a result (Play and the other play operations, Pause, Resume,
///   Stop, SetTimeMs, BindVideoWindow, SetAudioOutputDevice, AttachEvents, DetachEvents,
///   ApplyTitleDisplay, ApplyDeinterlace and the setters of the live settings TitleShow,
///   TitleShowPos, TitleShowTimeOut, DeinterlaceFilter, DeinterlaceMode, ViewTeletext,
///   MouseEventsHandler, Volume, Muted, PlaybackRate, Position and FullScreen) are queued and
///   run later on the GUI thread, in the order they were called, behind the events already
///   posted;
/// - the queries cannot wait for the GUI thread: GetState, IsPlaying and IsSeekable answer
///   their neutral value (libvlc_NothingSpecial, false) and LastError says so;
///   GetPlayerHandle returns the media player as it is, without making one (LastError says
///   so when there is none); ShowTeletext and HideTeletext queue their toggle and return
///   ViewTeletext as it is now. LastError is written on the GUI thread, in queue order.
/// The other properties, the fields and the destructor belong to the GUI thread.
class ORVANE_QT_EXPORT TOrvanePlayer : public QFrame {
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
  Q_PROPERTY(Orvane::TDragKind DragKind READ DragKind WRITE SetDragKind)
  Q_PROPERTY(Orvane::TDragMode DragMode READ DragMode WRITE SetDragMode)
  Q_PROPERTY(QMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)
  // Playback values fed by libvlc's events; a form may store the three settings.
  Q_PROPERTY(int Volume READ Volume WRITE SetVolume NOTIFY volumeChanged)
  Q_PROPERTY(bool Muted READ Muted WRITE SetMuted NOTIFY mutedChanged)
  Q_PROPERTY(double PlaybackRate READ PlaybackRate WRITE SetPlaybackRate NOTIFY playbackRateChanged)
  Q_PROPERTY(qint64 Time READ Time WRITE SetTimeMs NOTIFY mediaPlayerTimeChanged DESIGNABLE false STORED false)
  Q_PROPERTY(qint64 Length READ Length NOTIFY mediaPlayerLengthChanged DESIGNABLE false STORED false)
  Q_PROPERTY(float Position READ Position WRITE SetPosition NOTIFY mediaPlayerPositionChanged DESIGNABLE false STORED false)
  Q_PROPERTY(libvlc_state_t State READ State NOTIFY stateChanged DESIGNABLE false STORED false)
  Q_PROPERTY(bool FullScreen READ FullScreen WRITE SetFullScreen NOTIFY fullScreenChanged DESIGNABLE false STORED false)
  Q_PROPERTY(bool FullScreenOnDblClick READ FullScreenOnDblClick WRITE SetFullScreenOnDblClick)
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
  /// Pauses, then stops a player that was playing and waits up to timeOut ms (50 ms steps);
  /// a paused, stopped or ended player is left as it is.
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
  /// The video output asked of libvlc when the instance is made. Given a window, libvlc 3
  /// chooses the output itself (OpenGL first), whatever "--vout=" says, so for the panel:
  /// voDefault keeps libvlc's choice where OpenGL runs on a GPU and rules OpenGL out where it
  /// would render in software (no GPU, a remote or virtual display), unless StartOptions
  /// choose an output ("--vout", "--gl...", "-V"); voOpenGl passes "--vout=opengl", which
  /// with the window comes to libvlc's own choice, OpenGL first; voDummy binds no window; a
  /// Windows output elsewhere is not passed: LastError and OnMediaPlayerEncounteredError say
  /// so when the media player is made, and the output is chosen as for voDefault.
  /// VideoOutputInUse tells what libvlc chose.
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
  /// What a drag started on the panel does; only dkDrag starts one (dkDrag at first).
  TDragKind DragKind() const { return FDragKind; }
  /// Stores DragKind; it counts from the next press.
  void SetDragKind(TDragKind value) { FDragKind = value; }
  /// dmAutomatic: a left press on the panel (on the video too, under mehComponent) and a move
  /// of QApplication::startDragDistance() start a drag (dmManual at first).
  TDragMode DragMode() const { return FDragMode; }
  /// Stores DragMode; it counts from the next press.
  void SetDragMode(TDragMode value) { FDragMode = value; }
  /// The menu shown for a context-menu request that OnContextPopup did not handle, under
  /// Qt::DefaultContextMenu; not owned (it reads null once the menu is deleted).
  QMenu *PopupMenu() const { return FPopupMenu; }
  /// Sets PopupMenu (null: none).
  void SetPopupMenu(QMenu *value) { FPopupMenu = value; }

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
  /// Hands the media to libvlc and plays it; takes the wrapper over and frees it.
  void PlayMedia(std::unique_ptr<TOrvaneMedia> media, const QString &audioOutput,
                 const QString &audioDeviceId, uint32_t waitLimit);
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
  /// An exception that the hook throws stops here: LastError names it and
  /// OnMediaPlayerEncounteredError runs, later on the GUI thread.
  static void PlayerEventCallback(const libvlc_event_t *event, void *data);

  // --- fields -------------------------------------------------------------------------
  /// The libvlc media player; made by GetPlayerHandle, released by the destructor.
  TMediaPlayerRef PlayerHandle;
  /// The media player's event manager while events are attached.
  libvlc_event_manager_t *PlayerEventManager = nullptr;
  /// The native child window that receives the video; null in design mode.
  QWidget *VideoWindow = nullptr;
  /// The mouse overlay; null in design mode.
  TOrvaneMouseEventWinCtrl *MouseEventCtrl = nullptr;
  /// Whether the panel was made in design mode.
  bool IsDesignMode() const { return FDesignMode; }

  // --- events (public fields; assigned means non-empty) -------------------------------
  /// Every libvlc event, raw, before it is posted; the record is valid during the call only.
  /// Thread: the one that raised the event, one of libvlc's or the GUI thread inside a
  /// libvlc call made there; it may run while the GUI thread is inside the panel's
  /// operations. From there the handler may call the panel's operations as the class says
  /// (controls run later on the GUI thread, in order; queries answer without libvlc), but it
  /// must not touch other widgets or delete the panel. It may be assigned on any thread at
  /// any time, also from inside itself. An exception it throws is caught: LastError names
  /// it and OnMediaPlayerEncounteredError runs on the GUI thread.
  TThreadSafeEvent<TNotifyPlayerEvent> OnMediaPlayerEvent;
  // The published events below run on the GUI thread, from its event loop, in the order
  // libvlc raised them; their handlers may call anything.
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
  /// The panel was resized (its children already follow the new size).
  TNotifyEvent OnResize;

  // What the panel has from its base class, on Qt. The properties that QWidget already has
  // are Qt's own, under Qt's names:
  //   Align                    the parent's layout (and the panel's sizePolicy), or geometry
  //   Color                    palette(), role QPalette::Window (black, autoFillBackground)
  //   Width, Height            width(), height(), resize(), geometry (320 x 240 at first)
  //   Constraints              minimumSize, maximumSize
  //   ShowHint, ParentShowHint toolTip: Qt shows the panel's tool tip, over the video too;
  //                            an empty one shows nothing. Qt has no parent's switch.
  //   PopupMenu                contextMenuPolicy, with the menu PopupMenu above
  //   Visible                  visible: show(), hide(), setVisible()
  //   DragKind, DragMode       the two properties above
  // The events with a Qt counterpart are the fields here, raised from the panel's Qt event
  // handlers on the GUI thread. Over the video (mehComponent) the overlay raises them with
  // the player as Sender and in the player's coordinates, as it does the mouse events:
  //   OnClick, OnDblClick, OnMouseDown, OnMouseMove, OnMouseUp   press, release, move
  //   OnDragOver, OnDragDrop          a drag over the video: enter, move, leave, drop
  //   OnEnter, OnExit                 focus in and out
  //   OnContextPopup                  the context-menu event
  //   OnResize, OnConstrainedResize   the resize event
  //   OnStartDrag, OnEndDrag          a QDrag with the panel as its source
  // Docking has no counterpart for a plain Qt widget: OnDockDrop, OnDockOver, OnEndDock,
  // OnGetSiteInfo, OnStartDock and OnUnDock are left out, and DragKind dkDock starts nothing.
  // A handler may hide the panel, and delete it with deleteLater(); a plain delete as well in
  // OnEnter, OnExit, OnContextPopup, OnStartDrag, OnEndDrag, OnClick, OnDblClick, OnMouseUp,
  // OnMouseMove and OnMouseDown of the left button (Qt itself still uses a widget after its
  // resize and after a right-button press). Neither resize handler is called again for a
  // resize made inside it: one made inside OnResize raises no OnResize (it is bounded as any
  // other), one made inside OnConstrainedResize is bounded by what the handler leaves.
  /// The panel got the keyboard focus from elsewhere in its window (Tab, a click, setFocus;
  /// focusPolicy is Qt::StrongFocus at first). Raised once Qt has finished giving the focus:
  /// from the event loop, or before anything else the panel raises (the press that gave it
  /// the focus, its OnExit). Its window's activation and popup menus raise neither this nor
  /// OnExit.
  TNotifyEvent OnEnter;
  /// The keyboard focus went from the panel to another widget of its window.
  TNotifyEvent OnExit;
  /// A context menu is asked for (the right button, the menu key). Unless the handler sets
  /// Handled, PopupMenu shows under Qt::DefaultContextMenu, or else Qt's contextMenuPolicy
  /// applies (a menu of the panel's actions, customContextMenuRequested, the parent's menu).
  TContextPopupEvent OnContextPopup;
  /// Asked before each resize with the size's limits. When the new size lies outside what
  /// the handler leaves in them, the panel is resized again to the nearest size inside; only
  /// that resize reaches the children and OnResize. Qt's own limits still hold.
  TConstrainedResizeEvent OnConstrainedResize;
  /// A drag starts on the panel (DragMode dmAutomatic, DragKind dkDrag).
  TStartDragEvent OnStartDrag;
  /// The drag of the last OnStartDrag ended (each one has its end, also when none ran).
  TEndDragEvent OnEndDrag;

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
  /// SetDragKind under the name uic writes.
  void setDragKind(TDragKind value) { SetDragKind(value); }
  /// SetDragMode under the name uic writes.
  void setDragMode(TDragMode value) { SetDragMode(value); }
  /// SetPopupMenu under the name uic writes.
  void setPopupMenu(QMenu *value) { SetPopupMenu(value); }

  // --- playback properties -----------------------------------------------------------
  // Each reads what libvlc last reported through its events, delivered on the GUI thread
  // (GetState asks libvlc itself). Volume, Muted and PlaybackRate set before the media player
  // exists are kept and handed to it when it is made (and again at the next Playing while
  // libvlc had no audio output to take them). libvlc 1.0.x takes none of them (its forms of
  // these calls differ); they are only stored there.
  /// The volume in percent, libvlc's own scale: 0 silent, 100 full (unamplified) level.
  int Volume() const { return FVolume; }
  /// Whether the sound is muted.
  bool Muted() const { return FMuted; }
  /// The playback speed: 1.0 normal, 2.0 twice as fast.
  double PlaybackRate() const { return FPlaybackRate; }
  /// The playback time libvlc last reported, in ms (or the one SetTimeMs set while not playing).
  int64_t Time() const { return FTime; }
  /// The media's length libvlc last reported, in ms; 0 when unknown.
  int64_t Length() const { return FLength; }
  /// The playback position libvlc last reported, 0.0 to 1.0.
  float Position() const { return FPosition; }
  /// The player state libvlc last reported through its state events (Opening, Playing,
  /// Paused, Stopped, Ended, Error, NothingSpecial; libvlc 3 raises no Buffering state).
  libvlc_state_t State() const { return FState; }
  /// Whether the video is shown full screen.
  bool FullScreen() const { return FFullScreen; }
  /// Whether a double click on the video toggles full screen (off by default; only with
  /// mehComponent, which gives the panel the mouse).
  bool FullScreenOnDblClick() const { return FFullScreenOnDblClick; }
  /// Stores FullScreenOnDblClick.
  void SetFullScreenOnDblClick(bool value) { FFullScreenOnDblClick = value; }
  /// SetVolume under the name uic writes.
  void setVolume(int value) { SetVolume(value); }
  /// SetMuted under the name uic writes.
  void setMuted(bool value) { SetMuted(value); }
  /// SetPlaybackRate under the name uic writes.
  void setPlaybackRate(double value) { SetPlaybackRate(value); }
  /// SetFullScreenOnDblClick under the name uic writes.
  void setFullScreenOnDblClick(bool value) { SetFullScreenOnDblClick(value); }

public slots:
  /// Sets the volume in percent (clamped to 0..100); kept until a media player takes it.
  void SetVolume(int volume);
  /// Mutes or unmutes the sound; kept until a media player takes it.
  void SetMuted(bool muted);
  /// Sets the playback speed, clamped to libvlc's 1/32..32; a rate that is not a positive
  /// number is refused (LastError, OnMediaPlayerEncounteredError).
  void SetPlaybackRate(double rate);
  /// Seeks to a position of the current media, 0.0 to 1.0 (clamped); without a media
  /// player it does nothing, as SetTimeMs; a value that is not a number is refused.
  void SetPosition(float position);
  /// Shows the panel full screen (true) on the screen it is on, or back in its form. The
  /// video, the mouse overlay and the mouse events go along; Escape, or closing the full
  /// screen window, or closing or hiding the form, brings it back. Nothing in design mode.
  void SetFullScreen(bool fullScreen);
  /// SetFullScreen with the other value.
  void ToggleFullScreen() { SetFullScreen(!FFullScreen); }

signals:
  // The published events as Qt signals, with the event's arguments after Sender (a slot
  // that needs the panel has QObject::sender() or the connection's context). Each is emitted
  // on the GUI thread right after its field's handler, also when the field is unassigned;
  // a slot may call anything, delete the panel (the panel touches nothing of itself
  // afterwards), set the property that notified or toggle full screen. OnMediaPlayerEvent
  // has no signal: its record lives only during libvlc's call, on libvlc's thread.
  /// OnMediaPlayerMediaChanged: the new media's location.
  void mediaPlayerMediaChanged(const QString &mrl);
  /// OnMediaPlayerNothingSpecial.
  void mediaPlayerNothingSpecial();
  /// OnMediaPlayerOpening.
  void mediaPlayerOpening();
  /// OnMediaPlayerBuffering: progress in percent.
  void mediaPlayerBuffering(float val);
  /// OnMediaPlayerPlaying.
  void mediaPlayerPlaying();
  /// OnMediaPlayerPaused.
  void mediaPlayerPaused();
  /// OnMediaPlayerStopped.
  void mediaPlayerStopped();
  /// OnMediaPlayerForward.
  void mediaPlayerForward();
  /// OnMediaPlayerBackward.
  void mediaPlayerBackward();
  /// OnMediaPlayerEndReached.
  void mediaPlayerEndReached();
  /// OnMediaPlayerEncounteredError; LastError says why.
  void mediaPlayerEncounteredError();
  /// OnMediaPlayerTimeChanged: the playback time in ms (notifies Time).
  void mediaPlayerTimeChanged(qint64 time);
  /// OnMediaPlayerPositionChanged: 0.0 to 1.0 (notifies Position).
  void mediaPlayerPositionChanged(float position);
  /// OnMediaPlayerSeekableChanged.
  void mediaPlayerSeekableChanged(bool val);
  /// OnMediaPlayerPausableChanged.
  void mediaPlayerPausableChanged(bool val);
  /// OnMediaPlayerTitleChanged.
  void mediaPlayerTitleChanged(int title);
  /// OnMediaPlayerSnapshotTaken: the file written.
  void mediaPlayerSnapshotTaken(const QString &fileName);
  /// OnMediaPlayerLengthChanged: the length in ms (notifies Length).
  void mediaPlayerLengthChanged(qint64 time);
  /// OnMediaPlayerVideoOutChanged: the number of video outputs.
  void mediaPlayerVideoOutChanged(int video_out);
  /// OnMediaPlayerScrambledChanged.
  void mediaPlayerScrambledChanged(int scrambled);
  /// OnMediaPlayerCorked.
  void mediaPlayerCorked();
  /// OnMediaPlayerUnCorked.
  void mediaPlayerUnCorked();
  /// OnMediaPlayerMuted.
  void mediaPlayerMuted();
  /// OnMediaPlayerUnMuted.
  void mediaPlayerUnMuted();
  /// OnMediaPlayerAudioVolumeChanged: 1.0 is 100 %.
  void mediaPlayerAudioVolumeChanged(float volume);
  /// OnMediaPlayerEsAdded: a libvlc_track_type_t and the stream's id.
  void mediaPlayerEsAdded(int i_type, int i_id);
  /// OnMediaPlayerEsDeleted.
  void mediaPlayerEsDeleted(int i_type, int i_id);
  /// OnMediaPlayerEsSelected.
  void mediaPlayerEsSelected(int i_type, int i_id);
  /// OnMediaPlayerAudioDevice: the device's id.
  void mediaPlayerAudioDevice(const QString &audio_device);
  /// OnMediaPlayerChapterChanged.
  void mediaPlayerChapterChanged(int chapter);
  /// OnRendererDiscoveredItemAdded (the item is libvlc's, not retained).
  void rendererDiscoveredItemAdded(libvlc_renderer_item_t *item);
  /// OnRendererDiscoveredItemDeleted.
  void rendererDiscoveredItemDeleted(libvlc_renderer_item_t *item);
  /// OnClick.
  void click();
  /// OnDblClick.
  void dblClick();
  /// OnMouseDown, in the player's coordinates.
  void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  /// OnMouseMove.
  void mouseMove(Qt::KeyboardModifiers shift, int x, int y);
  /// OnMouseUp.
  void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  /// OnDragOver: *accept holds what the field decided (refused when nobody listens to the
  /// drag); a slot may change it.
  void dragOver(QObject *source, int x, int y, Orvane::TDragState state, bool *accept);
  /// OnDragDrop.
  void dragDrop(QObject *source, int x, int y);
  /// OnResize (QWidget::resize is the panel's method of that name). Qt goes on with the
  /// panel after its resize event: a slot deletes it with deleteLater() only.
  void resized();
  /// OnEnter: the panel has the focus.
  void enter();
  /// OnExit: the panel lost the focus.
  void exit();
  /// OnContextPopup: *handled holds what the field decided; a slot may set it, and a
  /// handled request shows no menu.
  void contextPopup(QPoint mousePos, bool *handled);
  /// OnConstrainedResize: the limits hold what the field left in them; a slot may change
  /// them as the field can.
  void constrainedResize(int *minWidth, int *minHeight, int *maxWidth, int *maxHeight);
  /// OnStartDrag: *dragObject is the drag the field left (null: none); a slot may fill in,
  /// replace (the panel deletes its own then) or clear it.
  void startDrag(QDrag **dragObject);
  /// OnEndDrag: the widget that took the drop (null: none), at (x, y) in its coordinates.
  void endDrag(QObject *target, int x, int y);
  /// Volume changed (set, or reported by libvlc).
  void volumeChanged(int volume);
  /// Muted changed.
  void mutedChanged(bool muted);
  /// PlaybackRate changed.
  void playbackRateChanged(double rate);
  /// State changed, after the state event's own field and signal.
  void stateChanged(libvlc_state_t state);
  /// The panel went full screen (true) or back.
  void fullScreenChanged(bool fullScreen);

public:

protected:
  bool event(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  // Whether an operation called here must not call libvlc: inside a libvlc callback or on
  // another thread (never in the destructor).
  bool MustQueueHere() const;
  // Where MustQueueHere: queues the call to the GUI thread and returns true; elsewhere
  // false, and the caller goes on.
  bool QueuedForGuiThread(std::function<void()> call);
  // Where MustQueueHere: queues the note in LastError that the query answered without
  // libvlc (unless note is false) and returns true; elsewhere false.
  bool AnsweredWithoutLibVlc(const char *operation, bool note = true);
  // Tells the user, on the GUI thread, that a handler called on libvlc's thread threw:
  // LastError, then OnMediaPlayerEncounteredError.
  void ReportHandlerFailure(const std::string &text);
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
  // Dispatches the messages by the rows of the event list (OrvanePlayerEvents.def).
  bool HandleMessage(QEvent *event);
  friend struct TPlayerEventDispatch;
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
  // The events from the base class (OrvanePlayerInherited.cpp). HandleInheritedEvent takes
  // the context-menu and activation events before Qt's own handling.
  bool HandleInheritedEvent(QEvent *event);
  bool ContextPopup(QContextMenuEvent *event);
  void OverlayContextPopup(QObject *Sender, QPoint MousePos, bool &Handled);
  void FlushEnter();
  void RaiseExit();
  // Asks OnConstrainedResize; true when a resize of its own has already placed the children.
  bool ConstrainResize();
  void RaiseResize();
  void NoteDragPress(Qt::MouseButton button, QPoint p);
  void NoteDragRelease(Qt::MouseButton button);
  // Starts the drag once the mouse has moved far enough from a press that may start one.
  void MaybeStartDrag(QPoint p);
  void StartDrag();

  std::unique_ptr<TOrvane> FInstance;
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
  // Read by ShowTeletext and HideTeletext on other threads.
  std::atomic<bool> FViewTeletext{false};
  bool FUseEvents = true;
  // A left press on the panel itself, waiting for its release to make a click.
  bool FMousePressed = false;
  // Set while ReportError runs the error handler.
  bool FReportingError = false;
  // The log mark of the last opening: the messages after it belong to the current media.
  uint64_t FOpeningLogMark = 0;
  // Set by the destructor: what it calls runs at once.
  bool FDestroying = false;
  TDragKind FDragKind = dkDrag;
  TDragMode FDragMode = dmManual;
  QPointer<QMenu> FPopupMenu;
  // Whether the panel has the focus of its window (OnExit is due), and whether its OnEnter
  // is still to come.
  bool FEntered = false;
  bool FEnterPending = false;
  // Set while OnResize or OnConstrainedResize runs.
  bool FInResize = false;
  bool FConstraining = false;
  // Set while OnConstrainedResize runs: a resize it makes raises no OnResize yet.
  bool FHoldResize = false;
  // How many resizes have placed the children.
  uint64_t FResizeCount = 0;
  // A left press that may start a drag, and where it was (the player's coordinates).
  bool FDragPending = false;
  QPoint FDragStart;

  // Raises a published event: its field when assigned, then its signal (converted to the
  // signal's Qt types; a text only when a slot listens). False when a handler or a slot
  // deleted the panel: the caller must not touch it any more.
  template <typename Field, typename... SignalArgs, typename... Args>
  bool Raise(const Field &field, void (TOrvanePlayer::*signal)(SignalArgs...),
             const Args &...args);
  // Whether a slot listens to the signal.
  template <typename... SignalArgs>
  bool Listens(void (TOrvanePlayer::*signal)(SignalArgs...)) const;
  // Whether the error event has a handler or a slot.
  bool ErrorEventWanted() const;
  // Raises the error event (LastError is set); false when the panel was deleted.
  bool RaiseEncounteredError();
  // A state event: State, then the event's field and signal, then stateChanged.
  bool RaiseStateEvent(libvlc_state_t state, const TNotifyEvent &field,
                       void (TOrvanePlayer::*signal)());
  // The panel's mouse events in the player's coordinates, from the overlay or the panel.
  bool DoClick();
  bool DoDblClick();
  bool DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  bool DoMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
  bool DoMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  // Hands Volume, Muted and PlaybackRate to the media player where they wait for it.
  void ApplyPendingPlaybackSettings();
  bool ApplyVolume();
  bool ApplyMuted();
  bool ApplyPlaybackRate();
  // A value that libvlc reported for a notifying property: stored, and its signal emitted
  // when it changed. False when a slot deleted the panel.
  bool ReportVolume(int volume);
  bool ReportMuted(bool muted);
  void EnterFullScreen();
  void LeaveFullScreen();

  // What libvlc last reported, for the notifying properties.
  int64_t FTime = 0;
  int64_t FLength = 0;
  float FPosition = 0;
  libvlc_state_t FState = libvlc_NothingSpecial;
  int FVolume = 100;
  bool FMuted = false;
  double FPlaybackRate = 1.0;
  // Set by the user and not yet taken by a media player.
  bool FVolumePending = false;
  bool FMutedPending = false;
  bool FRatePending = false;
  // Full screen, and where the panel was before it.
  bool FFullScreen = false;
  bool FFullScreenOnDblClick = false;
  bool FWasWindow = false;
  bool FWasHidden = false;
  QRect FNormalGeometry;
  Qt::WindowFlags FNormalFlags;
  QPointer<QWidget> FNormalWindow;
  // Watches the panel (Escape, its window closed) and the form (closed or hidden) while the
  // panel is full screen.
  std::unique_ptr<QObject> FFullScreenWatcher;
};

} // namespace Orvane
