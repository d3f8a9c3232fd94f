// The fake libvlc's own control interface, made from one list (FakeControls.def).
// The fake side declares the controls as exported C functions; their definitions are in the
// Fake*.cpp files. A test (ORVANE_FAKE_TEST_SIDE) calls them through the typed accessors
// of FakeApi, which look them up in the fake that the loader loaded (Orvane::LibVlcHandle),
// and reads the call record through the helpers below them.
#pragma once

#include <cstdint>

// libvlc's opaque types, as <vlc/vlc.h> declares them: FakeGeneric.cpp must not see
// libvlc's function declarations.
extern "C" {
typedef struct libvlc_instance_t libvlc_instance_t;
typedef struct libvlc_media_t libvlc_media_t;
typedef struct libvlc_media_list_t libvlc_media_list_t;
typedef struct libvlc_media_player_t libvlc_media_player_t;
typedef struct libvlc_media_list_player_t libvlc_media_list_player_t;
typedef struct libvlc_event_manager_t libvlc_event_manager_t;
typedef struct libvlc_event_t libvlc_event_t;
}

#if !defined(ORVANE_FAKE_TEST_SIDE)

#if defined(_WIN32)
#define FAKE_CONTROL_EXPORT __declspec(dllexport)
#else
#define FAKE_CONTROL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
#define FAKE_CONTROL(name, result, params) FAKE_CONTROL_EXPORT result name params;
#include "FakeControls.def"
#undef FAKE_CONTROL
void fake_record(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
}

// The fake's sources are compiled once for all variants; only the variant file
// (FakeCore/FakeVariant.cpp) differs, so these are read at run time.
#define FAKE_VERSION_TEXT (fake_version_text())
#define FAKE_VARIANT (fake_variant())

#else // the test side

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "OrvaneUnit.h"

namespace FakeApi {

/// An export of the loaded libvlc, or null (nothing loaded, or no such export).
inline void *LoadedExport(const char *name) {
  if (!Orvane::LibVlcHandle)
    return nullptr;
#if defined(_WIN32)
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(Orvane::LibVlcHandle), name));
#else
  return dlsym(Orvane::LibVlcHandle, name);
#endif
}

/// The common part of the accessors: the export, found once (libvlc stays loaded).
class TControlBase {
public:
  constexpr explicit TControlBase(const char *name) : name(name) {}
  /// Whether the loaded libvlc has this control, i.e. is a fake.
  bool Present() const { return Address() != nullptr; }
  const char *const name;

protected:
  void *Address() const {
    void *f = cached.load(std::memory_order_acquire);
    if (!f && (f = LoadedExport(name)))
      cached.store(f, std::memory_order_release);
    return f;
  }
  // A call that cannot be made fails the running test and gives a neutral result.
  template <typename R> R Missing() const {
    ADD_FAILURE() << "the loaded libvlc has no " << name
                  << (Orvane::LibVlcHandle ? " (not the fake?)" : " (libvlc is not loaded)");
    if constexpr (!std::is_void_v<R>)
      return R{};
  }

private:
  mutable std::atomic<void *> cached{nullptr};
};

template <typename Signature> class TControl;

template <typename R, typename... A> class TControl<R(A...)> : public TControlBase {
public:
  using TControlBase::TControlBase;
  R operator()(A... args) const {
    if (void *f = Address())
      return reinterpret_cast<R (*)(A...)>(f)(args...);
    return Missing<R>();
  }
};

template <typename R, typename... A> class TControl<R(A..., ...)> : public TControlBase {
public:
  using TControlBase::TControlBase;
  template <typename... V> R operator()(A... args, V... more) const {
    if (void *f = Address())
      return reinterpret_cast<R (*)(A..., ...)>(f)(args..., more...);
    return Missing<R>();
  }
};

// FakeApi::fake_xxx(...), one per row of FakeControls.def.
#define FAKE_CONTROL(name, result, params) inline const TControl<result params> name{#name};
#include "FakeControls.def"
#undef FAKE_CONTROL

/// The whole call record; before libvlc is loaded there is none.
inline std::string Log() { return Orvane::LibVlcHandle ? fake_log() : ""; }

/// The record, one call per line ("name args...").
inline std::vector<std::string> Lines() {
  std::vector<std::string> out;
  std::istringstream in(Log());
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

/// The recorded lines that begin with the given function name.
inline std::vector<std::string> Calls(const std::string &name) {
  std::vector<std::string> out;
  for (const std::string &l : Lines())
    if (l == name || l.rfind(name + " ", 0) == 0)
      out.push_back(l);
  return out;
}

/// Empties the record; before libvlc is loaded there is none to empty.
inline void Clear() {
  if (Orvane::LibVlcHandle)
    fake_clear();
}

} // namespace FakeApi
#endif
