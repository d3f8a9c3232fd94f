// The panel's events from its base class, raised by real user actions (xdotool) under Xvfb:
// focus by Tab and by click (OnEnter, OnExit), the context menu (OnContextPopup, PopupMenu
// and Qt's context-menu policies), a resize of the window (OnResize, OnConstrainedResize) and
// a drag started on the panel (OnStartDrag, OnEndDrag); over the playing video, where the
// overlay takes the mouse, and on the panel itself. Then handlers that delete or hide the
// panel, or open a modal dialog, inside those events.
// Video: the real libvlc plays test.ts with xcb_x11 ("--gl=none --gles2=none"), no sound.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "support/PanelFixture.h"
#include "support/ScreenSupport.h"
#include "support/TestApplication.h"
#include "support/Watchdog.h"
#include "support/Xdotool.h"

using Orvane::TOrvanePlayer;
using namespace OrvaneTest;
using Log = std::vector<std::string>;

namespace {

// Raises the panel's events through xdotool and compares the handlers' log lines with the expected
// ones. PanelEvents shares one form and one playing video among its tests, so its SetUp has to
// undo the handlers, menus, policies and modes of the test before; PanelResize and HandlerActs
// build a fresh window for each test. Input helpers act on the screen, hence the windows are
// exposed and active before a test begins. Most tests take the same path: assign handlers, perform
// the action, wait for the log to reach a length, settle for late extras, compare. HandlerActs
// instead checks that the window still takes input after a handler has changed the panel.
const ::testing::Environment *const appEnvironment = AddAppEnvironment("test_panel_events");

std::string At(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

// Moves the pointer to a point of the widget (away first, so that a move always happens),
// then runs the given xdotool commands there.
void PointerAt(QWidget *w, QPoint p, const QStringList &then = {}) {
  const QPoint g = w->mapToGlobal(p);
  Xdotool({"mousemove", "1250", "1000"});
  // Move and click go in one xdotool call, so the click lands at the point just reached.
  Xdotool(QStringList{"mousemove", QString::number(g.x()), QString::number(g.y())} + then);
}

// A real drag with the left button from one point of the screen to another, in steps. It
// runs on its own while the drag's loop runs here; returns once xdotool has finished.
void DragWithMouse(QPoint from, QPoint to) {
  QString script = QStringLiteral("xdotool mousemove %1 %2 sleep 0.15 mousedown 1 sleep 0.15")
                       .arg(from.x())
                       .arg(from.y());
  // Positions are at quarters of the way: from (100, 100) to (500, 300) they are (200, 150), (300,
  // 200), (400, 250) and (500, 300). Multiplying before dividing by 4 keeps the integer steps from
  // rounding to zero, and i = 4 gives the target exactly.
  for (int i = 1; i <= 4; ++i)
    script += QStringLiteral(" mousemove %1 %2 sleep 0.1")
                  .arg(from.x() + (to.x() - from.x()) * i / 4)
                  .arg(from.y() + (to.y() - from.y()) * i / 4);
  script += QStringLiteral(" sleep 0.15 mouseup 1");
  QProcess xdo;
  xdo.start(QStringLiteral("sh"), {"-c", script});
  // A failed ASSERT here returns from this helper alone; the calling test goes on and is marked as
  // failed.
  ASSERT_TRUE(xdo.waitForStarted(3000));
  // WaitFor is used, not waitForFinished, because the press, the moves and the drag's own loop
  // must be handled in this process while xdotool runs.
  ASSERT_TRUE(WaitFor([&] { return xdo.state() == QProcess::NotRunning; }, 10000));
  Settle(150);
}

// Resizes a top-level window as a window manager would (no window manager runs on Xvfb).
void ResizeWindow(QWidget *window, int width, int height) {
  Xdotool({"windowsize", QString::number(window->winId()), QString::number(width),
           QString::number(height)});
}

bool ShowAndActivate(QWidget *form) {
  form->show();
  form->activateWindow();
  // Exposed alone is not enough: key presses sent by xdotool reach the form's widgets when its
  // window is the active one.
  return WaitFor([&] { return form->windowHandle()->isExposed() && form->isActiveWindow(); },
                 5000);
}

// What a popup menu showed: each one is noted and closed, also one that Qt runs in a nested
// event loop of its own (QMenu::exec of a menu of actions).
struct PopupWatch {
  QTimer timer;
  int shown = 0;
  QWidget *first = nullptr; // compared, never used: an exec menu is gone afterwards
  QStringList actions;
  QPoint at;
  PopupWatch() {
    // The timer also fires inside the nested loop of a menu that Qt executes, where the test's own
    // code is stuck until the menu closes. The close from the lambda is what lets that call
    // return.
    timer.setInterval(30);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget *w = QApplication::activePopupWidget();
      if (!w)
        return;
      // The counter goes up for each popup found, but position and actions are taken from the
      // first one, so a second menu shows up as shown == 2 without overwriting the evidence.
      if (shown++ == 0) {
        first = w;
        at = w->pos();
        if (auto *menu = qobject_cast<QMenu *>(w))
          for (QAction *a : menu->actions())
            actions << a->text();
      }
      w->close();
    });
    timer.start();
  }
};

