// Shared by the player tests: one QApplication per test program, bounded waits that keep the
// GUI thread's events flowing, the test media and small helpers for the fake's record.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace PlayerTest {

// Made before the first test and destroyed before the program's exit handlers run (a static
// one would be destroyed after Qt's own globals).
class AppEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "player_test";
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
  do
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  while (t.elapsed() < ms);
}

/// Delivers what is queued now.
inline void Deliver() { QCoreApplication::sendPostedEvents(); }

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

} // namespace PlayerTest
