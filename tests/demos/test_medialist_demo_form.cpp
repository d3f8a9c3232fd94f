// The media-list player demo's form in the test program, with the real libvlc under Xvfb,
// driven by real clicks and drags (xdotool) and looked at from inside: the rows, the log,
// the selection, the caption, the seek bar and the time label, and a screenshot. Run again
// without any libvlc, and against the libvlc 1.0.6 fake. No run raises a missing-function
// report.
// Video output: libvlc's own choice for an embedded player (the form sets no option); the
// test prints which output module libvlc loaded. Sound: libvlc's choice (no sound card).
#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"
#include "MainFormUnit.h"
#include "medialist/MediaListTestSupport.h"
#include "support/ScreenSupport.h"
#include "support/Xdotool.h"

using namespace MediaListTest;
using namespace OrvaneTest;
using Orvane::FormatPlayTime;

// Readable rectangles in failure messages.
void PrintTo(const QRect &r, std::ostream *os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

QString Caption() {
  return QStringLiteral("DemoOrvaneMediaListPlayer Qt LINUX x") +
         QString::number(static_cast<int>(sizeof(void *) * 8));
}

QPoint Global(QWidget *w, QPoint p) { return w->mapToGlobal(p); }

std::vector<std::string> reports;
void RecordReport(const std::string &text) { reports.push_back(text); }

void MoveTo(QPoint g, const QStringList &then = {}) {
  Xdotool(QStringList{"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())} + then);
}

// A real click in the middle of a widget (away first, so that a move always happens).
void Click(QWidget *w) {
  MoveTo(QPoint(1250, 1000));
  MoveTo(Global(w, w->rect().center()), {"click", "1"});
  Settle(100);
}

// The slider's handle and the point of a value on its groove, in global coordinates.
QRect HandleRect(QSlider *s) {
  QStyleOptionSlider opt;
  opt.initFrom(s);
  opt.orientation = s->orientation();
  opt.minimum = s->minimum();
  opt.maximum = s->maximum();
  opt.sliderPosition = s->sliderPosition();
  opt.sliderValue = s->value();
  opt.tickPosition = s->tickPosition();
  opt.tickInterval = s->tickInterval();
  opt.subControls = QStyle::SC_All;
  const QRect r = s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
  return QRect(s->mapToGlobal(r.topLeft()), r.size());
}

// Drags the handle so that its centre moves by the distance of (value - current value).
void DragSliderTo(QSlider *s, int value) {
  const QRect handle = HandleRect(s);
  const int span = s->width() - handle.width();
  const int from = QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), s->value(), span);
  const int to = QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), value, span);
  const QPoint start = handle.center();
  MoveTo(QPoint(1250, 1000));
  MoveTo(start, {"mousedown", "1"});
  for (int i = 1; i <= 5; ++i)
    MoveTo(QPoint(start.x() + (to - from) * i / 5, start.y()));
  Xdotool({"mouseup", "1"});
  Settle(300);
}

// "hh:mm:ss.ms" back to milliseconds.
int64_t ParseTime(const QString &text) {
  const QStringList hms = text.section('.', 0, 0).split(':');
  if (hms.size() != 3)
    return -1;
  return ((hms[0].toLongLong() * 60 + hms[1].toLongLong()) * 60 + hms[2].toLongLong()) * 1000 +
         text.section('.', 1, 1).toLongLong();
}

// The video output module that libvlc loaded into this process.
QString LoadedVideoOutput() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly))
    return QStringLiteral("?");
  QStringList found;
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const int at = line.indexOf("/video_output/");
    if (at >= 0) {
      const QString name = QString::fromUtf8(line.mid(at + 14));
      if (!found.contains(name))
        found << name;
    }
  }
  return found.join(' ');
}

class MediaListDemoForm : public ::testing::Test {
protected:
  void SetUp() override {
    // The form opens ../../_testFiles/...: its working directory is two levels below the
    // folder that holds the test media.
    const QString dir = QStringLiteral(ORVANE_TEST_MEDIA_DIR "/../out/demo_medialist_form");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(QDir::setCurrent(dir));
    // A report would show a modal box; recorded instead, and none may come.
    previousSink = Orvane::GetReportSink();
    Orvane::SetReportSink(RecordReport);
    reports.clear();
    KeepLibvlcPluginsLoaded();
    form = std::make_unique<TMainForm>();
  }
  void TearDown() override {
    form.reset();
    EXPECT_TRUE(reports.empty()) << reports.front();
    Orvane::SetReportSink(previousSink);
  }

