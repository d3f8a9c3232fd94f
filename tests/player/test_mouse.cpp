// Mouse over the playing video, with the real libvlc under Xvfb: real clicks (xdotool) on a
// player that plays test.ts, its overlay in place, the video visible through it.
// Video output: xcb_x11 ("--gl=none --gles2=none"); sound: "--aout=dummy".
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "support/PanelFixture.h"
#include "support/ScreenSupport.h"
#include "support/TestApplication.h"
#include "support/Xdotool.h"

using Orvane::TOrvanePlayer;
using namespace OrvaneTest;

namespace {

const ::testing::Environment *const appEnvironment = AddAppEnvironment("test_mouse");

// Moves the pointer to a point of the widget (away first, so that a move always happens),
// then runs the given xdotool commands there.
void PointerAt(QWidget *w, QPoint p, const QStringList &then = {}) {
  const QPoint g = w->mapToGlobal(p);
  Xdotool({"mousemove", "1200", "1000"});
  Xdotool(QStringList{"mousemove", QString::number(g.x()), QString::number(g.y())} + then);
}

class MouseOverVideo : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    App();
    form = new QWidget;
    form->setWindowTitle(QStringLiteral("mouse over video"));
    form->setGeometry(0, 0, 720, 460);
    // The player sits away from the form's origin, so that its coordinates differ from the
    // form's and from the screen's.
    player = new TOrvanePlayer(form);
    player->setGeometry(40, 30, 640, 360);
    player->SetStartOptions({"--gl=none", "--gles2=none", "--aout=dummy", "--no-xlib"});
    form->show();
    ASSERT_TRUE(WaitFor([] { return form->windowHandle() && form->windowHandle()->isExposed(); },
                        5000));

    ASSERT_TRUE(PlayTestPattern(player));
  }

  static void TearDownTestSuite() {
    delete form; // destroys the player: events detached, playback stopped, released
    form = nullptr;
    player = nullptr;
  }

  void SetUp() override {
    log.clear();
    player->SetMouseEventsHandler(Orvane::mehComponent);
    player->setGeometry(40, 30, 640, 360);
    player->OnMouseDown = [this](QObject *s, Qt::MouseButton b, Qt::KeyboardModifiers, int x,
                                 int y) { Record(s, "down", b, x, y); };
    player->OnMouseUp = [this](QObject *s, Qt::MouseButton b, Qt::KeyboardModifiers, int x,
                               int y) { Record(s, "up", b, x, y); };
    player->OnClick = [this](QObject *s) { Record(s, "click"); };
    player->OnDblClick = [this](QObject *s) { Record(s, "dblclick"); };
    player->OnMouseMove = nullptr;
    Settle(50);
  }

  void TearDown() override {
    player->OnMouseDown = nullptr;
    player->OnMouseUp = nullptr;
    player->OnClick = nullptr;
    player->OnDblClick = nullptr;
    player->OnMouseMove = nullptr;
  }

  void Record(QObject *sender, const char *what, Qt::MouseButton b = Qt::NoButton, int x = 0,
              int y = 0) {
    std::string line = what;
    if (b != Qt::NoButton)
      line += std::string(b == Qt::LeftButton ? " L " : b == Qt::RightButton ? " R " : " ? ") +
              std::to_string(x) + "," + std::to_string(y);
    if (sender != player)
      line += " (sender is not the player)";
    log.push_back(line);
  }

  // Waits until the log has n entries (or the time is up), then a little longer for extras.
  std::vector<std::string> LogAfter(size_t n, int timeoutMs = 3000) {
    WaitFor([&] { return log.size() >= n; }, timeoutMs);
    Settle(100);
    return log;
  }

  static QWidget *form;
  static TOrvanePlayer *player;
  std::vector<std::string> log;
};

QWidget *MouseOverVideo::form = nullptr;
TOrvanePlayer *MouseOverVideo::player = nullptr;

using Log = std::vector<std::string>;

TEST_F(MouseOverVideo, OverlayCoversTheVideoWindowAndTheVideoShowsThrough) {
  ASSERT_NE(player->VideoWindow, nullptr);
  ASSERT_NE(player->MouseEventCtrl, nullptr);
  EXPECT_EQ(player->MouseEventCtrl->parentWidget(), player->VideoWindow);
  EXPECT_FALSE(player->MouseEventCtrl->testAttribute(Qt::WA_NativeWindow));
  EXPECT_TRUE(player->MouseEventCtrl->isVisible());
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(0, 0, 640, 360));
  const QImage shot = GrabOnScreen(player);
  shot.save(QDir::temp().filePath(QStringLiteral("orvane_mouse_overlay_playing.png")));
  EXPECT_GE(Colours(shot), 8);
  // testsrc's colour bars: the frame's top row is not the panel's black.
  EXPECT_NE(shot.pixel(320, 20) & 0xFFFFFF, 0u);
}