// A widget that takes drops when it is told to, and says what came.
class DropTarget : public QLabel {
public:
  explicit DropTarget(QWidget *parent) : QLabel(QStringLiteral("drop here"), parent) {
    // Without this Qt sends the label no drag events, and enters would stay 0 for a drag that did
    // reach it.
    setAcceptDrops(true);
  }
  bool accept = true;
  int enters = 0;
  QObject *source = nullptr;
  QStringList formats;
  QString text;

protected:
  void dragEnterEvent(QDragEnterEvent *event) override {
    ++enters;
    source = event->source();
    formats = event->mimeData()->formats();
    // Refusing the enter means that no drop follows, so text keeps the empty value the test gave
    // it, while enters still proves that the drag came by.
    if (accept)
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent *event) override {
    text = event->mimeData()->text();
    event->acceptProposedAction();
  }
};

// The form: notes the context-menu requests that reach it.
class Form : public QWidget {
public:
  int menus = 0;
  QPoint menuAt;

protected:
  // Qt passes a context-menu event that a child ignores on to its parent, with the position
  // converted to the parent's coordinates. A count here therefore means that the panel left the
  // request unhandled. The count runs on through the suite, so tests compare it with its value
  // before the click.
  void contextMenuEvent(QContextMenuEvent *event) override {
    ++menus;
    menuAt = event->pos();
    event->accept();
  }
};

// One form for the suite: a line edit, the player playing test.ts, a button (in that tab
// order), a panel in design mode (no video window, no overlay: the panel's own events), a
// drop target and a second player.
class PanelEvents : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    App();
    form = new Form;
    form->setWindowTitle(QStringLiteral("panel events"));
    form->setGeometry(0, 0, 900, 520);
    edit = new QLineEdit(form);
    edit->setGeometry(10, 10, 200, 24);
    player = new TOrvanePlayer(form);
    player->setGeometry(40, 50, 480, 270);
    // Set before PlayTestPattern starts the playback below.
    player->SetStartOptions({"--gl=none", "--gles2=none", "--aout=dummy", "--no-xlib"});
    button = new QPushButton(QStringLiteral("after"), form);
    button->setGeometry(10, 340, 100, 28);
    // The two calls chain edit, player and button, so from the line edit one Tab enters the player
    // and a second one leaves it for the button.
    QWidget::setTabOrder(edit, player);
    QWidget::setTabOrder(player, button);
    panel = new TOrvanePlayer(form, /*designMode=*/true);
    panel->setGeometry(560, 50, 240, 160);
    drop = new DropTarget(form);
    drop->setGeometry(560, 230, 200, 80);
    other = new TOrvanePlayer(form);
    other->setGeometry(560, 330, 240, 160);
    ASSERT_TRUE(ShowAndActivate(form));

    ASSERT_TRUE(PlayTestPattern(player));
  }

  static void TearDownTestSuite() {
    // The form is the parent of the other widgets, so this one delete destroys them as well.
    delete form;
    form = nullptr;
  }

  void SetUp() override {
    log.clear();
    // The panels outlive a test, but its handlers capture this and locals, and its menu and action
    // are locals too. Everything a test may have set is taken back here, before the focus moves:
    // otherwise a player that still had the focus would call an old OnExit as the line edit takes
    // it.
    for (TOrvanePlayer *p : {player, panel, other}) {
      p->OnEnter = p->OnExit = p->OnClick = nullptr;
      p->OnMouseDown = p->OnMouseUp = nullptr;
      p->OnMouseMove = nullptr;
      p->OnContextPopup = nullptr;
      p->OnStartDrag = nullptr;
      p->OnEndDrag = nullptr;
      p->OnDragOver = nullptr;
      p->OnDragDrop = nullptr;
      p->SetPopupMenu(nullptr);
      p->setContextMenuPolicy(Qt::DefaultContextMenu);
      // actions() returns a list of its own, so removing actions from the panel does not disturb
      // the loop.
      for (QAction *a : p->actions())
        p->removeAction(a);
      p->SetDragMode(Orvane::dmManual);
      p->SetDragKind(Orvane::dkDrag);
    }
    player->SetMouseEventsHandler(Orvane::mehComponent);
    edit->setFocus();
    ASSERT_TRUE(WaitFor([] { return edit->hasFocus(); }, 2000));
  }

  // A line of the log, with a mark when the sender is not the panel that raised it.
  void Record(QObject *sender, QObject *expected, const std::string &what) {
    log.push_back(sender == expected ? what : what + " (wrong sender)");
  }

  // A timeout is not reported here; the caller's comparison then fails and shows the short log.
  // The settling time after the wait is what catches an event raised once too often.
  Log LogAfter(size_t n, int timeoutMs = 3000) {
    WaitFor([&] { return log.size() >= n; }, timeoutMs);
    Settle(150);
    return log;
  }

  static inline Form *form = nullptr;
  static inline QLineEdit *edit = nullptr;
  static inline TOrvanePlayer *player = nullptr;
  static inline QPushButton *button = nullptr;
  static inline TOrvanePlayer *panel = nullptr;
  static inline DropTarget *drop = nullptr;
  static inline TOrvanePlayer *other = nullptr;
  Log log;
};

