// A demo program run as a user runs it: started without arguments in a working directory
// two levels below a folder that holds _testFiles/ (links to the test media), on the test's X
// display, and closed the way a window manager closes it (WM_DELETE_WINDOW).
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/Xlib.h>

#include <initializer_list>

#include "support/TestSupport.h"
#include "support/Xdotool.h"

namespace OrvaneTest {

class DemoRun : public ::testing::Test {
protected:
  /// Makes the folders, links the named test media into _testFiles/ and opens the display.
  void PrepareRun(std::initializer_list<const char *> media) {
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("_testFiles"));
    ASSERT_TRUE(QDir(root.path()).mkpath("out/demo"));
    for (const char *name : media)
      ASSERT_TRUE(
          QFile::link(MediaDir() + "/" + name, root.path() + "/_testFiles/" + name));
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
  }

  void TearDown() override {
    if (demo.state() != QProcess::NotRunning) {
      demo.kill();
      demo.waitForFinished(3000);
    }
    if (display)
      XCloseDisplay(display);
  }

  /// Starts the program in out/demo, its error output passed through; false when it did
  /// not start within 5 s.
  bool StartDemo(const QString &program) {
    demo.setWorkingDirectory(root.path() + "/out/demo");
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(program, {});
    return demo.waitForStarted(5000);
  }

  /// Sends what a window manager sends when the user closes the window.
  void CloseLikeTheWindowManager() {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &ev);
    XFlush(display);
  }

  QTemporaryDir root;
  QProcess demo;
  Display *display = nullptr;
  WId window = 0;
};

} // namespace OrvaneTest
