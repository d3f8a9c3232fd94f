// The fake libvlc's media players and event managers.
//
// Media players behave just enough for the components: a state that play, pause and stop
// change (or that a test sets), the current media with libvlc's reference rules, the
// bound window, and an event manager whose listeners a test can call from any thread.
// Every libvlc call below is recorded (FakeControl.h) as "name args...", pointers as %p.
//
// Behaviour:
//   libvlc_media_player_new            a player in state libvlc_NothingSpecial, not seekable
//   libvlc_media_player_set_media      retains the new media, releases the old one, and
//                                      raises libvlc_MediaPlayerMediaChanged on the calling
//                                      thread, as libvlc does
//   libvlc_media_player_get_media      returns the media retained (the caller releases it)
//   libvlc_media_player_play           state libvlc_Playing; pause toggles Playing/Paused;
//                                      stop gives libvlc_Stopped. No events are raised, and
//                                      nothing changes while the state is held (see below)
//   libvlc_media_player_is_playing     1 in libvlc_Playing and libvlc_Buffering
//   libvlc_media_player_set_time       stores the time (get_time reads it); with a 4.x
//                                      version text the record also shows the fast flag
//   libvlc_video_set_deinterlace       recorded as "(player) (mode or (null))"; with a 4.x
//                                      version text libvlc 4's (player, state, mode) form
//   libvlc_audio_set_volume / _mute,   store the value (the getters read it) and record it;
//   libvlc_media_player_set_rate       without an audio output (see below) set_volume fails
//                                      with -1 and get_mute gives -1
//   libvlc_event_attach / _detach      recorded as "libvlc_event_attach (manager) 0x(type)"
//                                      in call order; listeners run under the manager's lock,
//                                      so a detach waits for a running callback (libvlc 3)
//
// Controls for tests (FakeControls.def; a test calls FakeApi::<name>(...)):
//   int   fake_player_count()                          players alive
//   libvlc_media_player_t *fake_player_last()          the last player made, or null
//   void  fake_player_set_state(player, int state)     any value, also outside libvlc_state_t
//   void  fake_player_hold_state(player, int hold)     non-zero: play, pause and stop leave
//                                                      the state alone (a player that keeps
//                                                      playing through a stop)
//   void  fake_player_set_seekable(player, int value)  what is_seekable returns
//   libvlc_media_t *fake_player_media(player)          the current media, not retained
//   void  fake_player_set_aout(player, int present)    whether it has an audio output (yes);
//                                                      a null player: for the players made next
//   int   fake_listener_count(libvlc_event_manager_t *em)   listeners attached
//   void  fake_raise_event(player, libvlc_event_t *ev) calls the listeners of ev->type on the
//                                                      calling thread (p_obj := the player)
//   void  fake_raise_event_thread(player, libvlc_event_t *ev)  the same on a new thread,
//                                                      returning once the listeners are done
// For other fakes (any object that has an event manager):
//   libvlc_event_manager_t *fake_event_manager_new(void *owner)
//   void  fake_event_manager_free(libvlc_event_manager_t *em)
//   void  fake_event_manager_send(libvlc_event_manager_t *em, libvlc_event_t *ev)
//                                                      p_obj := owner, then the listeners

// libvlc 4 changed two signatures that the fake must accept in both forms; the header's
// declarations are renamed out of the way and the fake defines its own below.
#define libvlc_media_player_set_time libvlc_media_player_set_time_header_form
#define libvlc_video_set_deinterlace libvlc_video_set_deinterlace_header_form
#include <vlc/vlc.h>
#undef libvlc_media_player_set_time
#undef libvlc_video_set_deinterlace

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "FakeControl.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

struct libvlc_event_manager_t {
  void *owner = nullptr;
  struct Listener {
    libvlc_event_type_t type;
    libvlc_callback_t callback;
    void *data;
  };
  std::mutex lock;
  std::vector<Listener> listeners;
};

struct libvlc_media_player_t {
  std::atomic<int> refs{1};
  std::atomic<int> state{libvlc_NothingSpecial};
  std::atomic<int> hold{0};
  std::atomic<int> seekable{0};
  std::atomic<int64_t> time{0};
  std::atomic<uint32_t> xwindow{0};
  std::atomic<int> aout{1};
  std::atomic<int> volume{100};
  std::atomic<int> mute{0};
  std::atomic<float> rate{1.0f};
  std::mutex lock;
  libvlc_media_t *media = nullptr;
  libvlc_event_manager_t events;
};

