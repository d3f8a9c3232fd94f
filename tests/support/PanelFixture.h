// The fixture of the tests that need one player panel: a top-level window (as a form) with a
// TOrvanePlayer in it, shown when the test asks, and destroyed after each test with the
// panel (events detached, playback stopped, libvlc's objects released).
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>

#include <memory>

#include "OrvanePlayerUnit.h"
#include "support/TestSupport.h"

namespace OrvaneTest {

class PanelFixture : public ::testing::Test {
protected:
  /// Makes the window, at windowGeometry (only resized when that is at 0,0; left alone when
  /// it is null), and the panel in it, at panelGeometry unless that is null.
  void MakePanel(const QRect &windowGeometry = QRect(), const QRect &panelGeometry = QRect()) {
    MakeWindow(windowGeometry);
    panel = new Orvane::TOrvanePlayer(window.get());
    if (!panelGeometry.isNull())
      panel->setGeometry(panelGeometry);
  }
  /// The window alone, for a test that makes its panels itself.
  void MakeWindow(const QRect &windowGeometry) {
    window = std::make_unique<QWidget>();
    if (windowGeometry.isNull())
      return;
    if (windowGeometry.topLeft().isNull())
      window->resize(windowGeometry.size());
    else
      window->setGeometry(windowGeometry);
  }
  /// Shows the window and waits (bounded) until it is visible.
  ::testing::AssertionResult ShowWindow(int timeoutMs = 2000) {
    window->show();
    if (WaitFor([&] { return window->isVisible(); }, timeoutMs))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window is not visible after " << timeoutMs << " ms";
  }
  void TearDown() override { window.reset(); }

  std::unique_ptr<QWidget> window;
  Orvane::TOrvanePlayer *panel = nullptr;
};

} // namespace OrvaneTest
