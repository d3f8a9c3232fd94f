// Shared by the test programs: bounded waits that keep the calling thread's Qt events flowing,
// the test media, and a pointer printed the way the fake libvlc's record prints it.
// The QApplication for a test program is in TestApplication.h, the one-panel fixture in
// PanelFixture.h, screenshots in ScreenSupport.h, xdotool and child programs in Xdotool.h.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>

#include "support/Watchdog.h"

namespace OrvaneTest {

/// The folder of the test media.
inline QString MediaDir() { return QStringLiteral(ORVANE_TEST_MEDIA_DIR); }

/// A file of the test media.
inline QString MediaFile(const char *name) {
  return QStringLiteral(ORVANE_TEST_MEDIA_DIR "/") + QLatin1String(name);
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

/// Delivers events for the given time (what is already queued gets its turn, such as the
/// X events of a finished xdotool run).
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

} // namespace OrvaneTest