namespace {
std::atomic<int> playerCount{0};
std::atomic<int> newPlayersHaveAout{1};
std::atomic<libvlc_media_player_t *> lastPlayer{nullptr};

bool IsVersion4() { return FAKE_VERSION_TEXT[0] == '4'; }

void Send(libvlc_event_manager_t *em, libvlc_event_t *ev) {
  ev->p_obj = em->owner;
  std::lock_guard<std::mutex> guard(em->lock);
  for (const auto &l : em->listeners)
    if (l.type == ev->type)
      l.callback(ev, l.data);
}

void SetStateUnlessHeld(libvlc_media_player_t *p, int state) {
  if (!p->hold.load())
    p->state.store(state);
}
} // namespace

// --- event managers --------------------------------------------------------------------

FAKE_API libvlc_event_manager_t *fake_event_manager_new(void *owner) {
  auto *em = new libvlc_event_manager_t;
  em->owner = owner;
  return em;
}

FAKE_API void fake_event_manager_free(libvlc_event_manager_t *em) { delete em; }

FAKE_API void fake_event_manager_send(libvlc_event_manager_t *em, libvlc_event_t *ev) {
  if (em && ev)
    Send(em, ev);
}

FAKE_API int fake_listener_count(libvlc_event_manager_t *em) {
  if (!em)
    return 0;
  std::lock_guard<std::mutex> guard(em->lock);
  return static_cast<int>(em->listeners.size());
}

FAKE_API int libvlc_event_attach(libvlc_event_manager_t *em, libvlc_event_type_t type,
                                 libvlc_callback_t callback, void *data) {
  fake_record("libvlc_event_attach %p 0x%x", static_cast<void *>(em), static_cast<unsigned>(type));
  if (!em || !callback)
    return -1;
  std::lock_guard<std::mutex> guard(em->lock);
  em->listeners.push_back({type, callback, data});
  return 0;
}

FAKE_API void libvlc_event_detach(libvlc_event_manager_t *em, libvlc_event_type_t type,
                                  libvlc_callback_t callback, void *data) {
  fake_record("libvlc_event_detach %p 0x%x", static_cast<void *>(em), static_cast<unsigned>(type));
  if (!em)
    return;
  std::lock_guard<std::mutex> guard(em->lock);
  auto &ls = em->listeners;
  auto it = std::find_if(ls.begin(), ls.end(), [&](const libvlc_event_manager_t::Listener &l) {
    return l.type == type && l.callback == callback && l.data == data;
  });
  if (it != ls.end())
    ls.erase(it);
}

// --- media players ---------------------------------------------------------------------

FAKE_API libvlc_media_player_t *libvlc_media_player_new(libvlc_instance_t *instance) {
  auto *p = new libvlc_media_player_t;
  p->events.owner = p;
  p->aout.store(newPlayersHaveAout.load());
  fake_record("libvlc_media_player_new %p -> %p", static_cast<void *>(instance),
              static_cast<void *>(p));
  ++playerCount;
  lastPlayer.store(p);
  return p;
}

FAKE_API libvlc_media_player_t *libvlc_media_player_new_from_media(libvlc_media_t *md) {
  auto *p = new libvlc_media_player_t;
  p->events.owner = p;
  fake_record("libvlc_media_player_new_from_media %p -> %p", static_cast<void *>(md),
              static_cast<void *>(p));
  if (md)
    libvlc_media_retain(md);
  p->media = md;
  ++playerCount;
  lastPlayer.store(p);
  return p;
}

FAKE_API void libvlc_media_player_retain(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_retain %p", static_cast<void *>(p));
  if (p)
    ++p->refs;
}

FAKE_API void libvlc_media_player_release(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_release %p", static_cast<void *>(p));
  if (!p || --p->refs > 0)
    return;
  if (p->media)
    libvlc_media_release(p->media);
  libvlc_media_player_t *expected = p;
  lastPlayer.compare_exchange_strong(expected, nullptr);
  --playerCount;
  delete p;
}