struct ClickCase {
  const char *name;
  QStringList xdotool;
  Log expected;
};

void PrintTo(const ClickCase &c, std::ostream *os) { *os << c.name; }

class ClicksOverVideo : public MouseOverVideo,
                        public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClicksOverVideo, RaiseThePlayersEventsInItsCoordinates) {
  const ClickCase &c = GetParam();
  PointerAt(player, QPoint(100, 80), c.xdotool);
  EXPECT_EQ(LogAfter(c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Component, ClicksOverVideo,
    ::testing::Values(
        ClickCase{"LeftClick", {"click", "1"}, {"down L 100,80", "click", "up L 100,80"}},
        ClickCase{"RightClickIsNoClick", {"click", "3"}, {"down R 100,80", "up R 100,80"}},
        ClickCase{"DoubleClick",
                  {"click", "--repeat", "2", "--delay", "80", "1"},
                  {"down L 100,80", "click", "up L 100,80", "dblclick", "down L 100,80",
                   "up L 100,80"}},
        // Pressed over the video, released outside the player: no click, and the release
        // still comes from where the button went up.
        ClickCase{"ReleasedOutsideIsNoClick",
                  {"mousedown", "1", "mousemove_relative", "--", "-140", "0", "mouseup", "1"},
                  {"down L 100,80", "up L -40,80"}}),
    [](const ::testing::TestParamInfo<ClickCase> &info) { return std::string(info.param.name); });

TEST_F(MouseOverVideo, MovesAreReportedOnlyWithAHandler) {
  PointerAt(player, QPoint(200, 150));
  Settle(200);
  EXPECT_TRUE(log.empty());

  player->OnMouseMove = [this](QObject *s, Qt::KeyboardModifiers, int x, int y) {
    Record(s, ("move " + std::to_string(x) + "," + std::to_string(y)).c_str());
  };
  PointerAt(player, QPoint(210, 160));
  ASSERT_TRUE(WaitFor([&] { return !log.empty() && log.back() == "move 210,160"; }, 3000))
      << (log.empty() ? "(no moves)" : log.back());
}

TEST_F(MouseOverVideo, VideoLanGetsNoneAndSwitchingBackRestoresThem) {
  player->SetMouseEventsHandler(Orvane::mehVideoLAN);
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(-1, -1, 1, 1));
  EXPECT_TRUE(player->MouseEventCtrl->isVisible());
  PointerAt(player, QPoint(100, 80), {"click", "1"});
  PointerAt(player, QPoint(300, 200), {"click", "3"});
  Settle(300);
  EXPECT_EQ(log, Log{}) << "the player raised mouse events under mehVideoLAN";

  // Back while playing: the overlay covers the video again and the clicks come through.
  player->SetMouseEventsHandler(Orvane::mehComponent);
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(0, 0, 640, 360));
  ASSERT_TRUE(player->IsPlaying());
  PointerAt(player, QPoint(300, 200), {"click", "1"});
  EXPECT_EQ(LogAfter(3), (Log{"down L 300,200", "click", "up L 300,200"}));
  EXPECT_GE(Colours(GrabOnScreen(player)), 8);
}

TEST_F(MouseOverVideo, OverlayFollowsResizeInBothModes) {
  player->resize(500, 300);
  Settle(50);
  EXPECT_EQ(player->VideoWindow->geometry(), QRect(0, 0, 500, 300));
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(0, 0, 500, 300));
  // A click near the new corner lands in the player's coordinates.
  PointerAt(player, QPoint(480, 290), {"click", "1"});
  EXPECT_EQ(LogAfter(3), (Log{"down L 480,290", "click", "up L 480,290"}));

  player->SetMouseEventsHandler(Orvane::mehVideoLAN);
  player->resize(600, 340);
  Settle(50);
  EXPECT_EQ(player->VideoWindow->geometry(), QRect(0, 0, 600, 340));
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(-1, -1, 1, 1));
  EXPECT_TRUE(player->MouseEventCtrl->isVisible());

  player->SetMouseEventsHandler(Orvane::mehComponent);
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(0, 0, 600, 340));
}

} // namespace
