// Mouse routing with the recording fake libvlc (3.0.18) under Xvfb: the libvlc input calls
// and their order, the overlay's placement, design mode, real drags (xdotool) over the
// overlay with the player's drag handlers deciding, and the palette icons.
#include <gtest/gtest.h>

#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"

#include <QDrag>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "support/TestApplication.h"

using Orvane::TOrvanePlayer;
using namespace OrvaneTest;

namespace {

// Drives a player in a plain form and compares three kinds of evidence: the lines the fake libvlc
// recorded, the overlay's geometry, and logs filled by the player's handlers. The input tests
// clear the record, act on the player, then match InputCalls against the lines that Inputs builds
// for the same media player; a Clear after the action would wipe what is to be checked. The mouse
// tests need an exposed form, since xdotool works on screen positions. In the drag tests a label
// runs the drag's nested loop in this process, while a separate xdotool process moves the pointer,
// and the label's result tells when it is over.
const ::testing::Environment *const appEnvironment = AddAppEnvironment("test_mouse_fake");

// The recorded mouse and key input calls, in order.
std::vector<std::string> InputCalls() {
  std::vector<std::string> out;
  // The prefixes end in a space, so they match the whole function name and not the beginning of a
  // longer one. Other calls are dropped, but the order of the two kinds among themselves stays as
  // recorded, which lets a comparison with Inputs check mouse before keys.
  for (const std::string &l : FakeApi::Lines())
    if (l.rfind("libvlc_video_set_mouse_input ", 0) == 0 ||
        l.rfind("libvlc_video_set_key_input ", 0) == 0)
      out.push_back(l);
  return out;
}

std::vector<std::string> Inputs(libvlc_media_player_t *mp, unsigned on) {
  // With on = 1 both expected lines end in the player's pointer and "1", the mouse line first. The
  // pointer is part of the text, so a call made for another media player does not match.
  const std::string p = Ptr(mp) + " " + std::to_string(on);
  return {"libvlc_video_set_mouse_input " + p, "libvlc_video_set_key_input " + p};
}

class FakeMouse : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    // The form is the parent of the players and labels the tests create with new, so its end
    // destroys them; the tests delete nothing themselves. It stays hidden until a test shows it.
    form = std::make_unique<QWidget>();
    form->setGeometry(0, 0, 700, 460);
  }
  std::unique_ptr<QWidget> form;
};

TEST_F(FakeMouse, InputRuleRunsRightAfterTheMediaPlayerIsMade) {
  auto *player = new TOrvanePlayer(form.get());
  player->SetStartOptions({"--aout=dummy"});
  // Cleared after the construction and the options, so that the record holds just what
  // GetPlayerHandle causes.
  FakeApi::Clear();
  libvlc_media_player_t *mp = player->GetPlayerHandle();
  ASSERT_NE(mp, nullptr) << player->LastError;
  // mehComponent: libvlc's input off, mouse before keys, both right after the player.
  std::vector<std::string> lines = FakeApi::Lines();
  auto made = std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
    return l.rfind("libvlc_media_player_new ", 0) == 0;
  });
  ASSERT_NE(made, lines.end());
  // The distance counts the line of the new player itself: 3 means that line plus two more.
  // Without this check made[1] and made[2] could read past the end of the vector.
  ASSERT_GE(lines.end() - made, 3);
  EXPECT_EQ((std::vector<std::string>{made[1], made[2]}), Inputs(mp, 0));
  // The slice above proves the place of the two calls; this line proves that there are no further
  // input calls elsewhere in the record.
  EXPECT_EQ(InputCalls(), Inputs(mp, 0));

  // A second request makes no player and sets no input again.
  FakeApi::Clear();
  EXPECT_EQ(player->GetPlayerHandle(), mp);
  EXPECT_TRUE(InputCalls().empty());
}

TEST_F(FakeMouse, ValueSetBeforeThePlayerTakesEffectWhenItIsMade) {
  auto *player = new TOrvanePlayer(form.get());
  FakeApi::Clear();
  player->SetMouseEventsHandler(Orvane::mehVideoLAN);
  EXPECT_TRUE(InputCalls().empty()); // no media player yet: only the overlay moves
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(-1, -1, 1, 1));
  libvlc_media_player_t *mp = player->GetPlayerHandle();
  ASSERT_NE(mp, nullptr);
  EXPECT_EQ(InputCalls(), Inputs(mp, 1));
}

