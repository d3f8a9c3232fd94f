// The fake libvlc's media lists and media list players.
//
// Recorded lines (fake_record), pointers as %p:
//   libvlc_media_list_new <instance> -> <list>      libvlc_media_list_release <list> refs=<n>
//   libvlc_media_list_retain <list> refs=<n>        libvlc_media_list_lock / _unlock <list>
//   libvlc_media_list_add_media <list> <media>      libvlc_media_list_remove_index <list> <i>
//   libvlc_media_list_count <list>                  libvlc_media_list_index_of_item <list> <media>
//   libvlc_media_list_item_at_index <list> <i>      libvlc_media_list_event_manager <list>
//   libvlc_media_list_player_new <instance> -> <lp> libvlc_media_list_player_release <lp>
//   libvlc_media_list_player_set_media_list <lp> <list>
//   libvlc_media_list_player_set_media_player <lp> <player>
//   libvlc_media_list_player_play / _pause / _stop / _next / _previous <lp>
//   libvlc_media_list_player_play_item <lp> <media>  libvlc_media_list_player_is_playing <lp>
//   libvlc_media_list_player_set_playback_mode <lp> <mode>
//   libvlc_media_list_player_event_manager <lp>
// A list call that needs the list lock (add, remove, count, index, item) made without the
// calling thread holding it records "<name> <list> not-locked". Locking a list that the
// calling thread already holds records "libvlc_media_list_lock <list> relocked" and aborts:
// libvlc's lock is not recursive, so that would hang for good. A null media handed to
// add_media records "... null-media" and aborts (libvlc dereferences it).
//
// Behaviour as libvlc 3 has it:
//   - a list holds a reference to each of its items; add raises WillAddItem and ItemAdded,
//     remove WillDeleteItem and ItemDeleted (the item still alive), both on the calling
//     thread with the lock held;
//   - a list player plays its list through the media player it was given
//     (libvlc_media_player_set_media on it, then play): play starts at the first item when
//     none is current, next and previous move by the playback mode (loop wraps, repeat
//     stays), each of them raises NextItemSet on the calling thread after the list lock was
//     given back, with the list player's own lock held; moving past the end raises Played;
//     play_item raises nothing; stop stops the media player and raises Stopped; is_playing
//     is the media player's.
//
// Controls (FakeControls.def; a test calls FakeApi::<name>(...)):
//   libvlc_media_list_t *fake_media_list_last()             the last list made
//   int  fake_media_list_refcount(libvlc_media_list_t *)      0 once freed
//   int  fake_media_list_live_count()                         lists not yet freed
//   libvlc_media_list_player_t *fake_list_player_last()       the last list player made
//   int  fake_list_player_live_count()                        list players not yet freed
//   void fake_list_player_advance_thread(libvlc_media_list_player_t *)
//        moves to the next item on a thread of its own, as libvlc's list player does at the
//        end of an item, and returns once its events are done
#include <vlc/vlc.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "FakeControl.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

struct libvlc_media_list_t {
  std::atomic<int> refs{1};
  std::mutex lock;
  std::atomic<std::thread::id> owner{};
  std::vector<libvlc_media_t *> items;
  libvlc_event_manager_t *events = nullptr;
};

struct libvlc_media_list_player_t {
  std::atomic<int> refs{1};
  std::mutex lock;
  libvlc_media_list_t *list = nullptr;
  libvlc_media_player_t *player = nullptr;
  int current = -1;
  libvlc_playback_mode_t mode = libvlc_playback_mode_default;
  libvlc_event_manager_t *events = nullptr;
};

