// Child programs with a time limit, and xdotool on the test's X display: real pointer and
// key input, and windows found by their caption.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace OrvaneTest {

/// Runs a program and gives its standard output, trimmed; waits at most timeoutMs for it.
inline QString RunOutput(const QString &program, const QStringList &args, int timeoutMs = 10000) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(timeoutMs);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

/// Runs xdotool and gives what it printed (nothing when it failed).
inline QString XdotoolOutput(const QStringList &args) {
  return RunOutput(QStringLiteral("xdotool"), args);
}

/// Runs xdotool; a failed run is a fatal failure of the test.
inline void Xdotool(const QStringList &args) {
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
}

/// The id of the first visible window whose caption matches the pattern, looked for every
/// 100 ms until timeoutMs has passed; empty when none appeared.
inline QString FindWindowByName(const QString &pattern, int timeoutMs = 15000) {
  QElapsedTimer t;
  t.start();
  QString id;
  while (id.isEmpty() && t.elapsed() < timeoutMs) {
    id = XdotoolOutput({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
    if (id.isEmpty())
      QThread::msleep(100);
  }
  return id;
}

} // namespace OrvaneTest
