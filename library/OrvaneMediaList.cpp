// TOrvaneMediaList: a play list in a libvlc media list, played through a TOrvanePlayer by a
// libvlc media list player.
//
// Threads. Every operation runs on the list's (GUI) thread. The four item events are
// raised by libvlc inside the add and remove calls, on the calling thread, while the list
// lock is held. OnPlayed, OnStopped and OnNextItemSet come on whatever thread the list
// player reports on (its own thread at the end of an item). libvlc takes the list player's
// lock before the list's, and so does DoNextItemSet (the list player's lock is held around
// its events), so looking the index up there keeps libvlc's own lock order.
//
// Calls from the handlers. libvlc's list lock is not re-entrant, and libvlc's event
// managers send under a lock of their own, so a handler's call of the list cannot reach
// libvlc where the handler runs:
// - inside an item event (this thread holds the list lock through the operation that
//   raised it) Count and IndexOf go on without taking the lock again, and every other
//   operation waits in FAfterUnlock until that operation has given the lock back;
// - inside a list player's event, another libvlc callback or on another thread, Count and
//   IndexOf take the lock as libvlc's own threads do, and every other operation is queued
//   to the list's thread.
#include <QMetaObject>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>

#include "OrvaneCallbackContext.h"
#include "OrvaneHelpers.h"
#include "OrvaneLogRecord.h"
#include "OrvanePlayerUnit.h"
#include "OrvaneSignals.h"

namespace Orvane {

namespace {

// How long the destructor (and a new Player assignment) waits for the list player to stop,
// polling every 10 ms. libvlc 3 stops synchronously; libvlc 4 stops asynchronously and has
// normally stopped within a few hundred milliseconds.
constexpr int ReleaseStopLimitMs = 3000;

// The stop request: libvlc 4.0.0 removed the synchronous stop.
void RequestListPlayerStop(libvlc_media_list_player_t *listPlayer) {
  if (LibVlcVersion < LIBVLC_V4_0_0)
    libvlc_media_list_player_stop(listPlayer);
  else
    libvlc_media_list_player_stop_async(listPlayer);
}

// Requests the stop without asking whether it plays, then waits (bounded) until it no
// longer plays.
void StopAndWait(libvlc_media_list_player_t *listPlayer) {
  RequestListPlayerStop(listPlayer);
  SleepMs(10);
  for (int waited = 10; libvlc_media_list_player_is_playing(listPlayer) == 1 &&
                        waited < ReleaseStopLimitMs;
       waited += 10)
    SleepMs(10);
}

// The list's four item events, detached in the reverse order of their attachment.
void DetachItemEvents(libvlc_event_manager_t *events, libvlc_callback_t callback, void *list) {
  for (libvlc_event_type_t type : {libvlc_MediaListWillDeleteItem, libvlc_MediaListItemDeleted,
                                   libvlc_MediaListWillAddItem, libvlc_MediaListItemAdded})
    libvlc_event_detach(events, type, callback, list);
}

// An add or remove call of a list, from taking libvlc's list lock to libvlc's return. An item
// event's handler may destroy the list inside it: libvlc is then still in the middle of its
// call on the list, with the lock that the call took, and may raise a second event for the
// same call. The destructor hands the libvlc objects over to the call, whose end gives them
// up once libvlc has returned; until then the list's callback ignores the destroyed list.
// One stack per thread, the innermost call first.
class TListCall {
public:
  explicit TListCall(TOrvaneMediaList *list) : FList(list), FOuter(Innermost) {
    Innermost = this;
  }
  ~TListCall() { Innermost = FOuter; }
  TListCall(const TListCall &) = delete;
  TListCall &operator=(const TListCall &) = delete;

  // The innermost call of this thread for the list, or null.
  static TListCall *Of(const void *list) {
    for (TListCall *call = Innermost; call; call = call->FOuter)
      if (call->FList == list)
        return call;
    return nullptr;
  }
  // Whether the list was destroyed inside one of this thread's calls of it (compares the
  // address only: the list itself may be gone).
  static bool Destroyed(const void *list) {
    const TListCall *call = Of(list);
    return call && call->FDestroyed;
  }

