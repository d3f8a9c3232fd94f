// The fixture of the tests that need one player panel: a top-level window (as a form) with a
// TOrvanePlayer in it, shown when the test asks, and destroyed after each test with the
// panel (events detached, playback stopped, libvlc's objects released).
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>

#include <memory>
#include <string>

#include "OrvanePlayerUnit.h"
#include "support/ScreenSupport.h"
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

/// Plays the test pattern (test.ts, repeated long enough for a whole suite) on the panel's
/// own media player, and waits (bounded) until it plays and its video shows in the panel.
inline ::testing::AssertionResult PlayTestPattern(Orvane::TOrvanePlayer *player) {
  libvlc_media_player_t *mp = player->GetPlayerHandle();
  if (!mp)
    return ::testing::AssertionFailure() << "no media player: " << player->LastError;
  libvlc_instance_t *instance = player->GetInstanceWrapper()->GetInstanceHandle();
  const std::string path = std::string(ORVANE_TEST_MEDIA_DIR) + "/test.ts";
  libvlc_media_t *media = Orvane::libvlc_media_new_path(instance, path.c_str());
  if (!media)
    return ::testing::AssertionFailure() << "no media for " << path;
  Orvane::libvlc_media_add_option(media, ":input-repeat=100");
  Orvane::libvlc_media_player_set_media(mp, media);
  Orvane::libvlc_media_release(media);
  player->BindVideoWindow();
  Orvane::libvlc_media_player_play(mp);
  if (!WaitFor([player] { return player->IsPlaying(); }, 10000))
    return ::testing::AssertionFailure() << "not playing";
  // The test pattern, not the black panel, once libvlc shows frames.
  if (!WaitFor([player] { return Colours(GrabOnScreen(player)) >= 8; }, 10000))
    return ::testing::AssertionFailure() << "no video in the panel";
  return ::testing::AssertionSuccess();
}

} // namespace OrvaneTest
