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
using TNotifyMediaChanged = std::function<void(QObject *Sender, const std::string &mrl)>;
using TNotifyMediaBuffering = std::function<void(QObject *Sender, float val)>;
using TNotifyTimeChanged = std::function<void(QObject *Sender, int64_t time)>;
using TNotifyLengthChanged = std::function<void(QObject *Sender, int64_t time)>;
using TNotifyPositionChanged = std::function<void(QObject *Sender, float position)>;
using TNotifySeekableChanged = std::function<void(QObject *Sender, bool val)>;
using TNotifyPausableChanged = std::function<void(QObject *Sender, bool val)>;
using TNotifyTitleChanged = std::function<void(QObject *Sender, int32_t title)>;
using TNotifySnapshotTaken = std::function<void(QObject *Sender, const std::string &fileName)>;
using TNotifyVideoOutChanged = std::function<void(QObject *Sender, int32_t video_out)>;
using TNotifyScrambledChanged = std::function<void(QObject *Sender, int32_t scrambled)>;
using TNotifyAudioVolumeChanged = std::function<void(QObject *Sender, float volume)>;
using TNotifyMediaPlayerEsAdded =
    std::function<void(QObject *Sender, libvlc_track_type_t i_type, int32_t i_id)>;
using TNotifyMediaPlayerEsDeleted = TNotifyMediaPlayerEsAdded;
using TNotifyMediaPlayerEsSelected = TNotifyMediaPlayerEsAdded;
using TNotifyMediaPlayerAudioDevice =
    std::function<void(QObject *Sender, const std::string &audio_device)>;