TEST_F(PanelEvents, FocusByTabAndByClickRaisesEnterAndExit) {
  player->OnEnter = [this](QObject *s) { Record(s, player, "enter"); };
  player->OnExit = [this](QObject *s) { Record(s, player, "exit"); };
  // SetUp left the focus in the line edit, so this first Tab goes to the player.
  Xdotool({"key", "Tab"});
  EXPECT_EQ(LogAfter(1), (Log{"enter"}));
  EXPECT_TRUE(player->hasFocus());
  Xdotool({"key", "Tab"});
  EXPECT_EQ(LogAfter(2), (Log{"enter", "exit"}));
  EXPECT_TRUE(button->hasFocus());
  Xdotool({"key", "shift+Tab"});
  EXPECT_EQ(LogAfter(3), (Log{"enter", "exit", "enter"}));
  PointerAt(edit, QPoint(20, 12), {"click", "1"});
  EXPECT_EQ(LogAfter(4), (Log{"enter", "exit", "enter", "exit"}));
  // A click on the playing video focuses the panel under it: the enter comes first.
  player->OnMouseDown = [this](QObject *s, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    Record(s, player, "down");
  };
  PointerAt(player, QPoint(200, 150), {"click", "1"});
  EXPECT_EQ(LogAfter(6), (Log{"enter", "exit", "enter", "exit", "enter", "down"}));
  EXPECT_TRUE(player->hasFocus());
  // Taken off before the right click below, which would otherwise add a "down" and break the count
  // of six.
  player->OnMouseDown = nullptr;

  // A popup menu takes the keyboard while it is open, and gives it back: no exit, no enter.
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  player->SetPopupMenu(&menu);
  PointerAt(player, QPoint(100, 100), {"click", "3"});
  ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }, 3000));
  Xdotool({"key", "Escape"});
  ASSERT_TRUE(WaitFor([&] { return !menu.isVisible(); }, 3000));
  Settle(200);
  EXPECT_EQ(log.size(), 6u) << ::testing::PrintToString(log);
  EXPECT_TRUE(player->hasFocus());
}

TEST_F(PanelEvents, TheToolTipShowsOverTheVideo) {
  player->setToolTip(QStringLiteral("the player's tip"));
  PointerAt(player, QPoint(240, 130));
  // A second, small move inside the player gives Qt a mouse move over the widget from which its
  // tooltip delay can run.
  Xdotool({"mousemove_relative", "3", "2"});
  // The result and the text are kept first, and the tip is hidden and cleared before the ASSERT,
  // so a failure leaves no tooltip behind for the tests that follow.
  const bool shown = WaitFor([] { return QToolTip::isVisible(); }, 4000);
  const QString text = QToolTip::text();
  QToolTip::hideText();
  player->setToolTip(QString());
  ASSERT_TRUE(shown);
  EXPECT_EQ(text, QStringLiteral("the player's tip"));
}

// --- the context menu ------------------------------------------------------------------

enum class Shows { Nothing, PopupMenu, Actions, Signal, Parent };

// handled has a meaning just where handler is true. popupMenu can be set while another outcome is
// expected, which is how the table shows who wins.
struct PopupCase {
  const char *name;
  Qt::ContextMenuPolicy policy;
  bool handler; // OnContextPopup assigned
  bool handled; // what it sets
  bool popupMenu; // PopupMenu set
  Shows shows;
};

void PrintTo(const PopupCase &c, std::ostream *os) { *os << c.name; }

// The rows encode the order of decision: a handler that sets handled ends the matter; next comes
// the policy. Under the default policy PopupMenu shows if there is one, else the parent gets the
// request. Under the actions and custom policies PopupMenu stays closed although it is set, as in
// ActionsPolicyShowsTheActions.
const PopupCase popupCases[] = {
    {"PopupMenuShows", Qt::DefaultContextMenu, true, false, true, Shows::PopupMenu},
    {"HandledSuppressesPopupMenu", Qt::DefaultContextMenu, true, true, true, Shows::Nothing},
    {"PopupMenuWithoutHandler", Qt::DefaultContextMenu, false, false, true, Shows::PopupMenu},
    {"UnhandledGoesToTheParent", Qt::DefaultContextMenu, true, false, false, Shows::Parent},
    {"ActionsPolicyShowsTheActions", Qt::ActionsContextMenu, true, false, true, Shows::Actions},
    {"HandledSuppressesTheActions", Qt::ActionsContextMenu, true, true, false, Shows::Nothing},
    {"CustomPolicySignals", Qt::CustomContextMenu, true, false, true, Shows::Signal},
};

// Over the video (the overlay takes the click) and on the panel itself.
class ContextPopup : public PanelEvents,
                     public ::testing::WithParamInterface<std::tuple<bool, PopupCase>> {};