  QStringList LogLines() const { return form->EventsMemo->toPlainText().split('\n'); }
  bool LogHas(const QString &line) const { return LogLines().contains(line); }
  QString Row(int i) const { return form->PlayListBox->item(i)->text(); }
  libvlc_state_t State() const { return form->Player->GetState(); }
  bool WaitState(libvlc_state_t s, int ms) { return WaitFor([&] { return State() == s; }, ms); }
  int64_t PlayerTime() const {
    return Orvane::libvlc_media_player_get_time(form->Player->PlayerHandle);
  }
  QImage GrabPlayer() const { return GrabOnScreen(form->Player); }

  std::unique_ptr<TMainForm> form;
  Orvane::TReportSink previousSink = nullptr;
};

} // namespace

TEST_F(MediaListDemoForm, StartsWithItsCaptionFiveRowsAndTheFormsLayout) {
  EXPECT_EQ(form->windowTitle(), Caption());
  ASSERT_EQ(form->PlayListBox->count(), 5);
  EXPECT_EQ(Row(0), QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ"));
  EXPECT_TRUE(Row(1).startsWith("file:///") && Row(1).endsWith("/../../_testFiles/Maximize.mp4"))
      << Row(1).toStdString();
  EXPECT_TRUE(Row(2).startsWith("file:///") && Row(2).endsWith("/../../_testFiles/test.ts"))
      << Row(2).toStdString();
  EXPECT_TRUE(Row(3).endsWith(".pls")) << Row(3).toStdString();
  EXPECT_TRUE(Row(4).endsWith(".asx")) << Row(4).toStdString();
  for (int i = 0; i < 5; ++i) {
    auto *item = reinterpret_cast<libvlc_media_t *>(
        form->PlayListBox->item(i)->data(Qt::UserRole).value<quintptr>());
    EXPECT_EQ(form->OrvaneMediaList1->IndexOf(item), i) << "each row holds its item";
  }
  EXPECT_EQ(form->PauseBtn->text(), QStringLiteral("Pause"));
  EXPECT_TRUE(static_cast<bool>(form->InfoTrackBarOnChange)) << "the seek bar is on until Play";
  EXPECT_EQ(form->InfoTrackBar->maximum(), 100);
  EXPECT_EQ(form->InfoTrackBar->value(), 0);
  EXPECT_EQ(form->InfoTrackBar->pageStep(), 10);
  EXPECT_EQ(form->InfoTrackBar->tickInterval(), 5);
  EXPECT_EQ(form->TimePanel->text(), QString());
  EXPECT_EQ(form->Player->MouseEventsHandler(), Orvane::mehComponent);
  EXPECT_TRUE(form->Player->VideoOnTop());
  EXPECT_TRUE(form->Player->UseOverlay());

  // Bounds of every object at the form's size and after a resize (the aligned ones follow).
  form->show();
  ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }, 3000));
  struct Bounds {
    QWidget *w;
    QRect at767x460, at900x600;
  };
  const Bounds table[] = {
      {form->BottomPanel, {0, 407, 767, 53}, {0, 547, 900, 53}},
      {form->PlayBtn, {10, 14, 50, 25}, {10, 14, 50, 25}},
      {form->PauseBtn, {88, 14, 50, 25}, {88, 14, 50, 25}},
      {form->PrevBtn, {168, 14, 50, 25}, {168, 14, 50, 25}},
      {form->NextBtn, {226, 14, 50, 25}, {226, 14, 50, 25}},
      {form->StopBtn, {288, 14, 50, 25}, {288, 14, 50, 25}},
      {form->ClearBtn, {408, 14, 75, 25}, {408, 14, 75, 25}},
      {form->PlayModeDefaultBtn, {496, 14, 75, 25}, {496, 14, 75, 25}},
      {form->PlayModeLoopBtn, {584, 14, 75, 25}, {584, 14, 75, 25}},
      {form->PlayModeRepeatBtn, {672, 14, 75, 25}, {672, 14, 75, 25}},
      {form->RightPanel, {429, 0, 338, 407}, {562, 0, 338, 547}},
      {form->PlayListBox, {8, 8, 322, 207}, {8, 8, 322, 207}},
      {form->EventsMemo, {8, 223, 322, 176}, {8, 223, 322, 316}},
      {form->LeftPanel, {0, 0, 429, 407}, {0, 0, 562, 547}},
      {form->Player, {8, 8, 413, 337}, {8, 8, 546, 477}},
      {form->InfoPanel, {8, 353, 413, 46}, {8, 493, 546, 46}},
      {form->TimePanel, {1, 1, 411, 22}, {1, 1, 544, 22}},
      {form->InfoTrackBar, {1, 23, 411, 22}, {1, 23, 544, 22}},
  };
  EXPECT_EQ(form->size(), QSize(767, 460));
  for (const Bounds &b : table)
    EXPECT_EQ(b.w->geometry(), b.at767x460) << b.w->objectName().toStdString();
  form->resize(900, 600);
  ASSERT_TRUE(WaitFor([&] { return form->width() == 900; }, 3000));
  Settle(100);
  for (const Bounds &b : table)
    EXPECT_EQ(b.w->geometry(), b.at900x600) << b.w->objectName().toStdString() << " at 900x600";
}

