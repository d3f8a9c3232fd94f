// The fake's libvlc instances and media objects, with reference counts, and their controls.
//
// Recorded lines (fake_record), one per call; a pointer is printed with "%p", a text comes
// last and verbatim (UTF-8 as received), so a test can build the expected line exactly:
//   libvlc_new argc=<n>                      then, for i = 0 .. n-1:
//   libvlc_new argv[<i>]=<text>              then
//   libvlc_new -> <instance>                 (null when made to fail: "(nil)")
//   libvlc_retain <instance> refs=<n>        libvlc_release <instance> refs=<n>  (after the call)
//   libvlc_errmsg                            libvlc_clearerr
//   libvlc_media_new_path <media> <path>     libvlc_media_new_location <media> <location>
//   libvlc_media_new <media> <mrl>           (libvlc before 1.1.0)
//   libvlc_media_add_option <media> <option>
//   libvlc_media_retain <media> refs=<n>     libvlc_media_release <media> refs=<n>
//   libvlc_media_get_mrl <media>             libvlc_media_subitems <media>
// A call on a media or instance that was already freed records "<name> <p> released-object"
// and aborts the process: that is a use after release in the caller.
//
// Behaviour as libvlc 3 has it:
//   - libvlc_new gives an instance with one reference; libvlc_release frees it at 0. Each
//     media holds a reference to its instance until the media is freed.
//   - libvlc_media_new_path / _new_location give a media with one reference; the MRL of a
//     path is "file://" + the absolute path, each byte outside A-Z a-z 0-9 - . _ ~ and "/"
//     percent-encoded in upper case ("%C3%A9"); a relative path is taken from the current
//     directory. A location is kept as given, and so is the MRL of libvlc 1.0's
//     libvlc_media_new (instance, MRL, exception record), a path included; it leaves the
//     exception record alone. libvlc_media_get_mrl returns a malloc'd copy
//     (free it with free or libvlc_free).
//   - libvlc_media_subitems returns the list set with fake_media_set_subitems (after
//     libvlc_media_list_retain on it, a new reference as libvlc gives), or null when none.
//     Setting hands one reference of the list to the media, which gives it back with
//     libvlc_media_list_release when it is freed (the list functions are whichever fake
//     defines them; this file's lock is never held across calls into them).
//
// Controls (FakeControls.def; a test calls FakeApi::<name>(...)):
//   int  fake_media_refcount(libvlc_media_t *m)     references of a live media; 0 once freed
//   int  fake_media_live_count()                    media objects not yet freed
//   int  fake_instance_refcount(libvlc_instance_t*) references of a live instance; 0 once freed
//   int  fake_instance_live_count()                 instances not yet freed
//   void fake_set_new_fails(int fails)              non-zero: libvlc_new returns null
//   void fake_set_new_refuses(const char *option)   libvlc_new returns null when its argv
//                                                   holds this option (null: none)
//   void fake_set_errmsg(const char *text)          what libvlc_errmsg returns (null: null)
//   void fake_media_set_subitems(libvlc_media_t *m, libvlc_media_list_t *list)
//                                                   the list that libvlc_media_subitems gives
//   void fake_log_emit(libvlc_instance_t *i, int level, const char *module, const char *text)
//                                                   one message to the instance's log callback,
//                                                   on the calling thread ("%s" of text)
// The log: libvlc_log_set / libvlc_log_unset (recorded with the instance) keep one callback
// per instance; as in libvlc, setting or unsetting waits for callbacks that are running.
// Everything is guarded by one mutex; calls may come from any thread.
#include <vlc/vlc.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

#include "FakeControl.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

struct libvlc_instance_t {
  int refs = 1;
  libvlc_log_cb logCallback = nullptr; // guarded by logLock
  void *logData = nullptr;
};

// A log message's context, as libvlc_log_get_context reads it.
struct vlc_log_t {
  const char *module;
  const char *file;
  unsigned line;
};

struct libvlc_media_t {
  int refs = 1;
  libvlc_instance_t *instance = nullptr;
  std::string mrl;
  libvlc_media_list_t *subitems = nullptr;
};