TEST_P(ContextPopup, ARightClickAsksTheHandlerThenTheMenuOrQtsPolicy) {
  const bool overVideo = std::get<0>(GetParam());
  const PopupCase &c = std::get<1>(GetParam());
  TOrvanePlayer *p = overVideo ? player : panel;
  const QPoint at = overVideo ? QPoint(120, 90) : QPoint(60, 40);
  p->setContextMenuPolicy(c.policy);
  QMenu popupMenu;
  popupMenu.addAction(QStringLiteral("popup item"));
  QAction action(QStringLiteral("an action"));
  // Added in each case, also under the default policy, where the panel's actions alone must open
  // no menu.
  p->addAction(&action);
  if (c.popupMenu)
    p->SetPopupMenu(&popupMenu);
  if (c.handler)
    p->OnContextPopup = [&](QObject *s, QPoint pos, bool &handled) {
      // Notes when handled is already true at the call. The expected line has no such mark, so the
      // handler must be entered with false.
      Record(s, p, "popup at " + At(pos) + (handled ? " handled on entry" : ""));
      handled = c.handled;
    };
  // A position that no click inside the panel can produce, so it stands for "no signal" both in
  // the wait and in the final comparison.
  QPoint signalledAt(-1, -1);
  auto connection = QObject::connect(p, &QWidget::customContextMenuRequested,
                                     [&](QPoint pos) { signalledAt = pos; });
  const int parentMenus = form->menus;

  // Must exist before the click: a menu run in a nested loop would otherwise hold the test until
  // somebody closed it.
  PopupWatch watch;
  PointerAt(p, at, {"click", "3"});
  // Ends at the first sign of any outcome. For Nothing there is no sign to wait for, so the time
  // is short; the settling after it gives a second, unwanted outcome the chance to appear.
  WaitFor([&] { return watch.shown > 0 || signalledAt.x() >= 0 || form->menus > parentMenus; },
          c.shows == Shows::Nothing ? 500 : 3000);
  Settle(200);
  // The panel outlives this test and the lambda writes to a local, so the connection has to go
  // before the test ends.
  QObject::disconnect(connection);

  EXPECT_EQ(log, c.handler ? Log{"popup at " + At(at)} : Log{});
  EXPECT_EQ(watch.shown, c.shows == Shows::PopupMenu || c.shows == Shows::Actions ? 1 : 0);
  if (c.shows == Shows::PopupMenu) {
    EXPECT_EQ(watch.first, &popupMenu);
    // Up to 4 pixels, horizontal and vertical added, are allowed between the click and the menu's
    // corner.
    EXPECT_LE((watch.at - p->mapToGlobal(at)).manhattanLength(), 4) << At(watch.at);
  }
  if (c.shows == Shows::Actions) {
    EXPECT_EQ(watch.actions, QStringList{QStringLiteral("an action")});
  }
  EXPECT_EQ(signalledAt, c.shows == Shows::Signal ? at : QPoint(-1, -1));
  EXPECT_EQ(form->menus - parentMenus, c.shows == Shows::Parent ? 1 : 0);
  if (c.shows == Shows::Parent) {
    // The click at (120, 90) on the player, which sits at (40, 50), must reach the form as (160,
    // 140); on the panel (60, 40) becomes (620, 90).
    EXPECT_EQ(form->menuAt, p->mapTo(form, at));
  }
}

// Seven rows on two surfaces make fourteen tests, with names such as OverVideo_PopupMenuShows.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, ContextPopup, ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(popupCases)),
    [](const ::testing::TestParamInfo<std::tuple<bool, PopupCase>> &info) {
      return std::string(std::get<0>(info.param) ? "OverVideo_" : "OnPanel_") +
             std::get<1>(info.param).name;
    });

TEST_F(PanelEvents, UnderVideoLanTheVideoRaisesNoContextPopup) {
  player->SetMouseEventsHandler(Orvane::mehVideoLAN);
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  player->SetPopupMenu(&menu);
  player->OnContextPopup = [this](QObject *s, QPoint pos, bool &) {
    Record(s, player, "popup at " + At(pos));
  };
  PopupWatch watch;
  PointerAt(player, QPoint(120, 90), {"click", "3"});
  // A fixed wait, as the expected result is that nothing happens and there is no condition to wait
  // for.
  Settle(500);
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(watch.shown, 0);
}

// --- the panel as a drag source ----------------------------------------------------------

enum class DropOn { Target, RefusingTarget, OtherPlayer };
// What OnStartDrag does with the drag object it is given: keeps it as it is, puts a text into its
// data, or sets the pointer to null, which calls the drag off.
enum class StartHandler { Leaves, FillsIn, Cancels };

struct DragCase {
  const char *name;
  bool overVideo;
  Orvane::TDragMode mode;
  Orvane::TDragKind kind;
  StartHandler start;
  DropOn dropOn;
};

void PrintTo(const DragCase &c, std::ostream *os) { *os << c.name; }

class DragSource : public PanelEvents, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragSource, ADragStartedOnThePanelRaisesStartAndEnd) {
  const DragCase &c = GetParam();
  TOrvanePlayer *p = c.overVideo ? player : panel;
  p->SetDragMode(c.mode);
  p->SetDragKind(c.kind);
  // A drag needs both automatic mode and the drag kind; either one missing leaves a plain press.
  const bool drags = c.mode == Orvane::dmAutomatic && c.kind == Orvane::dkDrag;
  p->OnMouseDown = [&](QObject *s, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    Record(s, p, "down " + At(QPoint(x, y)));
  };
  p->OnClick = [&](QObject *s) { Record(s, p, "click"); };
  p->OnStartDrag = [&](QObject *s, QDrag *&dragObject) {
    Record(s, p, "start");
    ASSERT_NE(dragObject, nullptr);
    EXPECT_EQ(dragObject->source(), p);
    if (c.start == StartHandler::FillsIn)
      dragObject->mimeData()->setText(QStringLiteral("clip"));
    if (c.start == StartHandler::Cancels)
      dragObject = nullptr;
  };
  // A marker that is compared and not dereferenced. It differs from null and from the real
  // targets, so a null afterwards proves that OnEndDrag ran and reported no target.
  QObject *endTarget = reinterpret_cast<QObject *>(1);
  p->OnEndDrag = [&](QObject *s, QObject *target, int x, int y) {
    Record(s, p, "end " + At(QPoint(x, y)));
    endTarget = target;
  };
  // The drop target is shared by the suite, so what the drag before left in it is reset here.
  drop->accept = c.dropOn != DropOn::RefusingTarget;
  drop->enters = 0;
  drop->text.clear();
  std::vector<std::string> otherDrops;
  if (c.dropOn == DropOn::OtherPlayer) {
    // An empty handler is enough to take the drag, because accept arrives as true and stays so.
    // Without a handler the player would refuse it.
    other->OnDragOver = [](QObject *, QObject *, int, int, Orvane::TDragState, bool &) {};
    other->OnDragDrop = [&](QObject *s, QObject *source, int x, int y) {
      otherDrops.push_back(std::string(s == other && source == p ? "" : "(wrong) ") +
                           At(QPoint(x, y)));
    };
  }

