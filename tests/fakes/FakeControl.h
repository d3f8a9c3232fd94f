// The fake libvlc's own control interface. The fake side records calls with fake_record;
// a test reads the record through the FakeApi helpers, which look the functions up in the
// fake that the loader loaded (Orvane::LibVlcHandle).
#pragma once

#include <cstdint>

extern "C" {
/// Appends one line to the call record (printf format). Thread-safe.
__attribute__((visibility("default"))) void fake_record(const char *fmt, ...)
    __attribute__((format(printf, 1, 2)));
/// The whole record, one call per line ("name args..."); valid until the next fake_log call.
__attribute__((visibility("default"))) const char *fake_log();
/// Empties the record.
__attribute__((visibility("default"))) void fake_clear();
/// Which variant this fake is (its build directory's name).
__attribute__((visibility("default"))) const char *fake_variant();
/// The text that this variant's libvlc_get_version returns.
__attribute__((visibility("default"))) const char *fake_version_text();
}

// The fake's sources are compiled once for all variants; only the variant file
// (FakeCore/FakeVariant.cpp) differs, so these are read at run time.
#define FAKE_VERSION_TEXT (fake_version_text())
#define FAKE_VARIANT (fake_variant())

#if defined(ORVANE_FAKE_TEST_SIDE)
#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

#include "OrvaneUnit.h"

namespace FakeApi {
/// A control function of the loaded fake, or null when the loaded libvlc is not a fake.
template <typename F> F Get(const char *name) {
  return reinterpret_cast<F>(Orvane::LibVlcHandle ? dlsym(Orvane::LibVlcHandle, name) : nullptr);
}
inline std::string Log() {
  auto f = Get<const char *(*)()>("fake_log");
  return f ? f() : "";
}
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
inline void Clear() {
  if (auto f = Get<void (*)()>("fake_clear"))
    f();
}
} // namespace FakeApi
#endif