TEST_F(FakeMouse, SwitchingAppliesBothRulesAtOnceEvenToTheSameValue) {
  auto *player = new TOrvanePlayer(form.get());
  player->setGeometry(10, 10, 320, 240);
  libvlc_media_player_t *mp = player->GetPlayerHandle();
  ASSERT_NE(mp, nullptr);

  struct Step {
    Orvane::TOrvanePlayerMouseEventsHandler value;
    unsigned input;
    QRect overlay;
  };
  // Both values come twice in a row. If the setter returned early for an unchanged value, the
  // second and fourth steps would find an empty record instead of the two input lines.
  const Step steps[] = {{Orvane::mehVideoLAN, 1, QRect(-1, -1, 1, 1)},
                        {Orvane::mehVideoLAN, 1, QRect(-1, -1, 1, 1)},
                        {Orvane::mehComponent, 0, QRect(0, 0, 320, 240)},
                        {Orvane::mehComponent, 0, QRect(0, 0, 320, 240)}};
  for (const Step &s : steps) {
    // Clearing inside the loop keeps the lines of the step before out of the comparison; otherwise
    // the second step would see four lines where two are expected.
    FakeApi::Clear();
    player->SetMouseEventsHandler(s.value);
    EXPECT_EQ(player->MouseEventsHandler(), s.value);
    EXPECT_EQ(InputCalls(), Inputs(mp, s.input)) << "value " << s.value;
    EXPECT_EQ(player->MouseEventCtrl->geometry(), s.overlay) << "value " << s.value;
  }
}

TEST_F(FakeMouse, OverlayPlacementOnResize) {
  auto *player = new TOrvanePlayer(form.get());
  // Shown with the player already in it, so the player is visible too. Qt then delivers the resize
  // event inside setGeometry, and the geometry can be checked on the next line without running the
  // event loop; for a hidden widget the event would wait until it is shown.
  form->show();
  ASSERT_NE(player->MouseEventCtrl, nullptr);
  EXPECT_EQ(player->MouseEventCtrl->parentWidget(), player->VideoWindow);
  EXPECT_EQ(player->MouseEventsHandler(), Orvane::mehComponent);
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(0, 0, 320, 240));

  player->setGeometry(5, 5, 500, 300);
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(0, 0, 500, 300));

  // The resize that follows happens while the overlay is parked at (-1, -1), so the two checks
  // tell apart the video window, which must follow, and the overlay, which must stay 1x1.
  player->SetMouseEventsHandler(Orvane::mehVideoLAN);
  player->setGeometry(5, 5, 420, 260);
  EXPECT_EQ(player->VideoWindow->geometry(), QRect(0, 0, 420, 260));
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(-1, -1, 1, 1));
  EXPECT_TRUE(player->MouseEventCtrl->isVisible());

  player->SetMouseEventsHandler(Orvane::mehComponent);
  EXPECT_EQ(player->MouseEventCtrl->geometry(), QRect(0, 0, 420, 260));
}

TEST_F(FakeMouse, DesignModeHasNoOverlayAndOnlyStoresTheValue) {
  auto *player = new TOrvanePlayer(form.get(), /*designMode=*/true);
  EXPECT_EQ(player->VideoWindow, nullptr);
  EXPECT_EQ(player->MouseEventCtrl, nullptr);
  // Cleared after the construction, so the empty record at the end speaks for the setter and the
  // resize.
  FakeApi::Clear();
  player->SetMouseEventsHandler(Orvane::mehVideoLAN);
  EXPECT_EQ(player->MouseEventsHandler(), Orvane::mehVideoLAN);
  player->resize(500, 300);
  EXPECT_EQ(player->MouseEventCtrl, nullptr);
  EXPECT_TRUE(FakeApi::Lines().empty());
}

TEST_F(FakeMouse, DesignModePanelRaisesItsOwnMouseEvents) {
  auto *player = new TOrvanePlayer(form.get(), /*designMode=*/true);
  player->setGeometry(50, 40, 320, 240);
  form->show();
  ASSERT_TRUE(WaitFor([&] { return form->windowHandle()->isExposed(); }, 5000));
  std::vector<std::string> log;
  player->OnMouseDown = [&](QObject *s, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    log.push_back((s == player ? "down " : "down(other) ") + std::to_string(x) + "," +
                  std::to_string(y));
  };
  player->OnMouseUp = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  player->OnClick = [&](QObject *s) { log.push_back(s == player ? "click" : "click(other)"); };
  const QPoint g = player->mapToGlobal(QPoint(30, 20));
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(g.x()),
                                          QString::number(g.y()), "click", "1"}),
            0);
  // The result is not checked: if fewer than three entries arrive, the comparison below fails and
  // shows which ones did.
  WaitFor([&] { return log.size() >= 3; }, 3000);
  EXPECT_EQ(log, (std::vector<std::string>{"down 30,20", "click", "up 30,20"}));
}

// A label that starts a real drag (QDrag) as soon as it is pressed.
class DragSource : public QLabel {
public:
  using QLabel::QLabel;
  Qt::DropAction result = Qt::ActionMask; // not run yet
protected:
  // exec runs its own event loop and returns when the drag is over, so result changes from its
  // start value at that moment and not before. setMimeData hands data over to the drag. Move is
  // the proposed action, which is why an accepted drop is expected to return Qt::MoveAction.
  void mousePressEvent(QMouseEvent *) override {
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(QStringLiteral("dragged"));
    drag->setMimeData(data);
    result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  }
};

struct DragCase {
  const char *name;
  bool handler; // OnDragOver assigned
  bool accept;  // what it decides
  bool dropped; // OnDragDrop ran
};

