// OrvaneMediaList: TOrvaneMediaList, the play list played through a TOrvanePlayer, on Qt 6.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "OrvaneClassUnit.h"
#include "OrvaneEventTypes.h"
#include "OrvaneExport.h"
#include "OrvanePlayer.h"
#include "OrvaneThreadSafeEvent.h"

namespace Orvane {

/// A play list kept in a libvlc media list and played through a TOrvanePlayer by a libvlc
/// media list player. The item events are raised inside the list calls (list lock held);
/// OnPlayed, OnStopped and OnNextItemSet on libvlc's threads.
///
/// Threads. The list belongs to the GUI thread (the thread it lives in). Its handlers may
/// call it:
/// - from the item events, on the thread of the Add, Delete or Clear that raised them:
///   Count and IndexOf answer at once (the list lock is already held there); Add, Delete,
///   Clear and the other operations run right after the libvlc call that raised the event
///   has returned, on the same thread, before the operation that raised it returns, in the
///   order they were called;
/// - from OnPlayed, OnStopped and OnNextItemSet, or from any other libvlc callback or
///   thread: Count and IndexOf answer at once; every other operation is queued and runs
///   later on the GUI thread, in the order called (libvlc's list player holds its lock
///   around these events and must not be called from inside them).
/// The player's operations called from these handlers follow the player's own rules.
/// Player may be read on any thread; LastError and the destructor belong to the GUI thread.
class ORVANE_QT_EXPORT TOrvaneMediaList : public QObject {
  Q_OBJECT
  Q_PROPERTY(Orvane::TOrvanePlayer *Player READ Player WRITE SetPlayer)
  Q_PROPERTY(QString LastError READ LastErrorText WRITE SetLastErrorText)

public:
  /// An empty list, bound to no player; nothing of libvlc is made yet.
  explicit TOrvaneMediaList(QObject *owner = nullptr, bool designMode = false);
  /// Detaches, stops the list player (bounded wait) and releases list player and list.
  ~TOrvaneMediaList() override;

  /// The player the list plays through; not owned, must outlive the list.
  TOrvanePlayer *Player() const { return FPlayer.load(); }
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
  /// Pauses, then stops a list that was playing; waits up to timeOut ms (0 = until
  /// stopped). A paused list stays paused.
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

  /// Why the last Add added nothing, why the last item was passed over, or which handler
  /// threw on libvlc's thread (written on the GUI thread; UTF-8).
  std::string LastError;
  /// LastError as a QString (the published property).
  QString LastErrorText() const { return QString::fromStdString(LastError); }
  /// Sets LastError from a QString.
  void SetLastErrorText(const QString &value) { LastError = value.toStdString(); }

  // The item events run on the thread of the Add, Delete or Clear that raises them (the GUI
  // thread), inside libvlc's call with the list lock held. Their handlers may call the list
  // as the class says, and may delete it (libvlc's call returns first, and the list's libvlc
  // objects are given up after it); an exception they throw leaves the operation that raised
  // them, once libvlc's call has returned and the lock is given back.
  /// An item was added (inside the list call, list lock held).
  TNotifyMediaListItem OnItemAdded;
  /// An item is about to be added (list lock held).
  TNotifyMediaListItem OnWillAddItem;
  /// An item was deleted (list lock held).
  TNotifyMediaListItem OnItemDeleted;
  /// An item is about to be deleted (list lock held).
  TNotifyMediaListItem OnWillDeleteItem;
  // The list player's events run on the thread on which libvlc reports them: one of
  // libvlc's, or the GUI thread inside Play, Next or Prev. Their handlers may call the list
  // and the player as the class says, but must not touch widgets (carry that work over to
  // the GUI thread; delete the list from them with deleteLater()). They may be assigned on
  // any thread at any time. An exception they throw is caught: LastError names it, on the
  // GUI thread, and a warning is logged.
  /// The list player moved to an item (on libvlc's thread).
  TThreadSafeEvent<TNotifyMediaListItem> OnNextItemSet;
  /// The list player's libvlc_MediaListPlayerPlayed event (on libvlc's thread).
  TThreadSafeEvent<TNotifyEvent> OnPlayed;
  /// The list player stopped (on libvlc's thread).
  TThreadSafeEvent<TNotifyEvent> OnStopped;