namespace {

std::mutex registry;
std::set<libvlc_media_list_t *> liveLists;
std::set<libvlc_media_list_player_t *> livePlayers;
std::atomic<libvlc_media_list_t *> lastList{nullptr};
std::atomic<libvlc_media_list_player_t *> lastListPlayer{nullptr};

bool HeldByCaller(libvlc_media_list_t *l) { return l->owner.load() == std::this_thread::get_id(); }

void CheckLocked(const char *name, libvlc_media_list_t *l) {
  if (l && !HeldByCaller(l))
    fake_record("%s %p not-locked", name, static_cast<void *>(l));
}

// libvlc's own use of the list lock inside the list player's calls.
class ScopedListLock {
public:
  explicit ScopedListLock(libvlc_media_list_t *l) : list(l) {
    if (HeldByCaller(list)) {
      fake_record("libvlc_media_list_lock %p relocked", static_cast<void *>(list));
      std::abort();
    }
    list->lock.lock();
    list->owner.store(std::this_thread::get_id());
  }
  ~ScopedListLock() {
    list->owner.store(std::thread::id());
    list->lock.unlock();
  }
  ScopedListLock(const ScopedListLock &) = delete;
  ScopedListLock &operator=(const ScopedListLock &) = delete;

private:
  libvlc_media_list_t *list;
};

void SendListEvent(libvlc_media_list_t *l, libvlc_event_type_t type, libvlc_media_t *item,
                   int index) {
  libvlc_event_t ev{};
  ev.type = type;
  // The four item events share one layout: item, then index.
  ev.u.media_list_item_added.item = item;
  ev.u.media_list_item_added.index = index;
  fake_event_manager_send(l->events, &ev);
}

void SendPlayerEvent(libvlc_media_list_player_t *lp, libvlc_event_type_t type,
                     libvlc_media_t *item = nullptr) {
  libvlc_event_t ev{};
  ev.type = type;
  ev.u.media_list_player_next_item_set.item = item;
  fake_event_manager_send(lp->events, &ev);
}

// The item at an index, retained, or null; takes the list lock itself.
libvlc_media_t *ItemAt(libvlc_media_list_t *l, int index) {
  if (!l)
    return nullptr;
  ScopedListLock guard(l);
  if (index < 0 || index >= static_cast<int>(l->items.size()))
    return nullptr;
  libvlc_media_t *m = l->items[static_cast<size_t>(index)];
  libvlc_media_retain(m);
  return m;
}

int ListSize(libvlc_media_list_t *l) {
  if (!l)
    return 0;
  ScopedListLock guard(l);
  return static_cast<int>(l->items.size());
}

// Moves by delta under the list player's lock (held by the caller) and plays the new item:
// NextItemSet after the list lock was given back; past either end Played.
void MoveAndPlay(libvlc_media_list_player_t *lp, int delta) {
  const int n = ListSize(lp->list);
  int next = lp->current;
  if (lp->mode == libvlc_playback_mode_repeat && lp->current >= 0)
    next = lp->current;
  else if (lp->mode == libvlc_playback_mode_loop && n > 0)
    next = ((lp->current < 0 && delta < 0 ? 0 : lp->current) + delta + n) % n;
  else
    next = lp->current + delta;
  libvlc_media_t *item = ItemAt(lp->list, next);
  if (!item) {
    SendPlayerEvent(lp, libvlc_MediaListPlayerPlayed);
    return;
  }
  lp->current = next;
  if (lp->player) {
    libvlc_media_player_set_media(lp->player, item);
    libvlc_media_player_play(lp->player);
  }
  SendPlayerEvent(lp, libvlc_MediaListPlayerNextItemSet, item);
  libvlc_media_release(item);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Media lists
// ---------------------------------------------------------------------------------------

FAKE_API libvlc_media_list_t *libvlc_media_list_new(libvlc_instance_t *instance) {
  auto *l = new libvlc_media_list_t;
  l->events = fake_event_manager_new(l);
  {
    std::lock_guard<std::mutex> guard(registry);
    liveLists.insert(l);
  }
  lastList.store(l);
  fake_record("libvlc_media_list_new %p -> %p", static_cast<void *>(instance),
              static_cast<void *>(l));
  return l;
}

FAKE_API void libvlc_media_list_retain(libvlc_media_list_t *l) {
  const int refs = l ? ++l->refs : 0;
  fake_record("libvlc_media_list_retain %p refs=%d", static_cast<void *>(l), refs);
}

FAKE_API void libvlc_media_list_release(libvlc_media_list_t *l) {
  const int refs = l ? --l->refs : 0;
  fake_record("libvlc_media_list_release %p refs=%d", static_cast<void *>(l), refs);
  if (!l || refs > 0)
    return;
  {
    std::lock_guard<std::mutex> guard(registry);
    liveLists.erase(l);
  }
  libvlc_media_list_t *expected = l;
  lastList.compare_exchange_strong(expected, nullptr);
  for (libvlc_media_t *m : l->items)
    libvlc_media_release(m);
  fake_event_manager_free(l->events);
  delete l;
}

FAKE_API void libvlc_media_list_lock(libvlc_media_list_t *l) {
  fake_record("libvlc_media_list_lock %p", static_cast<void *>(l));
  if (!l)
    return;
  if (HeldByCaller(l)) {
    fake_record("libvlc_media_list_lock %p relocked", static_cast<void *>(l));
    std::abort();
  }
  l->lock.lock();
  l->owner.store(std::this_thread::get_id());
}

FAKE_API void libvlc_media_list_unlock(libvlc_media_list_t *l) {
  fake_record("libvlc_media_list_unlock %p", static_cast<void *>(l));
  if (!l || !HeldByCaller(l))
    return;
  l->owner.store(std::thread::id());
  l->lock.unlock();
}

FAKE_API libvlc_event_manager_t *libvlc_media_list_event_manager(libvlc_media_list_t *l) {
  fake_record("libvlc_media_list_event_manager %p", static_cast<void *>(l));
  return l ? l->events : nullptr;
}

FAKE_API int libvlc_media_list_add_media(libvlc_media_list_t *l, libvlc_media_t *m) {
  fake_record("libvlc_media_list_add_media %p %p", static_cast<void *>(l), static_cast<void *>(m));
  if (!m) {
    fake_record("libvlc_media_list_add_media %p null-media", static_cast<void *>(l));
    std::abort();
  }
  if (!l)
    return -1;
  CheckLocked("libvlc_media_list_add_media", l);
  const int index = static_cast<int>(l->items.size());
  SendListEvent(l, libvlc_MediaListWillAddItem, m, index);
  libvlc_media_retain(m);
  l->items.push_back(m);
  SendListEvent(l, libvlc_MediaListItemAdded, m, index);
  return 0;
}

FAKE_API int libvlc_media_list_remove_index(libvlc_media_list_t *l, int index) {
  fake_record("libvlc_media_list_remove_index %p %d", static_cast<void *>(l), index);
  if (!l)
    return -1;
  CheckLocked("libvlc_media_list_remove_index", l);
  if (index < 0 || index >= static_cast<int>(l->items.size()))
    return -1;
  libvlc_media_t *m = l->items[static_cast<size_t>(index)];
  SendListEvent(l, libvlc_MediaListWillDeleteItem, m, index);
  l->items.erase(l->items.begin() + index);
  SendListEvent(l, libvlc_MediaListItemDeleted, m, index);
  libvlc_media_release(m);
  return 0;
}

FAKE_API int libvlc_media_list_count(libvlc_media_list_t *l) {
  fake_record("libvlc_media_list_count %p", static_cast<void *>(l));
  if (!l)
    return 0;
  CheckLocked("libvlc_media_list_count", l);
  return static_cast<int>(l->items.size());
}

FAKE_API libvlc_media_t *libvlc_media_list_item_at_index(libvlc_media_list_t *l, int index) {
  fake_record("libvlc_media_list_item_at_index %p %d", static_cast<void *>(l), index);
  if (!l)
    return nullptr;
  CheckLocked("libvlc_media_list_item_at_index", l);
  if (index < 0 || index >= static_cast<int>(l->items.size()))
    return nullptr;
  libvlc_media_t *m = l->items[static_cast<size_t>(index)];
  libvlc_media_retain(m);
  return m;
}

FAKE_API int libvlc_media_list_index_of_item(libvlc_media_list_t *l, libvlc_media_t *m) {
  fake_record("libvlc_media_list_index_of_item %p %p", static_cast<void *>(l),
              static_cast<void *>(m));
  if (!l)
    return -1;
  CheckLocked("libvlc_media_list_index_of_item", l);
  for (size_t i = 0; i < l->items.size(); ++i)
    if (l->items[i] == m)
      return static_cast<int>(i);
  return -1;
}

FAKE_API int libvlc_media_list_is_readonly(libvlc_media_list_t *l) {
  fake_record("libvlc_media_list_is_readonly %p", static_cast<void *>(l));
  return 0;
}

// ---------------------------------------------------------------------------------------
// Media list players
// ---------------------------------------------------------------------------------------

FAKE_API libvlc_media_list_player_t *libvlc_media_list_player_new(libvlc_instance_t *instance) {
  auto *lp = new libvlc_media_list_player_t;
  lp->events = fake_event_manager_new(lp);
  {
    std::lock_guard<std::mutex> guard(registry);
    livePlayers.insert(lp);
  }
  lastListPlayer.store(lp);
  fake_record("libvlc_media_list_player_new %p -> %p", static_cast<void *>(instance),
              static_cast<void *>(lp));
  return lp;
}

FAKE_API void libvlc_media_list_player_retain(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_retain %p", static_cast<void *>(lp));
  if (lp)
    ++lp->refs;
}

FAKE_API void libvlc_media_list_player_release(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_release %p", static_cast<void *>(lp));
  if (!lp || --lp->refs > 0)
    return;
  {
    std::lock_guard<std::mutex> guard(registry);
    livePlayers.erase(lp);
  }
  libvlc_media_list_player_t *expected = lp;
  lastListPlayer.compare_exchange_strong(expected, nullptr);
  if (lp->list)
    libvlc_media_list_release(lp->list);
  if (lp->player)
    libvlc_media_player_release(lp->player);
  fake_event_manager_free(lp->events);
  delete lp;
}

FAKE_API libvlc_event_manager_t *
libvlc_media_list_player_event_manager(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_event_manager %p", static_cast<void *>(lp));
  return lp ? lp->events : nullptr;
}

FAKE_API void libvlc_media_list_player_set_media_list(libvlc_media_list_player_t *lp,
                                                      libvlc_media_list_t *l) {
  fake_record("libvlc_media_list_player_set_media_list %p %p", static_cast<void *>(lp),
              static_cast<void *>(l));
  if (!lp || !l)
    return;
  std::lock_guard<std::mutex> guard(lp->lock);
  libvlc_media_list_retain(l);
  if (lp->list)
    libvlc_media_list_release(lp->list);
  lp->list = l;
  lp->current = -1;
}

FAKE_API void libvlc_media_list_player_set_media_player(libvlc_media_list_player_t *lp,
                                                        libvlc_media_player_t *p) {
  fake_record("libvlc_media_list_player_set_media_player %p %p", static_cast<void *>(lp),
              static_cast<void *>(p));
  if (!lp)
    return;
  if (!p) {
    // libvlc retains the player it is given without looking.
    fake_record("libvlc_media_list_player_set_media_player %p null-player", static_cast<void *>(lp));
    std::abort();
  }
  std::lock_guard<std::mutex> guard(lp->lock);
  libvlc_media_player_retain(p);
  if (lp->player)
    libvlc_media_player_release(lp->player);
  lp->player = p;
}

FAKE_API libvlc_media_player_t *
libvlc_media_list_player_get_media_player(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_get_media_player %p", static_cast<void *>(lp));
  if (!lp)
    return nullptr;
  std::lock_guard<std::mutex> guard(lp->lock);
  if (lp->player)
    libvlc_media_player_retain(lp->player);
  return lp->player;
}

FAKE_API void libvlc_media_list_player_play(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_play %p", static_cast<void *>(lp));
  if (!lp)
    return;
  std::lock_guard<std::mutex> guard(lp->lock);
  if (lp->current < 0)
    MoveAndPlay(lp, 1);
  else if (lp->player)
    libvlc_media_player_play(lp->player);
}

FAKE_API int libvlc_media_list_player_play_item(libvlc_media_list_player_t *lp,
                                                libvlc_media_t *m) {
  fake_record("libvlc_media_list_player_play_item %p %p", static_cast<void *>(lp),
              static_cast<void *>(m));
  if (!lp || !lp->list)
    return -1;
  std::lock_guard<std::mutex> guard(lp->lock);
  int index = -1;
  {
    ScopedListLock listGuard(lp->list);
    for (size_t i = 0; i < lp->list->items.size(); ++i)
      if (lp->list->items[i] == m)
        index = static_cast<int>(i);
  }
  if (index < 0)
    return -1;
  lp->current = index;
  if (lp->player) {
    libvlc_media_player_set_media(lp->player, m);
    libvlc_media_player_play(lp->player);
  }
  return 0;
}

FAKE_API int libvlc_media_list_player_play_item_at_index(libvlc_media_list_player_t *lp,
                                                         int index) {
  fake_record("libvlc_media_list_player_play_item_at_index %p %d", static_cast<void *>(lp), index);
  libvlc_media_t *m = lp ? ItemAt(lp->list, index) : nullptr;
  if (!m)
    return -1;
  const int result = libvlc_media_list_player_play_item(lp, m);
  libvlc_media_release(m);
  return result;
}

FAKE_API void libvlc_media_list_player_pause(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_pause %p", static_cast<void *>(lp));
  if (!lp)
    return;
  std::lock_guard<std::mutex> guard(lp->lock);
  if (lp->player)
    libvlc_media_player_pause(lp->player);
}

FAKE_API int libvlc_media_list_player_is_playing(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_is_playing %p", static_cast<void *>(lp));
  if (!lp)
    return 0;
  std::lock_guard<std::mutex> guard(lp->lock);
  return lp->player ? libvlc_media_player_is_playing(lp->player) : 0;
}

FAKE_API libvlc_state_t libvlc_media_list_player_get_state(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_get_state %p", static_cast<void *>(lp));
  if (!lp)
    return libvlc_NothingSpecial;
  std::lock_guard<std::mutex> guard(lp->lock);
  return lp->player ? libvlc_media_player_get_state(lp->player) : libvlc_NothingSpecial;
}

FAKE_API void libvlc_media_list_player_stop(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_stop %p", static_cast<void *>(lp));
  if (!lp)
    return;
  std::lock_guard<std::mutex> guard(lp->lock);
  if (lp->player)
    libvlc_media_player_stop(lp->player);
  lp->current = -1;
  SendPlayerEvent(lp, libvlc_MediaListPlayerStopped);
}

FAKE_API int libvlc_media_list_player_next(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_next %p", static_cast<void *>(lp));
  if (!lp)
    return -1;
  std::lock_guard<std::mutex> guard(lp->lock);
  MoveAndPlay(lp, 1);
  return 0;
}

FAKE_API int libvlc_media_list_player_previous(libvlc_media_list_player_t *lp) {
  fake_record("libvlc_media_list_player_previous %p", static_cast<void *>(lp));
  if (!lp)
    return -1;
  std::lock_guard<std::mutex> guard(lp->lock);
  MoveAndPlay(lp, -1);
  return 0;
}

FAKE_API void libvlc_media_list_player_set_playback_mode(libvlc_media_list_player_t *lp,
                                                         libvlc_playback_mode_t mode) {
  fake_record("libvlc_media_list_player_set_playback_mode %p %d", static_cast<void *>(lp),
              static_cast<int>(mode));
  if (!lp)
    return;
  std::lock_guard<std::mutex> guard(lp->lock);
  lp->mode = mode;
}

// ---------------------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------------------

FAKE_API libvlc_media_list_t *fake_media_list_last() { return lastList.load(); }

FAKE_API int fake_media_list_refcount(libvlc_media_list_t *l) {
  std::lock_guard<std::mutex> guard(registry);
  return liveLists.count(l) ? l->refs.load() : 0;
}

FAKE_API int fake_media_list_live_count() {
  std::lock_guard<std::mutex> guard(registry);
  return static_cast<int>(liveLists.size());
}

FAKE_API libvlc_media_list_player_t *fake_list_player_last() { return lastListPlayer.load(); }

FAKE_API int fake_list_player_live_count() {
  std::lock_guard<std::mutex> guard(registry);
  return static_cast<int>(livePlayers.size());
}

FAKE_API void fake_list_player_advance_thread(libvlc_media_list_player_t *lp) {
  if (!lp)
    return;
  std::thread t([lp] {
    std::lock_guard<std::mutex> guard(lp->lock);
    MoveAndPlay(lp, 1);
  });
  t.join();
}