TEST_F(MediaListDemoForm, TheTimeLabelIsOneEventBehindTheBar) {
  form->PlayerMediaPlayerLengthChanged(form->Player, 120000);
  form->PlayerMediaPlayerTimeChanged(form->Player, 61000);
  form->PlayerMediaPlayerTimeChanged(form->Player, 61250);
  EXPECT_EQ(form->TimePanel->text(), QStringLiteral("00:01:01.000/00:02:00.000"));
  EXPECT_EQ(form->InfoTrackBar->value(), 61250);
  EXPECT_EQ(form->InfoTrackBar->maximum(), 120000);
  // Without a row selected a click on the list plays nothing.
  form->PlayListBox->setCurrentRow(-1);
  form->PlayListBoxClick(form->PlayListBox);
  EXPECT_EQ(form->Player->GetState(), libvlc_NothingSpecial);
  // The end of a medium empties the label and moves the bar to 0.
  form->PlayerMediaPlayerEndReached(form->Player);
  EXPECT_EQ(form->TimePanel->text(), QString());
  EXPECT_EQ(form->InfoTrackBar->value(), 0);
}

TEST_F(MediaListDemoForm, ALiveSessionWithRealClicks) {
  form->show();
  ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }, 3000));
  Settle(300);
  const QString maximize = Row(1), testTs = Row(2);

  // "Play": the video page cannot be reached (no internet), the list passes over it and
  // plays the first item that can be played.
  Click(form->PlayBtn);
  ASSERT_TRUE(WaitFor([&] { return form->windowTitle() == maximize; }, 10000))
      << form->windowTitle().toStdString();
  ASSERT_TRUE(WaitState(libvlc_Playing, 5000));
  ASSERT_TRUE(WaitFor([&] { return LogHas("Play " + maximize); }, 3000));
  EXPECT_TRUE(LogHas(QStringLiteral("Play https://www.youtube.com/watch?v=aqz-KE-bpKQ")));
  EXPECT_EQ(form->PlayListBox->currentRow(), 1);
  EXPECT_FALSE(static_cast<bool>(form->InfoTrackBarOnChange)) << "Play switches the seek bar off";

  // The time label follows the bar one event behind; the bar has the length.
  ASSERT_TRUE(WaitFor([&] { return form->InfoTrackBar->value() > 1000; }, 5000));
  EXPECT_NEAR(form->InfoTrackBar->maximum(), 12000, 200);
  EXPECT_TRUE(form->TimePanel->text().endsWith("/" + QString::fromStdString(FormatPlayTime(
                                                         "hh:mm:ss.ms", form->InfoTrackBar->maximum()))))
      << form->TimePanel->text().toStdString();

  // A screenshot while it plays: the test pattern inside the panel.
  const QImage shot = GrabPlayer();
  const QImage window = GrabOnScreen(form.get());
  window.save(QStringLiteral(ORVANE_TEST_MEDIA_DIR "/../demo_medialist_playing.png"));
  std::printf("[ info ] video output: %s\n", LoadedVideoOutput().toUtf8().constData());
  EXPECT_GT(MeanBrightness(shot), 30.0);
  EXPECT_GT(Colours(shot), 12) << "saved as demo_medialist_playing.png in the build folder";

  // Moving the bar before any "Pause" does not seek.
  DragSliderTo(form->InfoTrackBar, 10000);
  Settle(300);
  EXPECT_LT(PlayerTime(), 8000) << "the bar is off after Play";

  // A click over the video reaches the form with the player's coordinates.
  MoveTo(Global(form->Player, QPoint(100, 80)), {"click", "1"});
  ASSERT_TRUE(WaitFor([&] { return LogHas(QStringLiteral("Player MouseDown at 100,80")); }, 3000))
      << form->EventsMemo->toPlainText().toStdString();

  // "Next" and "Prev" move, the selected row follows and the log says so.
  Click(form->NextBtn);
  ASSERT_TRUE(WaitFor([&] { return form->windowTitle() == testTs; }, 5000));
  ASSERT_TRUE(WaitFor([&] { return form->PlayListBox->currentRow() == 2; }, 3000));
  EXPECT_TRUE(LogHas("Play " + testTs));
  Click(form->PrevBtn);
  ASSERT_TRUE(WaitFor([&] { return form->windowTitle() == maximize; }, 5000));
  ASSERT_TRUE(WaitFor([&] { return form->PlayListBox->currentRow() == 1; }, 3000));
  EXPECT_EQ(LogLines().filter("Play " + maximize).size(), 2);

  // A click on a row plays that item.
  QListWidgetItem *row2 = form->PlayListBox->item(2);
  const QRect r = form->PlayListBox->visualItemRect(row2);
  MoveTo(QPoint(1250, 1000));
  MoveTo(form->PlayListBox->viewport()->mapToGlobal(r.center()), {"click", "1"});
  ASSERT_TRUE(WaitFor([&] { return form->windowTitle() == testTs; }, 5000));
  ASSERT_TRUE(WaitState(libvlc_Playing, 5000));
  EXPECT_EQ(form->PlayListBox->currentRow(), 2);

  // The keys move the selection too, and the row reached plays (the list has the focus
  // since the click): Up to Maximize.mp4, Down back to test.ts.
  ASSERT_TRUE(form->PlayListBox->hasFocus());
  Xdotool({"key", "Up"});
  ASSERT_TRUE(WaitFor([&] { return form->windowTitle() == maximize; }, 5000))
      << form->windowTitle().toStdString();
  EXPECT_EQ(form->PlayListBox->currentRow(), 1);
  Xdotool({"key", "Down"});
  ASSERT_TRUE(WaitFor([&] { return form->windowTitle() == testTs; }, 5000))
      << form->windowTitle().toStdString();
  ASSERT_TRUE(WaitState(libvlc_Playing, 5000));
  EXPECT_EQ(form->PlayListBox->currentRow(), 2);
  // A row that the program selects plays nothing.
  form->PlayListBox->setCurrentRow(1);
  Settle(500);
  EXPECT_EQ(form->windowTitle(), testTs);
  form->PlayListBox->setCurrentRow(2);

  // "Pause" pauses, reads "Resume" and switches the bar on.
  ASSERT_TRUE(WaitFor([&] { return PlayerTime() > 500; }, 5000));
  Click(form->PauseBtn);
  ASSERT_TRUE(WaitState(libvlc_Paused, 3000));
  EXPECT_EQ(form->PauseBtn->text(), QStringLiteral("Resume"));
  EXPECT_TRUE(static_cast<bool>(form->InfoTrackBarOnChange));

  // Dragging the bar while paused seeks; the seek reports its time at once, so the label
  // shows the new time.
  const int max = form->InfoTrackBar->maximum();
  DragSliderTo(form->InfoTrackBar, max * 6 / 10);
  const int dropped = form->InfoTrackBar->value();
  EXPECT_NEAR(dropped, max * 6 / 10, max / 20);
  ASSERT_TRUE(WaitFor([&] { return std::abs(PlayerTime() - dropped) < 1000; }, 3000))
      << "player at " << PlayerTime() << " ms, bar at " << dropped;
  EXPECT_NEAR(ParseTime(form->TimePanel->text().section('/', 0, 0)), dropped, 1000)
      << form->TimePanel->text().toStdString();

  // At the end of a medium the label empties and the bar goes back to 0: seek close to the
  // end while paused, then play on.
  QString labelAtEnd = QStringLiteral("(not reached)");
  int barAtEnd = -1;
  const auto endReached = form->Player->OnMediaPlayerEndReached;
  form->Player->OnMediaPlayerEndReached = [&](QObject *Sender) {
    endReached(Sender);
    labelAtEnd = form->TimePanel->text();
    barAtEnd = form->InfoTrackBar->value();
  };
  DragSliderTo(form->InfoTrackBar, max - 1500);
  Click(form->PlayBtn);
  EXPECT_EQ(form->PauseBtn->text(), QStringLiteral("Pause"));
  ASSERT_TRUE(WaitFor([&] { return barAtEnd >= 0; }, 8000)) << "no end reached";
  EXPECT_EQ(labelAtEnd, QString());
  EXPECT_EQ(barAtEnd, 0);

  // "Stop" returns within about 1.05 s (the click's handler, timed from the button's
  // release to the return of its click handler). The items after test.ts cannot be
  // reached: the list has ended; a click on Maximize.mp4's row plays again.
  QListWidgetItem *row1 = form->PlayListBox->item(1);
  MoveTo(QPoint(1250, 1000));
  MoveTo(form->PlayListBox->viewport()->mapToGlobal(form->PlayListBox->visualItemRect(row1).center()),
         {"click", "1"});
  ASSERT_TRUE(WaitState(libvlc_Playing, 8000));
  ASSERT_TRUE(WaitFor([&] { return PlayerTime() > 300; }, 5000));
  QElapsedTimer handler;
  qint64 stopTook = -1;
  auto released = QObject::connect(form->StopBtn, &QPushButton::released, [&] { handler.start(); });
  auto clicked =
      QObject::connect(form->StopBtn, &QPushButton::clicked, [&] { stopTook = handler.elapsed(); });
  Click(form->StopBtn);
  ASSERT_TRUE(WaitFor([&] { return stopTook >= 0; }, 3000));
  QObject::disconnect(released);
  QObject::disconnect(clicked);
  std::printf("[ info ] Stop took %lld ms; player state afterwards %d\n",
              static_cast<long long>(stopTook), static_cast<int>(State()));
  EXPECT_LE(stopTook, 1300);
  EXPECT_NE(State(), libvlc_Playing);

  // "Clear" empties the box one row at a time, through the list's delete events.
  std::vector<std::pair<int, int>> removed;
  QObject::connect(form->PlayListBox->model(), &QAbstractItemModel::rowsRemoved,
                   [&](const QModelIndex &, int first, int last) { removed.emplace_back(first, last); });
  Click(form->ClearBtn);
  ASSERT_TRUE(WaitFor([&] { return form->PlayListBox->count() == 0; }, 3000));
  EXPECT_EQ(removed, (std::vector<std::pair<int, int>>(5, {0, 0})));
  EXPECT_EQ(form->OrvaneMediaList1->Count(), 0);
}