  // From the destructor: what libvlc's call still uses, given up by EndIfListDestroyed.
  void TakeOver(TMediaListRef list, TMediaListPlayerRef listPlayer,
                libvlc_event_manager_t *listEvents, libvlc_callback_t listCallback,
                std::exception_ptr failure) {
    FDestroyed = true;
    FMediaList = std::move(list);
    FListPlayer = std::move(listPlayer);
    FListEvents = listEvents;
    FListCallback = listCallback;
    FFailure = std::move(failure);
  }
  // An exception of a handler that destroyed the list, for its call to rethrow.
  void Failed(std::exception_ptr failure) {
    if (!FFailure)
      FFailure = std::move(failure);
  }
  // After libvlc's call has returned: whether a handler destroyed the list inside it. If one
  // did, gives the lock back, detaches the destroyed list's callbacks, stops and releases its
  // list player, releases the list and rethrows the first exception that a handler of the
  // call threw.
  bool EndIfListDestroyed() {
    if (!FDestroyed)
      return false;
    libvlc_media_list_unlock(FMediaList);
    if (FListEvents)
      DetachItemEvents(FListEvents, FListCallback, FList);
    if (FListPlayer)
      StopAndWait(FListPlayer);
    FListPlayer.reset();
    FMediaList.reset();
    if (std::exception_ptr failure = std::exchange(FFailure, nullptr))
      std::rethrow_exception(failure);
    return true;
  }

private:
  static inline thread_local TListCall *Innermost = nullptr;
  TOrvaneMediaList *FList;
  TListCall *FOuter;
  bool FDestroyed = false;
  TMediaListRef FMediaList;
  TMediaListPlayerRef FListPlayer;
  libvlc_event_manager_t *FListEvents = nullptr;
  libvlc_callback_t FListCallback = nullptr;
  std::exception_ptr FFailure;
};

// The item's location.
QString ItemLocation(libvlc_media_t *item) {
  if (!item)
    return QString();
  return QString::fromStdU16String(Utf8ToUtf16(TakeLibVlcText(libvlc_media_get_mrl(item))));
}

} // namespace

TOrvaneMediaList::TOrvaneMediaList(QObject *owner, bool designMode)
    : QObject(owner), FDesignMode(designMode) {}

TOrvaneMediaList::~TOrvaneMediaList() {
  if (TListCall *call = TListCall::Of(this); call && HoldsListLock()) {
    // Destroyed by an item event's handler, inside libvlc's add or remove call. What libvlc
    // calls on its own threads is detached now, with the list lock given back meanwhile: a
    // next-item event may be waiting for it, and the detach waits for that event. The call
    // gives the list and its player up once libvlc has returned.
    libvlc_media_list_unlock(MediaListHandle);
    DetachListPlayerEvents();
    UnwatchPlayer();
    SleepMs(100);
    libvlc_media_list_lock(MediaListHandle);
    call->TakeOver(std::move(MediaListHandle), std::move(ListPlayerHandle),
                   std::exchange(MediaListEventManager, nullptr),
                   &TOrvaneMediaList::MediaListEventCallback,
                   std::exchange(FHandlerFailure, nullptr));
    return;
  }
  DetachEvents();
  UnwatchPlayer();
  // Lets a list-player callback that is just being entered run out.
  SleepMs(100);
  if (ListPlayerHandle)
    StopAndWait(ListPlayerHandle);
  ListPlayerHandle.reset();
  MediaListHandle.reset();
}

// ---------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------

void TOrvaneMediaList::SetPlayer(TOrvanePlayer *player) {
  if (RunsLater([this, player] { SetPlayer(player); }))
    return;
  // Another player (or none): the old pair belongs to the old player's libvlc instance and
  // goes, stopped, with its items deleted one by one so that their events tell the user.
  if (player != FPlayer && (MediaListHandle || ListPlayerHandle)) {
    // The delete events' slots may delete the list.
    const QPointer<TOrvaneMediaList> alive(this);
    ReleaseLists();
    if (!alive)
      return;
  }
  FPlayer = player;
  if (FDesignMode || !player)
    return;
  // The same player again keeps the pair it has.
  if (MediaListHandle || ListPlayerHandle)
    return;
  libvlc_instance_t *instance = player->GetInstanceWrapper()->GetInstanceHandle();
  if (!instance)
    return;
  MediaListHandle.reset(libvlc_media_list_new(instance));
  ListPlayerHandle.reset(libvlc_media_list_player_new(instance));
  if (MediaListHandle && ListPlayerHandle)
    libvlc_media_list_player_set_media_list(ListPlayerHandle, MediaListHandle);
  AttachEvents();
}

void TOrvaneMediaList::ReleaseLists() {
  if (ListPlayerHandle)
    StopAndWait(ListPlayerHandle);
  const QPointer<TOrvaneMediaList> alive(this);
  Clear();
  if (!alive)
    return;
  DetachEvents();
  UnwatchPlayer();
  ListPlayerHandle.reset();
  MediaListHandle.reset();
}

void TOrvaneMediaList::AttachEvents() {
  DetachEvents();
  if (!MediaListHandle)
    return;
  MediaListEventManager = libvlc_media_list_event_manager(MediaListHandle);
  if (MediaListEventManager) {
    for (libvlc_event_type_t type : {libvlc_MediaListItemAdded, libvlc_MediaListWillAddItem,
                                     libvlc_MediaListItemDeleted, libvlc_MediaListWillDeleteItem})
      libvlc_event_attach(MediaListEventManager, type, &TOrvaneMediaList::MediaListEventCallback,
                          this);
  }
  // libvlc before 1.1.0 has no list-player events: OnPlayed, OnStopped and OnNextItemSet
  // are then never raised.
  if (!ListPlayerHandle || LibVlcVersion < LIBVLC_V1_1_0)
    return;
  ListPlayerEventManager = libvlc_media_list_player_event_manager(ListPlayerHandle);
  if (ListPlayerEventManager) {
    for (libvlc_event_type_t type : {libvlc_MediaListPlayerPlayed, libvlc_MediaListPlayerStopped,
                                     libvlc_MediaListPlayerNextItemSet})
      libvlc_event_attach(ListPlayerEventManager, type,
                          &TOrvaneMediaList::ListPlayerEventCallback, this);
  }
}

void TOrvaneMediaList::DetachListPlayerEvents() {
  // libvlc's detach waits for a callback that is running on another thread.
  if (ListPlayerEventManager) {
    for (libvlc_event_type_t type : {libvlc_MediaListPlayerNextItemSet,
                                     libvlc_MediaListPlayerStopped, libvlc_MediaListPlayerPlayed})
      libvlc_event_detach(ListPlayerEventManager, type,
                          &TOrvaneMediaList::ListPlayerEventCallback, this);
  }
  ListPlayerEventManager = nullptr;
}

void TOrvaneMediaList::DetachEvents() {
  DetachListPlayerEvents();
  if (MediaListEventManager)
    DetachItemEvents(MediaListEventManager, &TOrvaneMediaList::MediaListEventCallback, this);
  MediaListEventManager = nullptr;
}

// ---------------------------------------------------------------------------------------
// The list lock and the calls from the handlers
// ---------------------------------------------------------------------------------------

bool TOrvaneMediaList::HoldsListLock() const {
  return FLockOwner.load() == std::this_thread::get_id();
}

void TOrvaneMediaList::LockList() {
  if (HoldsListLock()) {
    ++FLockDepth;
    return;
  }
  libvlc_media_list_lock(MediaListHandle);
  FLockOwner = std::this_thread::get_id();
  FLockDepth = 1;
}

void TOrvaneMediaList::UnlockList() {
  if (--FLockDepth > 0)
    return;
  FLockOwner = std::thread::id();
  libvlc_media_list_unlock(MediaListHandle);
  std::exception_ptr failure = std::exchange(FHandlerFailure, nullptr);
  // A slot may delete the list: then nothing of it is touched any more (what waits is
  // given back with the local copy).
  const QPointer<TOrvaneMediaList> alive(this);
  auto runGuarded = [&failure](const std::function<void()> &call) {
    try {
      call();
    } catch (...) {
      if (!failure)
        failure = std::current_exception();
    }
  };
  // The item events' signals, in their order, before what the handlers asked for.
  const std::vector<std::function<void()>> pending = std::exchange(FPendingSignals, {});
  for (const std::function<void()> &emitSignal : pending) {
    runGuarded(emitSignal);
    if (!alive)
      break;
  }
  // What the item events' handlers asked for, in their order; the events of those calls
  // may ask for more, which runs in the same loop.
  while (alive && !FAfterUnlock.empty()) {
    std::function<void()> call = std::move(FAfterUnlock.front());
    FAfterUnlock.erase(FAfterUnlock.begin());
    runGuarded(call);
  }
  if (failure)
    std::rethrow_exception(failure);
}

bool TOrvaneMediaList::RunsLater(std::function<void()> call) {
  if (HoldsListLock()) {
    FAfterUnlock.push_back(std::move(call));
    return true;
  }
  if (!MustNotCallLibVlcHere(this))
    return false;
  // Queued to the list's thread; a queued call is discarded with the list.
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
  return true;
}

void TOrvaneMediaList::ReportHandlerFailure(const std::string &text) {
  qWarning("Orvane: %s", text.c_str());
  QMetaObject::invokeMethod(
      this, [this, text] { LastError = text; }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------

void TOrvaneMediaList::Add(const QString &location) {
  if (RunsLater([this, location] { Add(location); }))
    return;
  TOrvanePlayer *player = FPlayer;
  if (!player)
    return;
  if (!MediaListHandle)
    SetPlayer(player);
  // Without a list (design mode, or no libvlc instance) there is nothing to add to.
  if (!MediaListHandle) {
    if (!FDesignMode) {
      const std::u16string why = player->GetInstanceWrapper()->GetLastErrorText();
      LastError = "Nothing added: " + (why.empty() ? std::string("libvlc gave no instance")
                                                   : Utf16ToUtf8(why));
    }
    return;
  }
  TOrvaneMedia media(player->GetInstanceWrapper(), location.toStdU16String());
  media.ApplyDeinterlaceFilter(player->DeinterlaceFilter());
  media.ApplyDeinterlaceMode(player->DeinterlaceMode());
  // A media that libvlc could not make adds nothing. The list keeps a reference of its own.
  if (!media.MediaHandle) {
    std::string text = location.toStdString();
    CutUtf8Text(text, 300);
    LastError = location.isEmpty() ? "Nothing added: the location is empty"
                                   : "Nothing added: libvlc cannot make a media of \"" + text +
                                         "\"";
    return;
  }
  TListCall call(this);
  LockList();
  libvlc_media_list_add_media(MediaListHandle, media.MediaHandle);
  if (call.EndIfListDestroyed())
    return;
  UnlockList();
}

int32_t TOrvaneMediaList::Count() {
  if (!FPlayer || !MediaListHandle)
    return 0;
  LockList();
  const int32_t count = libvlc_media_list_count(MediaListHandle);
  UnlockList();
  return count;
}

void TOrvaneMediaList::Delete(int32_t index) {
  if (RunsLater([this, index] { Delete(index); }))
    return;
  if (!FPlayer || !MediaListHandle)
    return;
  TListCall call(this);
  LockList();
  libvlc_media_list_remove_index(MediaListHandle, index);
  if (call.EndIfListDestroyed())
    return;
  UnlockList();
}

int32_t TOrvaneMediaList::IndexOf(libvlc_media_t *item) {
  if (!FPlayer || !MediaListHandle)
    return -1;
  LockList();
  const int32_t index = libvlc_media_list_index_of_item(MediaListHandle, item);
  UnlockList();
  return index;
}

void TOrvaneMediaList::Clear() {
  if (RunsLater([this] { Clear(); }))
    return;
  if (!FPlayer)
    return;
  // One by one from the front, so that each item raises its own delete events. A list that
  // refuses a removal (libvlc's read-only lists) ends the loop instead of spinning.
  const QPointer<TOrvaneMediaList> alive(this);
  for (int32_t count = Count(); count > 0;) {
    Delete(0);
    // A slot of the delete events may have deleted the list.
    if (!alive)
      return;
    const int32_t left = Count();
    if (left >= count)
      break;
    count = left;
  }
}

// ---------------------------------------------------------------------------------------
// Playing
// ---------------------------------------------------------------------------------------

bool TOrvaneMediaList::HandOverPlayer() {
  TOrvanePlayer *player = FPlayer;
  libvlc_media_player_t *mediaPlayer = player->GetPlayerHandle();
  // libvlc dereferences the media player it is given: without one nothing can play.
  if (!mediaPlayer)
    return false;
  libvlc_media_list_player_set_media_player(ListPlayerHandle, mediaPlayer);
  player->BindVideoWindow();
  WatchPlayer(mediaPlayer);
  FFailedInARow = 0;
  return true;
}

void TOrvaneMediaList::Play() {
  if (RunsLater([this] { Play(); }))
    return;
  if (!FPlayer || !ListPlayerHandle || !HandOverPlayer())
    return;
  libvlc_media_list_player_play(ListPlayerHandle);
}

void TOrvaneMediaList::PlayItem(libvlc_media_t *item) {
  if (RunsLater([this, item] { PlayItem(item); }))
    return;
  if (!FPlayer || !ListPlayerHandle || !HandOverPlayer())
    return;
  libvlc_media_list_player_play_item(ListPlayerHandle, item);
}

void TOrvaneMediaList::Next() {
  if (RunsLater([this] { Next(); }))
    return;
  if (!FPlayer || !ListPlayerHandle || !HandOverPlayer())
    return;
  libvlc_media_list_player_next(ListPlayerHandle);
}

void TOrvaneMediaList::Prev() {
  if (RunsLater([this] { Prev(); }))
    return;
  if (!FPlayer || !ListPlayerHandle || !HandOverPlayer())
    return;
  libvlc_media_list_player_previous(ListPlayerHandle);
}

void TOrvaneMediaList::Pause() {
  if (RunsLater([this] { Pause(); }))
    return;
  if (!FPlayer || !ListPlayerHandle)
    return;
  // libvlc's pause toggles: called only while playing, it never resumes.
  if (libvlc_media_list_player_is_playing(ListPlayerHandle) == 1)
    libvlc_media_list_player_pause(ListPlayerHandle);
}

void TOrvaneMediaList::Stop(uint32_t timeOut) {
  if (RunsLater([this, timeOut] { Stop(timeOut); }))
    return;
  if (!FPlayer)
    return;
  // Asked before the pause, which libvlc carries out on its own thread: a list that played
  // is stopped even when that pause has already taken effect. A paused list stays paused.
  const bool wasPlaying =
      ListPlayerHandle && libvlc_media_list_player_is_playing(ListPlayerHandle) == 1;
  Pause();
  if (!ListPlayerHandle)
    return;
  uint32_t waited = 0;
  if (wasPlaying) {
    RequestListPlayerStop(ListPlayerHandle);
    SleepMs(50);
    waited = 50;
  }
  while (libvlc_media_list_player_is_playing(ListPlayerHandle) == 1) {
    if (timeOut != 0 && timeOut < waited)
      return;
    SleepMs(50);
    waited += 50;
  }
}

void TOrvaneMediaList::SetPlayModeDefault() {
  if (RunsLater([this] { SetPlayModeDefault(); }))
    return;
  if (!FPlayer || !ListPlayerHandle)
    return;
  libvlc_media_list_player_set_playback_mode(ListPlayerHandle, libvlc_playback_mode_default);
  FPlayMode = libvlc_playback_mode_default;
}

void TOrvaneMediaList::SetPlayModeLoop() {
  if (RunsLater([this] { SetPlayModeLoop(); }))
    return;
  if (!FPlayer || !ListPlayerHandle)
    return;
  libvlc_media_list_player_set_playback_mode(ListPlayerHandle, libvlc_playback_mode_loop);
  FPlayMode = libvlc_playback_mode_loop;
}

void TOrvaneMediaList::SetPlayModeRepeat() {
  if (RunsLater([this] { SetPlayModeRepeat(); }))
    return;
  if (!FPlayer || !ListPlayerHandle)
    return;
  libvlc_media_list_player_set_playback_mode(ListPlayerHandle, libvlc_playback_mode_repeat);
  FPlayMode = libvlc_playback_mode_repeat;
}

// ---------------------------------------------------------------------------------------
// Items that cannot be opened
// ---------------------------------------------------------------------------------------
//
// libvlc 3's list player moves on only when an item reaches its end; an item that cannot be
// opened (an unreachable network address) reports an error and the list stands still. The
// list therefore watches the errors of the media player it hands over and, on the GUI
// thread, moves to the next item, as long as the failed media is one of its items and not
// every item has failed in a row. Repeat mode would retry the same item forever: there the
// list stands still as libvlc leaves it.

void TOrvaneMediaList::WatchPlayer(libvlc_media_player_t *mediaPlayer) {
  if (LibVlcVersion >= LIBVLC_V4_0_0 || mediaPlayer == FWatchedPlayer)
    return;
  UnwatchPlayer();
  libvlc_event_manager_t *events = libvlc_media_player_event_manager(mediaPlayer);
  if (!events)
    return;
  // Held so that the detach in the destructor finds it even when the panel went first.
  FWatchedPlayer = TMediaPlayerRef::Retain(mediaPlayer);
  FLogRecord = FPlayer.load()->GetInstanceWrapper()->LogRecord();
  FOpeningLogMark = FLogRecord->Mark();
  libvlc_event_attach(events, libvlc_MediaPlayerOpening,
                      &TOrvaneMediaList::WatchedPlayerEventCallback, this);
  libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError,
                      &TOrvaneMediaList::WatchedPlayerEventCallback, this);
  libvlc_event_attach(events, libvlc_MediaPlayerPlaying,
                      &TOrvaneMediaList::WatchedPlayerEventCallback, this);
}

void TOrvaneMediaList::UnwatchPlayer() {
  if (!FWatchedPlayer)
    return;
  if (libvlc_event_manager_t *events = libvlc_media_player_event_manager(FWatchedPlayer)) {
    libvlc_event_detach(events, libvlc_MediaPlayerPlaying,
                        &TOrvaneMediaList::WatchedPlayerEventCallback, this);
    libvlc_event_detach(events, libvlc_MediaPlayerEncounteredError,
                        &TOrvaneMediaList::WatchedPlayerEventCallback, this);
    libvlc_event_detach(events, libvlc_MediaPlayerOpening,
                        &TOrvaneMediaList::WatchedPlayerEventCallback, this);
  }
  FWatchedPlayer.reset();
}

void TOrvaneMediaList::WatchedPlayerEventCallback(const libvlc_event_t *event, void *data) {
  auto *self = static_cast<TOrvaneMediaList *>(data);
  if (!self || !event)
    return;
  if (event->type == libvlc_MediaPlayerPlaying) {
    self->FFailedInARow = 0;
  } else if (event->type == libvlc_MediaPlayerOpening) {
    self->FOpeningLogMark = self->FLogRecord->Mark();
  } else if (event->type == libvlc_MediaPlayerEncounteredError) {
    // Raised on libvlc's input thread, which the move to the next item has to stop and
    // join: the move runs later on the list's own thread. A queued call dies with the list.
    // libvlc has logged why before it raised the error.
    const uint64_t mark = self->FLogRecord->Mark();
    try {
      QMetaObject::invokeMethod(self, [self, mark] { self->SkipFailedItem(mark); },
                                Qt::QueuedConnection);
    } catch (...) {
      // Nothing may unwind into libvlc; without memory the item is not passed over.
    }
  }
}

void TOrvaneMediaList::SkipFailedItem(uint64_t errorLogMark) {
  if (!FPlayer || !ListPlayerHandle || !FWatchedPlayer ||
      FPlayMode == libvlc_playback_mode_repeat)
    return;
  // Whatever happened since (a click on Next, a new item) has its own say.
  const libvlc_state_t state = libvlc_media_player_get_state(FWatchedPlayer);
  if (state != libvlc_Error && state != libvlc_Ended)
    return;
  const TMediaRef media(libvlc_media_player_get_media(FWatchedPlayer));
  const bool listItem = media && IsListItem(media);
  const QString location = listItem ? ItemLocation(media) : QString();
  if (!listItem)
    return;
  // After a whole round of failures the list stands still at the last one.
  const bool moveOn = ++FFailedInARow <= Count();
  const std::string why = FLogRecord->ErrorsBetween(FOpeningLogMark, errorLogMark);
  std::string mrl = location.toStdString();
  CutUtf8Text(mrl, 300);
  LastError = (moveOn ? "Passed over \"" : "Stopped at \"") + mrl +
              "\": " + (why.empty() ? "libvlc gave no reason" : why);
  if (moveOn)
    libvlc_media_list_player_next(ListPlayerHandle);
}

bool TOrvaneMediaList::IsListItem(libvlc_media_t *media) {
  if (IndexOf(media) >= 0)
    return true;
  // The entries of a play list item (a PLS or ASX file) are its sub-items.
  for (int32_t i = 0, n = Count(); i < n; ++i) {
    LockList();
    TMediaRef item(libvlc_media_list_item_at_index(MediaListHandle, i));
    UnlockList();
    if (!item)
      continue;
    const TMediaListRef subItems(libvlc_media_subitems(item));
    item.reset();
    if (!subItems)
      continue;
    libvlc_media_list_lock(subItems);
    const bool found = libvlc_media_list_index_of_item(subItems, media) >= 0;
    libvlc_media_list_unlock(subItems);
    if (found)
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------

namespace {

const char *ListEventName(int type) {
  switch (type) {
  case libvlc_MediaListItemAdded: return "OnItemAdded";
  case libvlc_MediaListWillAddItem: return "OnWillAddItem";
  case libvlc_MediaListItemDeleted: return "OnItemDeleted";
  case libvlc_MediaListWillDeleteItem: return "OnWillDeleteItem";
  case libvlc_MediaListPlayerPlayed: return "OnPlayed";
  case libvlc_MediaListPlayerStopped: return "OnStopped";
  case libvlc_MediaListPlayerNextItemSet: return "OnNextItemSet";
  default: return "a media list handler";
  }
}

} // namespace

void TOrvaneMediaList::MediaListEventCallback(const libvlc_event_t *event, void *data) {
  auto *self = static_cast<TOrvaneMediaList *>(data);
  // The rest of a call in which a handler destroyed the list.
  if (!self || !event || TListCall::Destroyed(self))
    return;
  TLibVlcCallbackScope inCallback;
  // Nothing may unwind into libvlc's C frames. Inside the list's own operation the
  // exception leaves that operation once libvlc's call has returned; otherwise it is
  // reported.
  try {
    self->DispatchListEvent(event);
  } catch (...) {
    try {
      if (TListCall::Destroyed(self)) {
        // The handler destroyed the list, then threw: its call rethrows it.
        TListCall::Of(self)->Failed(std::current_exception());
      } else if (self->HoldsListLock()) {
        if (!self->FHandlerFailure)
          self->FHandlerFailure = std::current_exception();
      } else {
        self->ReportHandlerFailure(
            HandlerFailureText(ListEventName(event->type), CurrentExceptionText()));
      }
    } catch (...) {
    }
  }
}

void TOrvaneMediaList::DispatchListEvent(const libvlc_event_t *event) {
  switch (event->type) {
  case libvlc_MediaListItemAdded:
    DoItemAdded(event->u.media_list_item_added.item, event->u.media_list_item_added.index);
    break;
  case libvlc_MediaListWillAddItem:
    DoWillAddItem(event->u.media_list_will_add_item.item,
                  event->u.media_list_will_add_item.index);
    break;
  case libvlc_MediaListItemDeleted:
    DoItemDeleted(event->u.media_list_item_deleted.item, event->u.media_list_item_deleted.index);
    break;
  case libvlc_MediaListWillDeleteItem:
    DoWillDeleteItem(event->u.media_list_will_delete_item.item,
                     event->u.media_list_will_delete_item.index);
    break;
  default:
    break;
  }
}

void TOrvaneMediaList::ListPlayerEventCallback(const libvlc_event_t *event, void *data) {
  auto *self = static_cast<TOrvaneMediaList *>(data);
  if (!self || !event)
    return;
  TLibVlcCallbackScope inCallback;
  std::string failure;
  const bool done = CallHandlerGuarded(
      [&] {
        switch (event->type) {
        case libvlc_MediaListPlayerPlayed:
          self->OnPlayed.Raise(self);
          if (self->Listens(&TOrvaneMediaList::played))
            self->QueueSignal([self] { emit self->played(); });
          break;
        case libvlc_MediaListPlayerStopped:
          self->OnStopped.Raise(self);
          if (self->Listens(&TOrvaneMediaList::stopped))
            self->QueueSignal([self] { emit self->stopped(); });
          break;
        case libvlc_MediaListPlayerNextItemSet:
          self->DoNextItemSet(event->u.media_list_player_next_item_set.item);
          break;
        default:
          break;
        }
      },
      failure);
  if (!done) {
    // Nothing may unwind into libvlc, not even a report without memory.
    try {
      self->ReportHandlerFailure(HandlerFailureText(ListEventName(event->type), failure));
    } catch (...) {
    }
  }
}

void TOrvaneMediaList::RaiseItemEvent(const TNotifyMediaListItem &field,
                                      void (TOrvaneMediaList::*signal)(const QString &, void *,
                                                                       int),
                                      libvlc_media_t *item, int32_t index) {
  const bool listens = Listens(signal);
  if (!field && !listens)
    return;
  const QString mrl = ItemLocation(item);
  if (field) {
    field(this, mrl, item, index);
    if (TListCall::Destroyed(this))
      return;
  }
  if (listens)
    EmitItemSignal(signal, mrl, item, index);
}

void TOrvaneMediaList::DoItemAdded(libvlc_media_t *item, int32_t index) {
  RaiseItemEvent(OnItemAdded, &TOrvaneMediaList::itemAdded, item, index);
}

void TOrvaneMediaList::DoWillAddItem(libvlc_media_t *item, int32_t index) {
  RaiseItemEvent(OnWillAddItem, &TOrvaneMediaList::willAddItem, item, index);
}

void TOrvaneMediaList::DoItemDeleted(libvlc_media_t *item, int32_t index) {
  RaiseItemEvent(OnItemDeleted, &TOrvaneMediaList::itemDeleted, item, index);
}

void TOrvaneMediaList::DoWillDeleteItem(libvlc_media_t *item, int32_t index) {
  RaiseItemEvent(OnWillDeleteItem, &TOrvaneMediaList::willDeleteItem, item, index);
}

void TOrvaneMediaList::DoNextItemSet(libvlc_media_t *item) {
  const bool listens = Listens(&TOrvaneMediaList::nextItemSet);
  if (!OnNextItemSet && !listens)
    return;
  // libvlc's next-item event carries no index; the item of a play list's entry is not in
  // the list itself and gets -1.
  const QString mrl = ItemLocation(item);
  const int32_t index = IndexOf(item);
  OnNextItemSet.Raise(this, mrl, item, index);
  if (listens) {
    auto held = std::make_shared<TMediaRef>(TMediaRef::Retain(item));
    QueueSignal([this, mrl, held, index] { emit nextItemSet(mrl, held->get(), index); });
  }
}

void TOrvaneMediaList::EmitItemSignal(void (TOrvaneMediaList::*signal)(const QString &, void *,
                                                                       int),
                                      const QString &mrl, libvlc_media_t *item,
                                      int32_t index) {
  // libvlc may give the item up as soon as its call returns (a deleted one): the signal
  // holds it until it has been emitted.
  auto held = std::make_shared<TMediaRef>(TMediaRef::Retain(item));
  std::function<void()> emitter = [this, signal, mrl, held, index] {
    (this->*signal)(mrl, held->get(), index);
  };
  if (HoldsListLock())
    FPendingSignals.push_back(std::move(emitter));
  else
    QueueSignal(std::move(emitter));
}

void TOrvaneMediaList::QueueSignal(std::function<void()> emitter) {
  // A queued call is discarded with the list, and gives its item back then.
  QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

} // namespace Orvane