FAKE_API void libvlc_media_player_set_media(libvlc_media_player_t *p, libvlc_media_t *md) {
  fake_record("libvlc_media_player_set_media %p %p", static_cast<void *>(p),
              static_cast<void *>(md));
  if (!p)
    return;
  if (md)
    libvlc_media_retain(md);
  libvlc_media_t *old;
  {
    std::lock_guard<std::mutex> guard(p->lock);
    old = p->media;
    p->media = md;
  }
  if (old)
    libvlc_media_release(old);
  libvlc_event_t ev{};
  ev.type = libvlc_MediaPlayerMediaChanged;
  ev.u.media_player_media_changed.new_media = md;
  Send(&p->events, &ev);
}

FAKE_API libvlc_media_t *libvlc_media_player_get_media(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_get_media %p", static_cast<void *>(p));
  if (!p)
    return nullptr;
  std::lock_guard<std::mutex> guard(p->lock);
  if (p->media)
    libvlc_media_retain(p->media);
  return p->media;
}

FAKE_API libvlc_event_manager_t *libvlc_media_player_event_manager(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_event_manager %p", static_cast<void *>(p));
  return p ? &p->events : nullptr;
}

FAKE_API int libvlc_media_player_play(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_play %p", static_cast<void *>(p));
  if (!p)
    return -1;
  SetStateUnlessHeld(p, libvlc_Playing);
  return 0;
}

FAKE_API void libvlc_media_player_pause(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_pause %p", static_cast<void *>(p));
  if (!p)
    return;
  const int s = p->state.load();
  if (s == libvlc_Playing)
    SetStateUnlessHeld(p, libvlc_Paused);
  else if (s == libvlc_Paused)
    SetStateUnlessHeld(p, libvlc_Playing);
}

FAKE_API void libvlc_media_player_set_pause(libvlc_media_player_t *p, int do_pause) {
  fake_record("libvlc_media_player_set_pause %p %d", static_cast<void *>(p), do_pause);
  if (p)
    SetStateUnlessHeld(p, do_pause ? libvlc_Paused : libvlc_Playing);
}

FAKE_API void libvlc_media_player_stop(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_stop %p", static_cast<void *>(p));
  if (p)
    SetStateUnlessHeld(p, libvlc_Stopped);
}

FAKE_API libvlc_state_t libvlc_media_player_get_state(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_get_state %p", static_cast<void *>(p));
  return p ? static_cast<libvlc_state_t>(p->state.load()) : libvlc_NothingSpecial;
}

FAKE_API int libvlc_media_player_is_playing(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_is_playing %p", static_cast<void *>(p));
  if (!p)
    return 0;
  const int s = p->state.load();
  return s == libvlc_Playing || s == libvlc_Buffering;
}

FAKE_API int libvlc_media_player_is_seekable(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_is_seekable %p", static_cast<void *>(p));
  return p ? p->seekable.load() : 0;
}

FAKE_API int libvlc_media_player_can_pause(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_can_pause %p", static_cast<void *>(p));
  return p ? 1 : 0;
}

// libvlc 3: (player, time); libvlc 4: (player, time, fast). A 3.x caller leaves the third
// argument undefined, so it is read only when the fake is a 4.x libvlc.
FAKE_API int libvlc_media_player_set_time(libvlc_media_player_t *p, libvlc_time_t t, int fast) {
  if (IsVersion4())
    fake_record("libvlc_media_player_set_time %p %lld fast=%d", static_cast<void *>(p),
                static_cast<long long>(t), fast);
  else
    fake_record("libvlc_media_player_set_time %p %lld", static_cast<void *>(p),
                static_cast<long long>(t));
  if (p)
    p->time.store(t);
  return 0;
}

FAKE_API libvlc_time_t libvlc_media_player_get_time(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_get_time %p", static_cast<void *>(p));
  return p ? p->time.load() : -1;
}

FAKE_API int libvlc_audio_set_volume(libvlc_media_player_t *p, int volume) {
  fake_record("libvlc_audio_set_volume %p %d", static_cast<void *>(p), volume);
  if (!p || !p->aout.load())
    return -1;
  p->volume.store(volume);
  return 0;
}

FAKE_API int libvlc_audio_get_volume(libvlc_media_player_t *p) {
  fake_record("libvlc_audio_get_volume %p", static_cast<void *>(p));
  return p && p->aout.load() ? p->volume.load() : -1;
}

FAKE_API void libvlc_audio_set_mute(libvlc_media_player_t *p, int mute) {
  fake_record("libvlc_audio_set_mute %p %d", static_cast<void *>(p), mute);
  if (p && p->aout.load())
    p->mute.store(mute);
}