TEST_F(MediaListDemoForm, WithoutLibvlcTheListStaysEmpty) {
  if (Orvane::LibVlcHandle)
    GTEST_SKIP() << "libvlc is loaded; run with ORVANE_LIBVLC_DIR pointing to an empty folder";
  EXPECT_EQ(form->PlayListBox->count(), 0);
  form->show();
  ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }, 3000));
  Click(form->PlayBtn);
  Click(form->NextBtn);
  Settle(200);
  EXPECT_EQ(form->windowTitle(), Caption());
  EXPECT_EQ(form->EventsMemo->toPlainText(), QString());
}

TEST_F(MediaListDemoForm, OnLibvlc10TheListFillsAndPlays) {
  if (!Orvane::LibVlcHandle || Orvane::LibVlcVersion >= Orvane::LIBVLC_V1_1_0)
    GTEST_SKIP() << "run with ORVANE_LIBVLC_DIR pointing to the libvlc 1.0.6 fake";
  ASSERT_EQ(form->PlayListBox->count(), 5);
  EXPECT_EQ(FakeApi::Calls("libvlc_media_new").size(), 5u);
  form->show();
  ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }, 3000));
  auto playing = [&] {
    return reinterpret_cast<quintptr>(FakeApi::fake_player_media(form->Player->PlayerHandle));
  };
  auto rowItem = [&](int i) {
    return form->PlayListBox->item(i)->data(Qt::UserRole).value<quintptr>();
  };
  form->PlayBtn->click();
  EXPECT_EQ(State(), libvlc_Playing);
  EXPECT_EQ(playing(), rowItem(0));
  form->NextBtn->click();
  EXPECT_EQ(playing(), rowItem(1));
  form->PlayListBox->setCurrentRow(2);
  form->PlayListBoxClick(form->PlayListBox);
  EXPECT_EQ(playing(), rowItem(2));
  form->StopBtn->click();
  form->ClearBtn->click();
  EXPECT_EQ(form->PlayListBox->count(), 0);
}
