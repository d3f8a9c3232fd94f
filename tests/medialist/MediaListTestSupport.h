// Shared by the media-list tests: one QApplication per test program, bounded waits that keep
// the GUI thread's events flowing, and the test media.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>

#include "OrvaneUnit.h"

namespace MediaListTest {

// Made before the first test and destroyed before the program's exit handlers run (a static
// one would be destroyed after Qt's own globals).
class AppEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "medialist_test";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
  static inline QApplication *app = nullptr;
};

inline const ::testing::Environment *const appEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

/// Holds one libvlc instance for the rest of the process. libvlc 3 unloads its plugins when
/// the last instance goes; what a plugin left allocated then shows in leak reports under an
/// unknown module, which no suppression can name. With the plugins kept loaded, such blocks
/// stay attributed to their libraries (or reachable).
inline void KeepLibvlcPluginsLoaded() {
  static libvlc_instance_t *keeper = [] {
    Orvane::LoadLibVlcDefault();
    const char *args[] = {"--ignore-config", "--quiet"};
    return Orvane::LibVlcHandle && Orvane::libvlc_new ? Orvane::libvlc_new(2, args) : nullptr;
  }();
  (void)keeper;
}

/// Polls until done or the time-out (ms) has passed, delivering events meanwhile.
inline bool WaitFor(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

/// Delivers events for the given time (what is already queued gets its turn).
inline void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// A pointer as the fake's record prints it.
inline std::string Ptr(const void *p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

/// A file of the test media.
inline QString MediaFile(const char *name) {
  return QStringLiteral(ORVANE_TEST_MEDIA_DIR "/") + QLatin1String(name);
}

} // namespace MediaListTest