using TNotifyMediaPlayerChapterChanged = std::function<void(QObject *Sender, int32_t chapter)>;
using TNotifyRendererDiscoveredItemAdded =
    std::function<void(QObject *Sender, libvlc_renderer_item_t_ptr item)>;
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
  explicit TOrvaneMouseEventWinCtrl(QWidget *parent = nullptr);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TDragOverEvent OnDragOver;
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
  explicit TOrvanePlayerMessage(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);
  ~TOrvanePlayerMessage() override;
  TOrvanePlayerMessage(const TOrvanePlayerMessage &) = delete;
  TOrvanePlayerMessage &operator=(const TOrvanePlayerMessage &) = delete;

  /// The message number.
  const uint32_t Message;
  intptr_t WParam;
  intptr_t LParam;
  /// An owned media reference (0x500), released by the destructor; may be null.
  libvlc_media_t *Media = nullptr;
  /// A copy of the event's text (0x510, 0x51C).
  std::string Text;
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
  /// Seeks to a time in ms; when not playing, raises OnMediaPlayerTimeChanged at once.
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

  bool SpuShow() const { return FSpuShow; }
  void SetSpuShow(bool value);
  bool OsdShow() const { return FOsdShow; }
  void SetOsdShow(bool value);
  bool TitleShow() const { return FTitleShow; }
  void SetTitleShow(bool value);
  TOrvaneTitlePosition TitleShowPos() const { return FTitleShowPos; }
  void SetTitleShowPos(TOrvaneTitlePosition value);
  uint32_t TitleShowTimeOut() const { return FTitleShowTimeOut; }
  void SetTitleShowTimeOut(uint32_t value);
  TVideoOutput VideoOutput() const { return FVideoOutput; }
  void SetVideoOutput(TVideoOutput value) { FVideoOutput = value; }
  TAudioOutput AudioOutput() const { return FAudioOutput; }
  void SetAudioOutput(TAudioOutput value) { FAudioOutput = value; }
  bool VideoOnTop() const { return FVideoOnTop; }
  void SetVideoOnTop(bool value);
  bool UseOverlay() const { return FUseOverlay; }
  void SetUseOverlay(bool value);
  /// "png" or "jpg".
  const std::string &SnapShotFmt() const { return FSnapShotFmt; }
  /// Stores "jpg" or "png" (any letter case); every other value gives "png".
  void SetSnapShotFmt(const std::string &value);
  bool SnapshotPrv() const { return FSnapshotPrv; }
  void SetSnapshotPrv(bool value);
  TDeinterlaceFilter DeinterlaceFilter() const { return FDeinterlaceFilter; }
  void SetDeinterlaceFilter(TDeinterlaceFilter value);
  /// The libvlc text of DeinterlaceMode.
  QString DeinterlaceModeName() const;
  TDeinterlaceMode DeinterlaceMode() const { return FDeinterlaceMode; }
  void SetDeinterlaceMode(TDeinterlaceMode value);
  bool ViewTeletext() const { return FViewTeletext; }
  void SetViewTeletext(bool value);
  /// The extra start options.
  const QStringList &StartOptions() const { return FStartOptions; }
  /// Replaces the extra start options by a copy of the given lines.
  void SetStartOptions(const QStringList &value);
  bool UseEvents() const { return FUseEvents; }
  void SetUseEvents(bool value) { FUseEvents = value; }
  TOrvanePlayerMouseEventsHandler MouseEventsHandler() const { return FMouseEventsHandler; }
  /// Routes mouse input to the player's events (mehComponent) or to libvlc (mehVideoLAN).
  void SetMouseEventsHandler(TOrvanePlayerMouseEventsHandler value);

  /// The last error text reported to the user (UTF-8).
  std::string LastError;
  /// The last audio output module handed to libvlc.
  QString LastAudioOutput() const { return FLastAudioOutput; }
  /// The last audio device id handed to libvlc.
  QString LastAudioOutputDeviceId() const { return FLastAudioOutputDeviceId; }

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
  TNotifyPlayerEvent OnMediaPlayerEvent;
  TNotifyMediaChanged OnMediaPlayerMediaChanged;
  TNotifyEvent OnMediaPlayerNothingSpecial;
  TNotifyEvent OnMediaPlayerOpening;
  TNotifyMediaBuffering OnMediaPlayerBuffering;
  TNotifyEvent OnMediaPlayerPlaying;
  TNotifyEvent OnMediaPlayerPaused;
  TNotifyEvent OnMediaPlayerStopped;
  TNotifyEvent OnMediaPlayerForward;
  TNotifyEvent OnMediaPlayerBackward;
  TNotifyEvent OnMediaPlayerEndReached;
  TNotifyEvent OnMediaPlayerEncounteredError;
  TNotifyTimeChanged OnMediaPlayerTimeChanged;
  TNotifyPositionChanged OnMediaPlayerPositionChanged;
  TNotifySeekableChanged OnMediaPlayerSeekableChanged;
  TNotifyPausableChanged OnMediaPlayerPausableChanged;
  TNotifyTitleChanged OnMediaPlayerTitleChanged;
  TNotifySnapshotTaken OnMediaPlayerSnapshotTaken;
  TNotifyLengthChanged OnMediaPlayerLengthChanged;
  TNotifyVideoOutChanged OnMediaPlayerVideoOutChanged;
  TNotifyScrambledChanged OnMediaPlayerScrambledChanged;
  TNotifyEvent OnMediaPlayerCorked;
  TNotifyEvent OnMediaPlayerUnCorked;
  TNotifyEvent OnMediaPlayerMuted;
  TNotifyEvent OnMediaPlayerUnMuted;
  TNotifyAudioVolumeChanged OnMediaPlayerAudioVolumeChanged;
  TNotifyMediaPlayerEsAdded OnMediaPlayerEsAdded;
  TNotifyMediaPlayerEsDeleted OnMediaPlayerEsDeleted;
  TNotifyMediaPlayerEsSelected OnMediaPlayerEsSelected;
  TNotifyMediaPlayerAudioDevice OnMediaPlayerAudioDevice;
  TNotifyMediaPlayerChapterChanged OnMediaPlayerChapterChanged;
  TNotifyRendererDiscoveredItemAdded OnRendererDiscoveredItemAdded;
  TNotifyRendererDiscoveredItemDeleted OnRendererDiscoveredItemDeleted;

  // The panel's own mouse, click, drag and resize events; over the video they come from
  // the overlay (mehComponent), with the player as Sender and the player's coordinates.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TNotifyEvent OnResize;

  /// The QEvent type of a panel message number (0x500..0x51D, 0x902, 0x903).
  static QEvent::Type MessageEventType(uint32_t message);

  // Qt-facing accessors of the 8-bit properties.
  QString SnapShotFmtText() const { return QString::fromStdString(FSnapShotFmt); }
  void SetSnapShotFmtText(const QString &value) { SetSnapShotFmt(value.toStdString()); }
  QString LastErrorText() const { return QString::fromStdString(LastError); }
  void SetLastErrorText(const QString &value) { LastError = value.toStdString(); }

  // Setters under the names that uic writes for a form's properties (set + property name).
  void setSpuShow(bool value) { SetSpuShow(value); }
  void setOsdShow(bool value) { SetOsdShow(value); }
  void setTitleShow(bool value) { SetTitleShow(value); }
  void setTitleShowPos(TOrvaneTitlePosition value) { SetTitleShowPos(value); }
  void setTitleShowTimeOut(uint32_t value) { SetTitleShowTimeOut(value); }
  void setVideoOutput(TVideoOutput value) { SetVideoOutput(value); }
  void setAudioOutput(TAudioOutput value) { SetAudioOutput(value); }
  void setVideoOnTop(bool value) { SetVideoOnTop(value); }
  void setUseOverlay(bool value) { SetUseOverlay(value); }
  void setSnapShotFmt(const QString & value) { SetSnapShotFmtText(value); }
  void setSnapshotPrv(bool value) { SetSnapshotPrv(value); }
  void setDeinterlaceFilter(TDeinterlaceFilter value) { SetDeinterlaceFilter(value); }
  void setDeinterlaceMode(TDeinterlaceMode value) { SetDeinterlaceMode(value); }
  void setViewTeletext(bool value) { SetViewTeletext(value); }
  void setLastError(const QString & value) { SetLastErrorText(value); }
  void setStartOptions(const QStringList & value) { SetStartOptions(value); }
  void setUseEvents(bool value) { SetUseEvents(value); }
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
  explicit TOrvaneMediaList(QObject *owner = nullptr, bool designMode = false);
  /// Detaches, stops the list player (bounded wait) and releases list player and list.
  ~TOrvaneMediaList() override;

  /// The player the list plays through; not owned, must outlive the list.
  TOrvanePlayer *Player() const { return FPlayer; }
  /// Binds the list to a player and sets up the libvlc list and list player.
  void SetPlayer(TOrvanePlayer *player);
  /// Appends a location (a path when it names an existing file).
  void Add(const QString &location);
  void Play();
  void PlayItem(libvlc_media_t *item);
  /// Pauses a playing list; never resumes.
  void Pause();
  /// Pauses, then stops a list still playing; waits up to timeOut ms (0 = until stopped).
  void Stop(uint32_t timeOut = 0);
  void Next();
  void Prev();
  /// Deletes every item, one by one.
  void Clear();
  int32_t Count();
  void Delete(int32_t index);
  /// The item's index, or -1.
  int32_t IndexOf(libvlc_media_t *item);
  void SetPlayModeDefault();
  void SetPlayModeLoop();
  void SetPlayModeRepeat();

  /// Published; the component never writes it.
  std::string LastError;
  QString LastErrorText() const { return QString::fromStdString(LastError); }
  void SetLastErrorText(const QString &value) { LastError = value.toStdString(); }

  TNotifyMediaListItem OnItemAdded;
  TNotifyMediaListItem OnWillAddItem;
  TNotifyMediaListItem OnItemDeleted;
  TNotifyMediaListItem OnWillDeleteItem;
  TNotifyMediaListItem OnNextItemSet;
  TNotifyEvent OnPlayed;
  TNotifyEvent OnStopped;

  libvlc_media_list_t *MediaListHandle = nullptr;
  libvlc_media_list_player_t *ListPlayerHandle = nullptr;
  libvlc_event_manager_t *MediaListEventManager = nullptr;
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
  void SkipFailedItem();
  bool IsListItem(libvlc_media_t *media);

  TOrvanePlayer *FPlayer = nullptr;
  bool FDesignMode = false;
  libvlc_media_player_t *FWatchedPlayer = nullptr;
  int32_t FPlayMode = 0;
  std::atomic<int32_t> FFailedInARow{0};
};

} // namespace Orvane