namespace {

std::recursive_mutex lock;
std::set<libvlc_instance_t *> liveInstances;
std::set<libvlc_media_t *> liveMedia;
// Held shared while a log callback runs, exclusively to change one: the barrier of libvlc.
std::shared_mutex logLock;
bool newFails = false;
std::string refusedOption;
bool hasErrmsg = false;
std::string errmsgText;

[[noreturn]] void ReleasedObject(const char *name, const void *p) {
  fake_record("%s %p released-object", name, p);
  std::fprintf(stderr, "fake libvlc: %s on the released object %p\n", name, p);
  std::abort();
}

void CheckMedia(const char *name, libvlc_media_t *m) {
  if (m && liveMedia.count(m) == 0)
    ReleasedObject(name, m);
}

void CheckInstance(const char *name, libvlc_instance_t *i) {
  if (i && liveInstances.count(i) == 0)
    ReleasedObject(name, i);
}

// Drops one reference; frees at 0. Called with the lock held.
int ReleaseInstanceLocked(libvlc_instance_t *i) {
  const int refs = --i->refs;
  if (refs == 0) {
    liveInstances.erase(i);
    delete i;
  }
  return refs;
}

bool UriSafe(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

std::string PathToMrl(const char *path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[4096];
    absolute = std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + absolute;
  }
  static const char hex[] = "0123456789ABCDEF";
  std::string mrl = "file://";
  for (unsigned char c : absolute) {
    if (c == '/' || UriSafe(c)) {
      mrl += static_cast<char>(c);
    } else {
      mrl += '%';
      mrl += hex[c >> 4];
      mrl += hex[c & 0xF];
    }
  }
  return mrl;
}

libvlc_media_t *NewMedia(const char *name, libvlc_instance_t *instance, const char *text,
                         bool isPath) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  CheckInstance(name, instance);
  libvlc_media_t *m = nullptr;
  if (instance && text) {
    m = new libvlc_media_t;
    m->instance = instance;
    ++instance->refs;
    m->mrl = isPath ? PathToMrl(text) : std::string(text);
    liveMedia.insert(m);
  }
  fake_record("%s %p %s", name, static_cast<void *>(m), text ? text : "(null)");
  return m;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Instances and errors
// ---------------------------------------------------------------------------------------

FAKE_EXPORT libvlc_instance_t *libvlc_new(int argc, const char *const *argv) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  fake_record("libvlc_new argc=%d", argc);
  for (int i = 0; i < argc; ++i)
    fake_record("libvlc_new argv[%d]=%s", i, argv && argv[i] ? argv[i] : "(null)");
  libvlc_instance_t *instance = nullptr;
  bool refused = false;
  for (int i = 0; i < argc && !refusedOption.empty(); ++i)
    refused = refused || (argv && argv[i] && refusedOption == argv[i]);
  if (!newFails && !refused) {
    instance = new libvlc_instance_t;
    liveInstances.insert(instance);
  }
  fake_record("libvlc_new -> %p", static_cast<void *>(instance));
  return instance;
}

FAKE_EXPORT void libvlc_retain(libvlc_instance_t *instance) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  CheckInstance("libvlc_retain", instance);
  const int refs = instance ? ++instance->refs : 0;
  fake_record("libvlc_retain %p refs=%d", static_cast<void *>(instance), refs);
}

FAKE_EXPORT void libvlc_release(libvlc_instance_t *instance) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  CheckInstance("libvlc_release", instance);
  const int refs = instance ? ReleaseInstanceLocked(instance) : 0;
  fake_record("libvlc_release %p refs=%d", static_cast<void *>(instance), refs);
}

FAKE_EXPORT const char *libvlc_errmsg(void) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  fake_record("libvlc_errmsg");
  return hasErrmsg ? errmsgText.c_str() : nullptr;
}

FAKE_EXPORT void libvlc_clearerr(void) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  fake_record("libvlc_clearerr");
  hasErrmsg = false;
  errmsgText.clear();
}

// ---------------------------------------------------------------------------------------
// Media
// ---------------------------------------------------------------------------------------

FAKE_EXPORT libvlc_media_t *libvlc_media_new_path(libvlc_instance_t *instance, const char *path) {
  return NewMedia("libvlc_media_new_path", instance, path, true);
}

FAKE_EXPORT libvlc_media_t *libvlc_media_new_location(libvlc_instance_t *instance,
                                                      const char *location) {
  return NewMedia("libvlc_media_new_location", instance, location, false);
}

// libvlc 1.0's only media constructor, which 1.1.0 replaced by the two above.
FAKE_EXPORT libvlc_media_t *libvlc_media_new(libvlc_instance_t *instance, const char *mrl,
                                             void * /* libvlc_exception_t */) {
  return NewMedia("libvlc_media_new", instance, mrl, false);
}

FAKE_EXPORT void libvlc_media_add_option(libvlc_media_t *m, const char *option) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  CheckMedia("libvlc_media_add_option", m);
  fake_record("libvlc_media_add_option %p %s", static_cast<void *>(m), option ? option : "(null)");
}

FAKE_EXPORT void libvlc_media_retain(libvlc_media_t *m) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  CheckMedia("libvlc_media_retain", m);
  const int refs = m ? ++m->refs : 0;
  fake_record("libvlc_media_retain %p refs=%d", static_cast<void *>(m), refs);
}