  const QPoint from(100, 100);
  QWidget *onto = c.dropOn == DropOn::OtherPlayer ? static_cast<QWidget *>(other) : drop;
  const QPoint to(50, 40);
  DragWithMouse(p->mapToGlobal(from), onto->mapToGlobal(to));

  // The button goes up over another widget, so even without a drag there is no click, just the
  // press.
  if (!drags) {
    EXPECT_EQ(log, Log{"down " + At(from)});
    EXPECT_EQ(drop->enters, 0);
    return;
  }
  // Each start has its end; a drag that ran has no click.
  const bool ran = c.start != StartHandler::Cancels;
  const bool taken = ran && c.dropOn != DropOn::RefusingTarget;
  // Press, start and end, also for a cancelled drag. An ASSERT, because the lines below index the
  // log.
  ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
  EXPECT_EQ(log[0], "down " + At(from));
  EXPECT_EQ(log[1], "start");
  // A taken drop reports the target's coordinates, "end 50,40". A refused one reports the panel's:
  // the target at (560, 230) plus (50, 40) is (610, 270) in the form, less the player's (40, 50)
  // gives "end 570,220".
  if (ran) // where the pointer let go; a cancelled drag ends where it would have started
    EXPECT_EQ(log[2], "end " + At(taken ? to : p->mapFromGlobal(onto->mapToGlobal(to))));
  else
    EXPECT_EQ(log[2].substr(0, 4), "end ");
  EXPECT_EQ(endTarget, taken ? onto : nullptr);
  if (c.dropOn == DropOn::OtherPlayer) {
    EXPECT_EQ(otherDrops, std::vector<std::string>{At(to)});
    return;
  }
  // Holds for the refusing target too: it sees the enter and then declines. A cancelled drag must
  // not reach it at all.
  EXPECT_EQ(drop->enters > 0, ran);
  if (ran) {
    EXPECT_EQ(drop->source, p);
    EXPECT_TRUE(drop->formats.contains(QStringLiteral("application/x-orvane-player")))
        << drop->formats.join(' ').toStdString();
  }
  // The text arrives when the handler filled it in and the target took the drop; in the other
  // cases it stays as cleared above.
  EXPECT_EQ(drop->text, c.start == StartHandler::FillsIn && taken ? QStringLiteral("clip")
                                                                  : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragSource,
    ::testing::Values(
        DragCase{"OverVideoDroppedOnATarget", true, Orvane::dmAutomatic, Orvane::dkDrag,
                 StartHandler::Leaves, DropOn::Target},
        DragCase{"OverVideoRefusedHasNoTarget", true, Orvane::dmAutomatic, Orvane::dkDrag,
                 StartHandler::Leaves, DropOn::RefusingTarget},
        DragCase{"OverVideoOnAnotherPlayer", true, Orvane::dmAutomatic, Orvane::dkDrag,
                 StartHandler::Leaves, DropOn::OtherPlayer},
        DragCase{"OverVideoHandlerFillsTheDrag", true, Orvane::dmAutomatic, Orvane::dkDrag,
                 StartHandler::FillsIn, DropOn::Target},
        DragCase{"OverVideoHandlerCancels", true, Orvane::dmAutomatic, Orvane::dkDrag,
                 StartHandler::Cancels, DropOn::Target},
        DragCase{"OverVideoManualStartsNone", true, Orvane::dmManual, Orvane::dkDrag,
                 StartHandler::Leaves, DropOn::Target},
        DragCase{"OverVideoDockStartsNone", true, Orvane::dmAutomatic, Orvane::dkDock,
                 StartHandler::Leaves, DropOn::Target},
        DragCase{"OnPanelDroppedOnATarget", false, Orvane::dmAutomatic, Orvane::dkDrag,
                 StartHandler::FillsIn, DropOn::Target}),
    [](const ::testing::TestParamInfo<DragCase> &info) { return std::string(info.param.name); });

// Automatic mode must wait for movement before it starts a drag. Were it to start at the press,
// "start" would appear in the log and the exact comparison would fail.
TEST_F(PanelEvents, APressWithoutAMoveStaysAClickInAutomaticMode) {
  player->SetDragMode(Orvane::dmAutomatic);
  player->OnClick = [this](QObject *s) { Record(s, player, "click"); };
  player->OnStartDrag = [this](QObject *s, QDrag *&) { Record(s, player, "start"); };
  PointerAt(player, QPoint(150, 120), {"click", "1"});
  EXPECT_EQ(LogAfter(1), Log{"click"});
}

// --- resizing --------------------------------------------------------------------------

// A window with the panel in its layout, resized as a window manager resizes it.
class PanelResize : public PanelFixture {
protected:
  void SetUp() override {
    App();
    MakePanel();
    window->setWindowTitle(QStringLiteral("panel resize"));
    auto *layout = new QVBoxLayout(window.get());
    // Without margins the panel gets the full size of the window, so the sizes given to
    // ResizeWindow can be compared with the panel's directly.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    window->setGeometry(0, 0, 400, 300);
    ASSERT_TRUE(ShowAndActivate(window.get()));
    // The first layout has to be finished before a test assigns its handlers, or its resize would
    // be counted as the test's own.
    ASSERT_TRUE(WaitFor([&] { return panel->size() == QSize(400, 300); }, 3000));
  }