FAKE_API int libvlc_audio_get_mute(libvlc_media_player_t *p) {
  fake_record("libvlc_audio_get_mute %p", static_cast<void *>(p));
  return p && p->aout.load() ? p->mute.load() : -1;
}

FAKE_API int libvlc_media_player_set_rate(libvlc_media_player_t *p, float rate) {
  fake_record("libvlc_media_player_set_rate %p %g", static_cast<void *>(p), rate);
  if (p)
    p->rate.store(rate);
  return 0;
}

FAKE_API float libvlc_media_player_get_rate(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_get_rate %p", static_cast<void *>(p));
  return p ? p->rate.load() : 0;
}

FAKE_API void fake_player_set_aout(libvlc_media_player_t *p, int present) {
  if (p)
    p->aout.store(present);
  else
    newPlayersHaveAout.store(present);
}

FAKE_API void libvlc_media_player_set_xwindow(libvlc_media_player_t *p, uint32_t drawable) {
  fake_record("libvlc_media_player_set_xwindow %p %u", static_cast<void *>(p), drawable);
  if (p)
    p->xwindow.store(drawable);
}

FAKE_API uint32_t libvlc_media_player_get_xwindow(libvlc_media_player_t *p) {
  fake_record("libvlc_media_player_get_xwindow %p", static_cast<void *>(p));
  return p ? p->xwindow.load() : 0;
}

FAKE_API void libvlc_media_player_set_hwnd(libvlc_media_player_t *p, void *drawable) {
  fake_record("libvlc_media_player_set_hwnd %p %p", static_cast<void *>(p), drawable);
}

FAKE_API void libvlc_toggle_teletext(libvlc_media_player_t *p) {
  fake_record("libvlc_toggle_teletext %p", static_cast<void *>(p));
}

FAKE_API void libvlc_media_player_set_video_title_display(libvlc_media_player_t *p,
                                                          libvlc_position_t position,
                                                          unsigned timeout) {
  fake_record("libvlc_media_player_set_video_title_display %p %d %u", static_cast<void *>(p),
              static_cast<int>(position), timeout);
}

// libvlc 3: (player, mode or null); libvlc 4: (player, state, mode or null).
FAKE_API int libvlc_video_set_deinterlace(libvlc_media_player_t *p, intptr_t first,
                                          const char *second) {
  if (IsVersion4()) {
    fake_record("libvlc_video_set_deinterlace %p %d %s", static_cast<void *>(p),
                static_cast<int>(first), second ? second : "(null)");
  } else {
    const char *mode = reinterpret_cast<const char *>(first);
    fake_record("libvlc_video_set_deinterlace %p %s", static_cast<void *>(p),
                mode ? mode : "(null)");
  }
  return 0;
}

FAKE_API void libvlc_video_set_mouse_input(libvlc_media_player_t *p, unsigned on) {
  fake_record("libvlc_video_set_mouse_input %p %u", static_cast<void *>(p), on);
}

FAKE_API void libvlc_video_set_key_input(libvlc_media_player_t *p, unsigned on) {
  fake_record("libvlc_video_set_key_input %p %u", static_cast<void *>(p), on);
}

// --- controls --------------------------------------------------------------------------

FAKE_API int fake_player_count() { return playerCount.load(); }

FAKE_API libvlc_media_player_t *fake_player_last() { return lastPlayer.load(); }

FAKE_API void fake_player_set_state(libvlc_media_player_t *p, int state) {
  if (p)
    p->state.store(state);
}

FAKE_API void fake_player_hold_state(libvlc_media_player_t *p, int hold) {
  if (p)
    p->hold.store(hold);
}

FAKE_API void fake_player_set_seekable(libvlc_media_player_t *p, int value) {
  if (p)
    p->seekable.store(value);
}

FAKE_API libvlc_media_t *fake_player_media(libvlc_media_player_t *p) {
  if (!p)
    return nullptr;
  std::lock_guard<std::mutex> guard(p->lock);
  return p->media;
}

FAKE_API void fake_raise_event(libvlc_media_player_t *p, libvlc_event_t *ev) {
  if (p && ev)
    Send(&p->events, ev);
}

FAKE_API void fake_raise_event_thread(libvlc_media_player_t *p, libvlc_event_t *ev) {
  if (!p || !ev)
    return;
  std::thread t([p, ev] { Send(&p->events, ev); });
  t.join();
}