FAKE_EXPORT void libvlc_media_release(libvlc_media_t *m) {
  libvlc_media_list_t *subitems = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CheckMedia("libvlc_media_release", m);
    int refs = 0;
    // Deleted after the record, which names the media by its address.
    libvlc_media_t *released = nullptr;
    if (m) {
      refs = --m->refs;
      if (refs == 0) {
        liveMedia.erase(m);
        subitems = m->subitems;
        ReleaseInstanceLocked(m->instance);
        released = m;
      }
    }
    fake_record("libvlc_media_release %p refs=%d", static_cast<void *>(m), refs);
    delete released;
  }
  // Outside the lock: the list's own fake may lock and call back into the media.
  if (subitems)
    libvlc_media_list_release(subitems);
}

FAKE_EXPORT char *libvlc_media_get_mrl(libvlc_media_t *m) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  CheckMedia("libvlc_media_get_mrl", m);
  fake_record("libvlc_media_get_mrl %p", static_cast<void *>(m));
  return m ? strdup(m->mrl.c_str()) : nullptr;
}

FAKE_EXPORT libvlc_media_list_t *libvlc_media_subitems(libvlc_media_t *m) {
  libvlc_media_list_t *list = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CheckMedia("libvlc_media_subitems", m);
    fake_record("libvlc_media_subitems %p", static_cast<void *>(m));
    list = m ? m->subitems : nullptr;
  }
  if (list)
    libvlc_media_list_retain(list);
  return list;
}

// ---------------------------------------------------------------------------------------
// The log
// ---------------------------------------------------------------------------------------

FAKE_EXPORT void libvlc_log_set(libvlc_instance_t *instance, libvlc_log_cb cb, void *data) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CheckInstance("libvlc_log_set", instance);
    fake_record("libvlc_log_set %p", static_cast<void *>(instance));
  }
  std::unique_lock<std::shared_mutex> write(logLock);
  if (instance) {
    instance->logCallback = cb;
    instance->logData = data;
  }
}

FAKE_EXPORT void libvlc_log_unset(libvlc_instance_t *instance) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CheckInstance("libvlc_log_unset", instance);
    fake_record("libvlc_log_unset %p", static_cast<void *>(instance));
  }
  std::unique_lock<std::shared_mutex> write(logLock);
  if (instance) {
    instance->logCallback = nullptr;
    instance->logData = nullptr;
  }
}

FAKE_EXPORT void libvlc_log_get_context(const libvlc_log_t *ctx, const char **module,
                                        const char **file, unsigned *line) {
  if (module)
    *module = ctx ? ctx->module : nullptr;
  if (file)
    *file = ctx ? ctx->file : nullptr;
  if (line)
    *line = ctx ? ctx->line : 0;
}

namespace {
void CallLog(libvlc_log_cb cb, void *data, int level, const libvlc_log_t *ctx, const char *fmt,
             ...) {
  va_list args;
  va_start(args, fmt);
  cb(data, level, ctx, fmt, args);
  va_end(args);
}
} // namespace

FAKE_EXPORT void fake_log_emit(libvlc_instance_t *instance, int level, const char *module,
                               const char *text) {
  std::shared_lock<std::shared_mutex> read(logLock);
  if (!instance || !instance->logCallback)
    return;
  const vlc_log_t ctx{module, "fake.c", 1};
  CallLog(instance->logCallback, instance->logData, level, &ctx, "%s", text);
}

// ---------------------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------------------

FAKE_EXPORT int fake_media_refcount(libvlc_media_t *m) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return liveMedia.count(m) ? m->refs : 0;
}

FAKE_EXPORT int fake_media_live_count() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return static_cast<int>(liveMedia.size());
}

FAKE_EXPORT int fake_instance_refcount(libvlc_instance_t *instance) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return liveInstances.count(instance) ? instance->refs : 0;
}

FAKE_EXPORT int fake_instance_live_count() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return static_cast<int>(liveInstances.size());
}

FAKE_EXPORT void fake_set_new_fails(int fails) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  newFails = fails != 0;
}

FAKE_EXPORT void fake_set_new_refuses(const char *option) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  refusedOption = option ? option : "";
}

FAKE_EXPORT void fake_set_errmsg(const char *text) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  hasErrmsg = text != nullptr;
  errmsgText = text ? text : "";
}

FAKE_EXPORT void fake_media_set_subitems(libvlc_media_t *m, libvlc_media_list_t *list) {
  libvlc_media_list_t *previous = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CheckMedia("fake_media_set_subitems", m);
    if (m) {
      previous = m->subitems;
      m->subitems = list;
    }
  }
  if (previous)
    libvlc_media_list_release(previous);
}