void PrintTo(const DragCase &c, std::ostream *os) { *os << c.name; }

class DragOverVideo : public FakeMouse, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragOverVideo, TheDragOverHandlerDecides) {
  const DragCase &c = GetParam();
  auto *source = new DragSource(QStringLiteral("drag me"), form.get());
  source->setGeometry(10, 10, 80, 30);
  auto *player = new TOrvanePlayer(form.get());
  player->setGeometry(100, 60, 400, 300);
  form->show();
  ASSERT_TRUE(WaitFor([&] { return form->windowHandle()->isExposed(); }, 5000));

  std::vector<std::string> over;
  std::vector<std::string> drops;
  if (c.handler)
    player->OnDragOver = [&](QObject *s, QObject *src, int x, int y, Orvane::TDragState st,
                             bool &accept) {
      // The leave call is logged but left out of the three checks, which hold for enter and move.
      if (st != Orvane::dsDragLeave) {
        EXPECT_TRUE(accept) << "Accept starts true for the handler";
        EXPECT_EQ(s, player);
        EXPECT_EQ(src, source);
      }
      over.push_back(std::to_string(int(st)) + " " + std::to_string(x) + "," +
                     std::to_string(y));
      // Answering the same on each call makes the case's accept value the sole thing that decides
      // between a drop and a refusal.
      accept = c.accept;
    };
  // Assigned in the refusing cases as well, so that an empty drops list means that no drop was
  // raised, not that nobody listened.
  player->OnDragDrop = [&](QObject *s, QObject *src, int x, int y) {
    drops.push_back(std::string(s == player && src == source ? "" : "(wrong sender) ") +
                    std::to_string(x) + "," + std::to_string(y));
  };

  // Press on the source, move over the video in steps and let go at (150, 120) of the
  // player. xdotool runs on its own while the drag's loop runs here.
  const QPoint from = source->mapToGlobal(QPoint(20, 15));
  const QPoint to = player->mapToGlobal(QPoint(150, 120));
  // In the player's coordinates the pointer visits (110, 90), (140, 120) and (150, 120). The
  // sleeps give the drag's loop time to handle one position before the next arrives, and the last
  // pause comes before the button goes up at the drop point.
  const QString script =
      QStringLiteral("xdotool mousemove %1 %2 sleep 0.2 mousedown 1 sleep 0.3 "
                     "mousemove %3 %4 sleep 0.3 mousemove %5 %6 sleep 0.3 "
                     "mousemove %7 %8 sleep 0.3 mouseup 1")
          .arg(from.x()).arg(from.y())
          .arg(to.x() - 40).arg(to.y() - 30)
          .arg(to.x() - 10).arg(to.y())
          .arg(to.x()).arg(to.y());
  QProcess xdo;
  xdo.start(QStringLiteral("sh"), {"-c", script});
  // The wait is on the drag's result, not on the process: the press is delivered while WaitFor
  // runs, and exec is then nested inside it. Waiting for xdotool first would block this process,
  // and the drag could not run.
  ASSERT_TRUE(WaitFor([&] { return source->result != Qt::ActionMask; }, 10000))
      << "the drag did not finish";
  xdo.waitForFinished(5000);

  if (c.handler) {
    ASSERT_FALSE(over.empty());
    // An entry is the state's number, a space and the position, as in "2 150,120". The number of
    // moves in between depends on timing, so the test looks at the first entry and searches for
    // one known move instead of comparing the whole list.
    EXPECT_EQ(over.front().substr(0, 2), "0 ") << "the first call is the enter";
    EXPECT_NE(std::find(over.begin(), over.end(), "2 150,120"), over.end())
        << "a move at the drop point in the player's coordinates; calls: " << ::testing::PrintToString(over);
  }
  if (c.dropped) {
    EXPECT_EQ(drops, (std::vector<std::string>{"150,120"}));
    EXPECT_EQ(source->result, Qt::MoveAction);
  } else {
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(source->result, Qt::IgnoreAction);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, DragOverVideo,
    ::testing::Values(DragCase{"Accepted", true, true, true},
                      DragCase{"Refused", true, false, false},
                      // Nobody decides: a moving drag must not be told that it was taken.
                      DragCase{"NoHandlerRefuses", false, false, false}),
    [](const ::testing::TestParamInfo<DragCase> &info) { return std::string(info.param.name); });

TEST(PaletteIcons, BothAre16x16Pictures) {
  App();
  for (const char *name : {":/orvane/TOrvanePlayer", ":/orvane/TOrvaneMediaList"}) {
    const QImage icon(QString::fromLatin1(name));
    ASSERT_FALSE(icon.isNull()) << name;
    EXPECT_EQ(icon.size(), QSize(16, 16)) << name;
    QSet<QRgb> colours;
    // Counts distinct pixel values. A picture of the right size in one flat colour would give 1
    // and fail the limit of 4.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        colours.insert(icon.pixel(x, y));
    EXPECT_GE(colours.size(), 4) << name << " is no picture";
  }
}

} // namespace