  // The sizes that OnResize saw, with whether the video window and the overlay followed.
  void RecordResizes() {
    // The children are measured inside the handler, which shows that they are already in place
    // when OnResize is raised and not just some time later.
    panel->OnResize = [this](QObject *s) {
      std::string line = std::to_string(panel->width()) + "x" + std::to_string(panel->height());
      if (panel->VideoWindow->geometry() != panel->rect() ||
          panel->MouseEventCtrl->geometry() != panel->rect())
        line += " (children elsewhere)";
      if (s != panel)
        line += " (wrong sender)";
      resizes.push_back(line);
    };
  }

  Log resizes;
};

TEST_F(PanelResize, TheWindowsResizeRaisesOnResizeWithTheChildrenInPlace) {
  RecordResizes();
  ResizeWindow(window.get(), 640, 360);
  ASSERT_TRUE(WaitFor([&] { return !resizes.empty(); }, 3000));
  Settle(100);
  EXPECT_EQ(resizes, Log{"640x360"});
}

TEST_F(PanelResize, OnConstrainedResizeIsAskedFirstAndBoundsTheSize) {
  // These minimums are what the handler must find in minW and minH when it is called; the maximums
  // start at Qt's own limit.
  panel->setMinimumSize(100, 80);
  Log asked;
  // The four limits come in by reference, so what the handler writes is what bounds the size. The
  // line also notes if OnResize has already run, which would mean the wrong order.
  panel->OnConstrainedResize = [&](QObject *s, int &minW, int &minH, int &maxW, int &maxH) {
    asked.push_back(std::string(s == panel ? "" : "(wrong sender) ") +
                    std::to_string(panel->width()) + "x" + std::to_string(panel->height()) +
                    " within " + std::to_string(minW) + "," + std::to_string(minH) + " " +
                    std::to_string(maxW) + "," + std::to_string(maxH) +
                    (resizes.empty() ? "" : " after OnResize"));
    maxW = 500; // at most 500 wide, and at least 200 high
    minH = 200;
  };
  RecordResizes();

  // Wider than the handler allows: only the bounded size reaches OnResize and the children.
  ResizeWindow(window.get(), 700, 150);
  ASSERT_TRUE(WaitFor([&] { return !resizes.empty(); }, 3000));
  Settle(100);
  const std::string max = std::to_string(QWIDGETSIZE_MAX);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "700x150 within 100,80 " + max + "," + max);
  // 700 is cut to the 500 the handler allows and 150 is raised to 200. A single entry shows that
  // the unbounded size did not reach OnResize.
  EXPECT_EQ(resizes, Log{"500x200"});
  EXPECT_EQ(panel->size(), QSize(500, 200));

  // Within the limits the size stays as the layout gave it.
  asked.clear();
  resizes.clear();
  ResizeWindow(window.get(), 450, 330);
  ASSERT_TRUE(WaitFor([&] { return !resizes.empty(); }, 3000));
  Settle(100);
  // 450 lies within 100 to 500 and 330 above 200, so nothing is corrected, and the handler is
  // asked exactly once.
  EXPECT_EQ(asked, Log{"450x330 within 100,80 " + max + "," + max});
  EXPECT_EQ(resizes, Log{"450x330"});

  // A hidden panel is bounded when its resize arrives, as it is shown.
  TOrvanePlayer loose(window.get());
  // The copy still logs the size of panel and marks the sender as wrong, but asked is not read
  // after this; what counts here are the limits it writes.
  loose.OnConstrainedResize = panel->OnConstrainedResize;
  loose.setGeometry(0, 0, 900, 100);
  // Qt holds back the resize event of a hidden widget until it is shown, so the bounds take effect
  // here: 900x100 becomes 500x200.
  loose.show();
  EXPECT_EQ(loose.size(), QSize(500, 200));
  EXPECT_EQ(loose.VideoWindow->geometry(), QRect(0, 0, 500, 200));
}

