// TOrvaneMediaList: a play list in a libvlc media list, played through a TOrvanePlayer by a
// libvlc media list player.
//
// Threads. Every operation runs on the caller's (GUI) thread. The four item events are
// raised by libvlc inside the add and remove calls, on the calling thread, while the list
// lock is held. OnPlayed, OnStopped and OnNextItemSet come on whatever thread the list
// player reports on (its own thread at the end of an item). libvlc takes the list player's
// lock before the list's, and so does DoNextItemSet (the list player's lock is held around
// its events), so looking the index up there keeps libvlc's own lock order.
#include <QMetaObject>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "OrvanePlayerUnit.h"

namespace Orvane {

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

// The item's location. libvlc allocates the text; libvlc_free gives it back from 2.0.0 on,
// older versions have only the C library's free.
QString ItemLocation(libvlc_media_t *item) {
  if (!item)
    return QString();
  char *mrl = libvlc_media_get_mrl(item);
  if (!mrl)
    return QString();
  const QString text = QString::fromStdU16String(Utf8ToUtf16(mrl));
  if (LibVlcVersion >= LIBVLC_V2_0_0)
    libvlc_free(mrl);
  else
    std::free(mrl);
  return text;
}

} // namespace

TOrvaneMediaList::TOrvaneMediaList(QObject *owner, bool designMode)
    : QObject(owner), FDesignMode(designMode) {}