  /// The libvlc media list; made when the list is first bound to a player.
  TMediaListRef MediaListHandle;
  /// The libvlc media list player, made with the media list.
  TMediaListPlayerRef ListPlayerHandle;
  /// The list's event manager while its events are attached.
  libvlc_event_manager_t *MediaListEventManager = nullptr;
  /// The list player's event manager while its events are attached.
  libvlc_event_manager_t *ListPlayerEventManager = nullptr;

signals:
  // The published events as Qt signals, with the event's arguments after Sender, emitted on
  // the list's (GUI) thread: the item events right after the list call that raised them has
  // returned and given libvlc's list lock back (with the item held until then), the list
  // player's events carried over from libvlc's thread (raised later from the event loop,
  // the item held until then). A slot may call the list at once and may delete it.
  /// OnItemAdded.
  void itemAdded(const QString &mrl, void *item, int index);
  /// OnWillAddItem.
  void willAddItem(const QString &mrl, void *item, int index);
  /// OnItemDeleted.
  void itemDeleted(const QString &mrl, void *item, int index);
  /// OnWillDeleteItem.
  void willDeleteItem(const QString &mrl, void *item, int index);
  /// OnNextItemSet.
  void nextItemSet(const QString &mrl, void *item, int index);
  /// OnPlayed.
  void played();
  /// OnStopped.
  void stopped();

public:

private:
  void AttachEvents();
  void DetachEvents();
  void DetachListPlayerEvents();
  static void MediaListEventCallback(const libvlc_event_t *event, void *data);
  static void ListPlayerEventCallback(const libvlc_event_t *event, void *data);
  void DispatchListEvent(const libvlc_event_t *event);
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
  // Queues an operation that must not run here: right after the libvlc call that raised
  // the item event this thread is in, or, inside another libvlc callback or on another
  // thread, on the GUI thread. False when it may run now.
  bool RunsLater(std::function<void()> call);
  // libvlc's list lock, taken once per thread: the item events' handlers run while this
  // thread holds it, and their calls of Count and IndexOf must not take it again.
  void LockList();
  // Gives the lock back at the outermost level, then runs the calls that the item events'
  // handlers made meanwhile and rethrows the first exception a handler threw.
  void UnlockList();
  bool HoldsListLock() const;
  // Tells the user, on the GUI thread, that a handler called by libvlc threw.
  void ReportHandlerFailure(const std::string &text);
  // An item event's signal: when a slot listens, the item is held and the signal waits
  // until the list lock is given back (or, outside the list's own calls, is queued).
  void EmitItemSignal(void (TOrvaneMediaList::*signal)(const QString &, void *, int),
                      const QString &mrl, libvlc_media_t *item, int32_t index);
  // An item event: its field, then its signal (the location only when one of them wants it).
  void RaiseItemEvent(const TNotifyMediaListItem &field,
                      void (TOrvaneMediaList::*signal)(const QString &, void *, int),
                      libvlc_media_t *item, int32_t index);
  // A list player's event's signal, carried to the GUI thread.
  void QueueSignal(std::function<void()> emitter);
  template <typename... SignalArgs>
  bool Listens(void (TOrvaneMediaList::*signal)(SignalArgs...)) const;
  // The item signals waiting for the list lock to be given back.
  std::vector<std::function<void()>> FPendingSignals;

  // Read on libvlc's threads (IndexOf from the next-item event, the handlers).
  std::atomic<TOrvanePlayer *> FPlayer{nullptr};
  // The thread that holds the list lock through this component, and how often.
  std::atomic<std::thread::id> FLockOwner{};
  int FLockDepth = 0;
  // Owned by the thread holding the lock: the calls made by the item events' handlers, and
  // the first exception one of them threw.
  std::vector<std::function<void()>> FAfterUnlock;
  std::exception_ptr FHandlerFailure;
  bool FDesignMode = false;
  TMediaPlayerRef FWatchedPlayer;
  // The player's log record, and its mark when the watched player last began opening: the
  // error messages after it are the failed item's.
  std::shared_ptr<TLibVlcLogRecord> FLogRecord;
  std::atomic<uint64_t> FOpeningLogMark{0};
  int32_t FPlayMode = 0;
  std::atomic<int32_t> FFailedInARow{0};
};

} // namespace Orvane