// Handlers that resize the panel themselves are not called again for it: no recursion.
TEST_F(PanelResize, ResizesInsideTheHandlersDoNotRecurse) {
  int constrainedCalls = 0;
  panel->OnConstrainedResize = [&](QObject *, int &, int &, int &maxW, int &) {
    ++constrainedCalls;
    panel->resize(panel->width() + 1, panel->height()); // would recurse without end
    maxW = 600;
  };
  int resizeCalls = 0;
  panel->OnResize = [&](QObject *) {
    ++resizeCalls;
    panel->resize(panel->width(), panel->width() * 9 / 16); // keeps 16:9
  };
  // The width of 800 is bounded to 600, then OnResize sets the height to 600 * 9 / 16, which is
  // 337 in integer arithmetic.
  ResizeWindow(window.get(), 800, 300);
  ASSERT_TRUE(WaitFor([&] { return resizeCalls > 0; }, 3000));
  Settle(150);
  EXPECT_EQ(panel->size(), QSize(600, 337));
  EXPECT_EQ(panel->VideoWindow->geometry(), QRect(0, 0, 600, 337));
  // Upper limits and not exact counts: the handlers may run again for a follow-up resize, but not
  // without end.
  EXPECT_LE(resizeCalls, 2);
  EXPECT_LE(constrainedCalls, 3);
}

// --- handlers that delete or hide the panel, or open a modal dialog ----------------------

enum class Event {
  Enter,
  // Uses the same OnEnter as Enter, but the focus comes by a click, so the panel can be gone while
  // its mouse press is still being handled.
  EnterByClick,
  Exit,
  ContextPopupOverVideo,
  ContextPopupOnPanel,
  Resize,
  ConstrainedResize,
  StartDrag,
  EndDrag,
  Click,
  DblClick,
  MouseDown,
  RightMouseDown,
  MouseUp,
  MouseMove
};
// Qt goes on using a widget after its resize event, inside the call that resized it: a
// resize handler deletes the panel with deleteLater.
enum class Does { Delete, DeleteLater, Hide, ModalDialog };

struct HandlerCase {
  const char *name;
  Event event;
  Does does;
};

void PrintTo(const HandlerCase &c, std::ostream *os) { *os << c.name; }