TOrvaneMediaList::~TOrvaneMediaList() {
  DetachEvents();
  UnwatchPlayer();
  // Lets a list-player callback that is just being entered run out.
  SleepMs(100);
  if (ListPlayerHandle)
    StopAndWait(ListPlayerHandle);
  if (ListPlayerHandle) {
    libvlc_media_list_player_release(ListPlayerHandle);
    ListPlayerHandle = nullptr;
  }
  if (MediaListHandle) {
    libvlc_media_list_release(MediaListHandle);
    MediaListHandle = nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------

void TOrvaneMediaList::SetPlayer(TOrvanePlayer *player) {
  // Another player (or none): the old pair belongs to the old player's libvlc instance and
  // goes, stopped, with its items deleted one by one so that their events tell the user.
  if (player != FPlayer && (MediaListHandle || ListPlayerHandle))
    ReleaseLists();
  FPlayer = player;
  if (FDesignMode || !FPlayer)
    return;
  // The same player again keeps the pair it has.
  if (MediaListHandle || ListPlayerHandle)
    return;
  libvlc_instance_t *instance = FPlayer->GetInstanceWrapper()->GetInstanceHandle();
  if (!instance)
    return;
  MediaListHandle = libvlc_media_list_new(instance);
  ListPlayerHandle = libvlc_media_list_player_new(instance);
  if (MediaListHandle && ListPlayerHandle)
    libvlc_media_list_player_set_media_list(ListPlayerHandle, MediaListHandle);
  AttachEvents();
}

void TOrvaneMediaList::ReleaseLists() {
  if (ListPlayerHandle)
    StopAndWait(ListPlayerHandle);
  Clear();
  DetachEvents();
  UnwatchPlayer();
  if (ListPlayerHandle) {
    libvlc_media_list_player_release(ListPlayerHandle);
    ListPlayerHandle = nullptr;
  }
  if (MediaListHandle) {
    libvlc_media_list_release(MediaListHandle);
    MediaListHandle = nullptr;
  }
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

void TOrvaneMediaList::DetachEvents() {
  // libvlc's detach waits for a callback that is running on another thread.
  if (ListPlayerEventManager) {
    for (libvlc_event_type_t type : {libvlc_MediaListPlayerNextItemSet,
                                     libvlc_MediaListPlayerStopped, libvlc_MediaListPlayerPlayed})
      libvlc_event_detach(ListPlayerEventManager, type,
                          &TOrvaneMediaList::ListPlayerEventCallback, this);
  }
  if (MediaListEventManager) {
    for (libvlc_event_type_t type : {libvlc_MediaListWillDeleteItem, libvlc_MediaListItemDeleted,
                                     libvlc_MediaListWillAddItem, libvlc_MediaListItemAdded})
      libvlc_event_detach(MediaListEventManager, type, &TOrvaneMediaList::MediaListEventCallback,
                          this);
  }
  ListPlayerEventManager = nullptr;
  MediaListEventManager = nullptr;
}

// ---------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------

void TOrvaneMediaList::Add(const QString &location) {
  if (!FPlayer)
    return;
  if (!MediaListHandle)
    SetPlayer(FPlayer);
  // Without a list (design mode, or no libvlc instance) there is nothing to add to.
  if (!MediaListHandle)
    return;
  TOrvaneMedia media(FPlayer->GetInstanceWrapper(), location.toStdU16String());
  media.ApplyDeinterlaceFilter(FPlayer->DeinterlaceFilter());
  media.ApplyDeinterlaceMode(FPlayer->DeinterlaceMode());
  // A media that libvlc could not make adds nothing. The list keeps a reference of its own.
  if (!media.MediaHandle)
    return;
  libvlc_media_list_lock(MediaListHandle);
  libvlc_media_list_add_media(MediaListHandle, media.MediaHandle);
  libvlc_media_list_unlock(MediaListHandle);
}

int32_t TOrvaneMediaList::Count() {
  if (!FPlayer || !MediaListHandle)
    return 0;
  libvlc_media_list_lock(MediaListHandle);
  const int32_t count = libvlc_media_list_count(MediaListHandle);
  libvlc_media_list_unlock(MediaListHandle);
  return count;
}

void TOrvaneMediaList::Delete(int32_t index) {
  if (!FPlayer || !MediaListHandle)
    return;
  libvlc_media_list_lock(MediaListHandle);
  libvlc_media_list_remove_index(MediaListHandle, index);
  libvlc_media_list_unlock(MediaListHandle);
}

int32_t TOrvaneMediaList::IndexOf(libvlc_media_t *item) {
  if (!FPlayer || !MediaListHandle)
    return -1;
  libvlc_media_list_lock(MediaListHandle);
  const int32_t index = libvlc_media_list_index_of_item(MediaListHandle, item);
  libvlc_media_list_unlock(MediaListHandle);
  return index;
}

void TOrvaneMediaList::Clear() {
  if (!FPlayer)
    return;
  // One by one from the front, so that each item raises its own delete events. A list that
  // refuses a removal (libvlc's read-only lists) ends the loop instead of spinning.
  for (int32_t count = Count(); count > 0;) {
    Delete(0);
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
  libvlc_media_player_t *mediaPlayer = FPlayer->GetPlayerHandle();
  // libvlc dereferences the media player it is given: without one nothing can play.
  if (!mediaPlayer)
    return false;
  libvlc_media_list_player_set_media_player(ListPlayerHandle, mediaPlayer);
  FPlayer->BindVideoWindow();
  WatchPlayer(mediaPlayer);
  FFailedInARow = 0;
  return true;
}

void TOrvaneMediaList::Play() {
  if (!FPlayer || !ListPlayerHandle || !HandOverPlayer())
    return;
  libvlc_media_list_player_play(ListPlayerHandle);
}

void TOrvaneMediaList::PlayItem(libvlc_media_t *item) {
  if (!FPlayer || !ListPlayerHandle || !HandOverPlayer())
    return;
  libvlc_media_list_player_play_item(ListPlayerHandle, item);
}

void TOrvaneMediaList::Next() {
  if (!FPlayer || !ListPlayerHandle || !HandOverPlayer())
    return;
  libvlc_media_list_player_next(ListPlayerHandle);
}

void TOrvaneMediaList::Prev() {
  if (!FPlayer || !ListPlayerHandle || !HandOverPlayer())
    return;
  libvlc_media_list_player_previous(ListPlayerHandle);
}

void TOrvaneMediaList::Pause() {
  if (!FPlayer || !ListPlayerHandle)
    return;
  // libvlc's pause toggles: called only while playing, it never resumes.
  if (libvlc_media_list_player_is_playing(ListPlayerHandle) == 1)
    libvlc_media_list_player_pause(ListPlayerHandle);
}

void TOrvaneMediaList::Stop(uint32_t timeOut) {
  if (!FPlayer)
    return;
  Pause();
  if (!ListPlayerHandle)
    return;
  uint32_t waited = 0;
  if (libvlc_media_list_player_is_playing(ListPlayerHandle) == 1) {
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
  if (!FPlayer || !ListPlayerHandle)
    return;
  libvlc_media_list_player_set_playback_mode(ListPlayerHandle, libvlc_playback_mode_default);
  FPlayMode = libvlc_playback_mode_default;
}

void TOrvaneMediaList::SetPlayModeLoop() {
  if (!FPlayer || !ListPlayerHandle)
    return;
  libvlc_media_list_player_set_playback_mode(ListPlayerHandle, libvlc_playback_mode_loop);
  FPlayMode = libvlc_playback_mode_loop;
}

void TOrvaneMediaList::SetPlayModeRepeat() {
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
  libvlc_media_player_retain(mediaPlayer);
  FWatchedPlayer = mediaPlayer;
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
  }
  libvlc_media_player_release(FWatchedPlayer);
  FWatchedPlayer = nullptr;
}

void TOrvaneMediaList::WatchedPlayerEventCallback(const libvlc_event_t *event, void *data) {
  auto *self = static_cast<TOrvaneMediaList *>(data);
  if (!self || !event)
    return;
  if (event->type == libvlc_MediaPlayerPlaying) {
    self->FFailedInARow = 0;
  } else if (event->type == libvlc_MediaPlayerEncounteredError) {
    // Raised on libvlc's input thread, which the move to the next item has to stop and
    // join: the move runs later on the list's own thread. A queued call dies with the list.
    QMetaObject::invokeMethod(self, [self] { self->SkipFailedItem(); }, Qt::QueuedConnection);
  }
}

void TOrvaneMediaList::SkipFailedItem() {
  if (!FPlayer || !ListPlayerHandle || !FWatchedPlayer ||
      FPlayMode == libvlc_playback_mode_repeat)
    return;
  // Whatever happened since (a click on Next, a new item) has its own say.
  const libvlc_state_t state = libvlc_media_player_get_state(FWatchedPlayer);
  if (state != libvlc_Error && state != libvlc_Ended)
    return;
  libvlc_media_t *media = libvlc_media_player_get_media(FWatchedPlayer);
  const bool listItem = media && IsListItem(media);
  if (media)
    libvlc_media_release(media);
  if (!listItem || ++FFailedInARow > Count())
    return;
  libvlc_media_list_player_next(ListPlayerHandle);
}

bool TOrvaneMediaList::IsListItem(libvlc_media_t *media) {
  if (IndexOf(media) >= 0)
    return true;
  // The entries of a play list item (a PLS or ASX file) are its sub-items.
  for (int32_t i = 0, n = Count(); i < n; ++i) {
    libvlc_media_list_lock(MediaListHandle);
    libvlc_media_t *item = libvlc_media_list_item_at_index(MediaListHandle, i);
    libvlc_media_list_unlock(MediaListHandle);
    if (!item)
      continue;
    libvlc_media_list_t *subItems = libvlc_media_subitems(item);
    libvlc_media_release(item);
    if (!subItems)
      continue;
    libvlc_media_list_lock(subItems);
    const bool found = libvlc_media_list_index_of_item(subItems, media) >= 0;
    libvlc_media_list_unlock(subItems);
    libvlc_media_list_release(subItems);
    if (found)
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------

void TOrvaneMediaList::MediaListEventCallback(const libvlc_event_t *event, void *data) {
  auto *self = static_cast<TOrvaneMediaList *>(data);
  if (!self || !event)
    return;
  switch (event->type) {
  case libvlc_MediaListItemAdded:
    self->DoItemAdded(event->u.media_list_item_added.item, event->u.media_list_item_added.index);
    break;
  case libvlc_MediaListWillAddItem:
    self->DoWillAddItem(event->u.media_list_will_add_item.item,
                        event->u.media_list_will_add_item.index);
    break;
  case libvlc_MediaListItemDeleted:
    self->DoItemDeleted(event->u.media_list_item_deleted.item,
                        event->u.media_list_item_deleted.index);
    break;
  case libvlc_MediaListWillDeleteItem:
    self->DoWillDeleteItem(event->u.media_list_will_delete_item.item,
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
  switch (event->type) {
  case libvlc_MediaListPlayerPlayed:
    if (self->OnPlayed)
      self->OnPlayed(self);
    break;
  case libvlc_MediaListPlayerStopped:
    if (self->OnStopped)
      self->OnStopped(self);
    break;
  case libvlc_MediaListPlayerNextItemSet:
    self->DoNextItemSet(event->u.media_list_player_next_item_set.item);
    break;
  default:
    break;
  }
}

void TOrvaneMediaList::DoItemAdded(libvlc_media_t *item, int32_t index) {
  if (OnItemAdded)
    OnItemAdded(this, ItemLocation(item), item, index);
}

void TOrvaneMediaList::DoWillAddItem(libvlc_media_t *item, int32_t index) {
  if (OnWillAddItem)
    OnWillAddItem(this, ItemLocation(item), item, index);
}

void TOrvaneMediaList::DoItemDeleted(libvlc_media_t *item, int32_t index) {
  if (OnItemDeleted)
    OnItemDeleted(this, ItemLocation(item), item, index);
}

void TOrvaneMediaList::DoWillDeleteItem(libvlc_media_t *item, int32_t index) {
  if (OnWillDeleteItem)
    OnWillDeleteItem(this, ItemLocation(item), item, index);
}

void TOrvaneMediaList::DoNextItemSet(libvlc_media_t *item) {
  if (!OnNextItemSet)
    return;
  // libvlc's next-item event carries no index; the item of a play list's entry is not in
  // the list itself and gets -1.
  OnNextItemSet(this, ItemLocation(item), item, IndexOf(item));
}

} // namespace Orvane