class HandlerActs : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(HandlerActs, TheProgramGoesOn) {
  const HandlerCase &c = GetParam();
  App();
  Watchdog watchdog(30, c.name);
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(QStringLiteral("handler acts"));
  auto *layout = new QVBoxLayout(window.get());
  auto *edit = new QLineEdit(window.get());
  layout->addWidget(edit);
  // The one event that needs the panel without its overlay, so that the click falls on the panel
  // itself.
  const bool designMode = c.event == Event::ContextPopupOnPanel;
  // Becomes null when the panel is destroyed, by whichever way; the checks at the end rely on it,
  // as a plain pointer would dangle.
  QPointer<TOrvanePlayer> player = new TOrvanePlayer(window.get(), designMode);
  layout->addWidget(player);
  auto *after = new QPushButton(QStringLiteral("after"), window.get());
  layout->addWidget(after);
  window->setGeometry(0, 0, 480, 400);
  ASSERT_TRUE(ShowAndActivate(window.get()));
  // Tab has to move the focus out of the panel for Exit and into it for Enter, so the starting
  // point differs.
  if (c.event == Event::Exit)
    player->setFocus();
  else
    edit->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() != nullptr; }, 2000));
  Settle(100);

  int ran = 0;
  int dialogs = 0;
  // Works on the test's locals and not on the panel's members, so it can finish after deleting the
  // panel. It counts the call before it acts, which makes ran usable even while the dialog is
  // still open.
  auto act = [&] {
    ++ran;
    switch (c.does) {
    case Does::Delete:
      delete player.data();
      break;
    case Does::DeleteLater:
      player->deleteLater();
      break;
    case Does::Hide:
      player->hide();
      break;
    case Does::ModalDialog: {
      QDialog dialog(window.get());
      dialog.setModal(true);
      // exec blocks in a nested loop, and this timer is what ends it after 200 ms. With the dialog
      // as its context, the timer cannot call into a dialog that is gone.
      QTimer::singleShot(200, &dialog, [&] {
        ++dialogs;
        dialog.reject();
      });
      dialog.exec();
      break;
    }
    }
  };
  auto notify = [&](QObject *) { act(); };
  auto mouse = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { act(); };
  switch (c.event) {
  case Event::Enter:
  case Event::EnterByClick: player->OnEnter = notify; break;
  case Event::Exit: player->OnExit = notify; break;
  case Event::ContextPopupOverVideo:
  case Event::ContextPopupOnPanel:
    player->OnContextPopup = [&](QObject *, QPoint, bool &handled) {
      act();
      // Written after act, which may have deleted the panel, so the reference must lead to storage
      // that outlives the panel. True also keeps a menu from opening.
      handled = true;
    };
    break;
  case Event::Resize: player->OnResize = notify; break;
  case Event::ConstrainedResize:
    player->OnConstrainedResize = [&](QObject *, int &, int &, int &, int &) { act(); };
    break;
  case Event::StartDrag:
    player->SetDragMode(Orvane::dmAutomatic);
    player->OnStartDrag = [&](QObject *, QDrag *&) { act(); };
    break;
  case Event::EndDrag:
    player->SetDragMode(Orvane::dmAutomatic);
    player->OnEndDrag = [&](QObject *, QObject *, int, int) { act(); };
    break;
  case Event::Click: player->OnClick = notify; break;
  case Event::DblClick: player->OnDblClick = notify; break;
  case Event::MouseDown:
  case Event::RightMouseDown: player->OnMouseDown = mouse; break;
  case Event::MouseUp: player->OnMouseUp = mouse; break;
  case Event::MouseMove:
    player->OnMouseMove = [&](QObject *, Qt::KeyboardModifiers, int, int) {
      // One pointer movement can raise several moves; acting on the first alone keeps the handler
      // from working on a panel that it has already deleted.
      if (ran == 0)
        act();
    };
    break;
  }

  const QPoint inside(120, 60);
  // The user action comes in a second switch, after the handler is in place, so that the event it
  // raises cannot be missed.
  switch (c.event) {
  case Event::Enter:
  case Event::Exit: Xdotool({"key", "Tab"}); break;
  case Event::ContextPopupOverVideo:
  case Event::ContextPopupOnPanel:
  case Event::RightMouseDown: PointerAt(player, inside, {"click", "3"}); break;
  case Event::Resize:
  case Event::ConstrainedResize: ResizeWindow(window.get(), 560, 460); break;
  case Event::StartDrag:
  case Event::EndDrag: DragWithMouse(player->mapToGlobal(inside), edit->mapToGlobal(QPoint(20, 10))); break;
  case Event::EnterByClick:
  case Event::Click:
  case Event::MouseDown:
  case Event::MouseUp: PointerAt(player, inside, {"click", "1"}); break;
  case Event::DblClick: PointerAt(player, inside, {"click", "--repeat", "2", "--delay", "80", "1"}); break;
  case Event::MouseMove: PointerAt(player, inside, {"mousemove_relative", "5", "5"}); break;
  }
  ASSERT_TRUE(WaitFor([&] { return ran > 0; }, 3000)) << "the event was not raised";
  // Gives a deferred delete the time to happen and a dialog, which closes after 200 ms, the time
  // to go before the checks.
  Settle(300);
  EXPECT_GE(ran, 1);
  switch (c.does) {
  case Does::Delete:
  case Does::DeleteLater: EXPECT_TRUE(player.isNull()); break;
  case Does::Hide: EXPECT_TRUE(player && player->isHidden()); break;
  case Does::ModalDialog: EXPECT_EQ(dialogs, 1); break;
  }

  // The window still takes the user's input.
  PointerAt(edit, QPoint(20, 10), {"click", "1", "type", "ok"});
  EXPECT_TRUE(WaitFor([&] { return edit->text().endsWith(QStringLiteral("ok")); }, 3000))
      << edit->text().toStdString();
  if (c.does == Does::ModalDialog && player) {
    // The handler answered Handled: the next request asks it again, and shows no menu.
    PopupWatch watch;
    PointerAt(player, inside, {"click", "3"});
    // The first run came from the tested event, so 2 means that the new request reached the
    // handler again. The handler opens its dialog once more, and the timer closes it.
    EXPECT_TRUE(WaitFor([&] { return ran >= 2; }, 3000));
    Settle(200);
    EXPECT_EQ(watch.shown, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, HandlerActs,
    ::testing::Values(
        HandlerCase{"EnterDeletes", Event::Enter, Does::Delete},
        HandlerCase{"EnterHides", Event::Enter, Does::Hide},
        HandlerCase{"EnterByClickDeletes", Event::EnterByClick, Does::Delete},
        HandlerCase{"ExitDeletes", Event::Exit, Does::Delete},
        HandlerCase{"ContextPopupOverVideoDeletes", Event::ContextPopupOverVideo, Does::Delete},
        HandlerCase{"ContextPopupOverVideoHides", Event::ContextPopupOverVideo, Does::Hide},
        HandlerCase{"ContextPopupOverVideoOpensADialog", Event::ContextPopupOverVideo,
                    Does::ModalDialog},
        HandlerCase{"ContextPopupOnPanelDeletes", Event::ContextPopupOnPanel, Does::Delete},
        HandlerCase{"ContextPopupOnPanelOpensADialog", Event::ContextPopupOnPanel,
                    Does::ModalDialog},
        HandlerCase{"ResizeDeletesLater", Event::Resize, Does::DeleteLater},
        HandlerCase{"ResizeHides", Event::Resize, Does::Hide},
        HandlerCase{"ConstrainedResizeDeletesLater", Event::ConstrainedResize, Does::DeleteLater},
        HandlerCase{"ConstrainedResizeHides", Event::ConstrainedResize, Does::Hide},
        HandlerCase{"StartDragDeletes", Event::StartDrag, Does::Delete},
        HandlerCase{"StartDragHides", Event::StartDrag, Does::Hide},
        HandlerCase{"EndDragDeletes", Event::EndDrag, Does::Delete},
        HandlerCase{"ClickDeletes", Event::Click, Does::Delete},
        HandlerCase{"DblClickDeletes", Event::DblClick, Does::Delete},
        HandlerCase{"MouseDownDeletes", Event::MouseDown, Does::Delete},
        HandlerCase{"RightMouseDownDeletesLater", Event::RightMouseDown, Does::DeleteLater},
        HandlerCase{"MouseUpDeletes", Event::MouseUp, Does::Delete},
        HandlerCase{"MouseMoveDeletes", Event::MouseMove, Does::Delete}),
    [](const ::testing::TestParamInfo<HandlerCase> &info) { return std::string(info.param.name); });

} // namespace
