// DemoOrvanePlayerPauseAtStart run as a user runs it: started without arguments in a working
// directory two levels below the folder that holds _testFiles/test.ts, on a private Xvfb,
// with the real libvlc and libvlc's own choice of video output. Its window is found with
// xdotool, looked at through screenshots, clicked with xdotool and closed the way a window
// manager closes it (WM_DELETE_WINDOW).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include <cmath>
#include <limits>
#include <vector>

#include "support/ScreenSupport.h"
#include "support/DemoRun.h"

using namespace OrvaneTest;

namespace {

// The panel inside the form, and the video inside the panel: 640x360 fitted into 391x240.
const QRect PanelRect(12, 44, 391, 240);
const QRect VideoInPanel(0, 10, 391, 220);
const QPoint PlayButtonCentre(164 + 37, 300 + 12);
const QPoint EditCentre(12 + 195, 12 + 10);

/// Mean absolute difference per channel (0..255) of two images scaled to a small common size.
double Difference(const QImage &a, const QImage &b) {
  const QSize small(98, 55);
  const QImage x = a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
  const QImage y = b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int r = 0; r < small.height(); ++r)
    for (int c = 0; c < small.width(); ++c) {
      const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * small.width() * small.height());
}

/// Pixels that differ at all between two images of the same size.
int ChangedPixels(const QImage &a, const QImage &b) {
  if (a.size() != b.size())
    return std::numeric_limits<int>::max();
  int n = 0;
  for (int r = 0; r < a.height(); ++r)
    for (int c = 0; c < a.width(); ++c)
      n += a.pixel(c, r) != b.pixel(c, r);
  return n;
}

class PauseDemoRun : public DemoRun {
protected:
  void SetUp() override { PrepareRun({"test.ts"}); }

  QImage GrabPanel() {
    return GrabWindowRect(window, PanelRect).convertToFormat(QImage::Format_RGB32);
  }

  /// The opening pictures of test.ts as ffmpeg decodes them, scaled to the video's place.
  std::vector<QImage> ReferenceFrames(int count) {
    const QString dir = root.path() + "/ref";
    QDir().mkpath(dir);
    QProcess ff;
    ff.start("ffmpeg", {"-v", "error", "-nostdin", "-i", MediaDir() + "/test.ts", "-vf",
                        "scale=391:220", "-frames:v", QString::number(count), dir + "/%03d.png"});
    ff.waitForFinished(30000);
    std::vector<QImage> frames;
    for (int i = 1; i <= count; ++i)
      frames.emplace_back(QImage(QString("%1/%2.png").arg(dir).arg(i, 3, 10, QChar('0'))));
    return frames;
  }
};

} // namespace

TEST_F(PauseDemoRun, PlaysPausesAtTheOpeningResumesOnPlayAndEndsOnClose) {
  // The opening pictures of test.ts. libvlc's reported time runs ahead of the picture on
  // screen (the time passes 500 ms while about the third picture shows), so the pause is
  // looked for among the first 1.5 s. The video may fill the panel or keep its shape
  // (letterboxed), depending on the output libvlc picked; both are compared.
  const std::vector<QImage> refs = ReferenceFrames(38);
  for (const QImage &ref : refs)
    ASSERT_FALSE(ref.isNull());
  const auto bestMatch = [&refs](const QImage &picture) {
    std::pair<int, double> best(-1, 1e9);
    for (size_t i = 0; i < refs.size(); ++i) {
      const double d = std::min(Difference(picture, refs[i]),
                                Difference(picture.copy(VideoInPanel), refs[i]));
      if (d < best.second)
        best = {static_cast<int>(i), d};
    }
    return best;
  };

  ASSERT_TRUE(StartDemo(QStringLiteral(PAUSE_DEMO_PROGRAM)));

  // The window, found by its caption.
  const QString id = FindWindowByName("^DemoOrvanePlayerPauseAtStart");
  ASSERT_FALSE(id.isEmpty()) << "no window appeared";
  window = id.toULong();
  const QString suffix = sizeof(void *) == 8 ? " Qt LINUX x64" : " Qt LINUX x32";
  EXPECT_EQ(XdotoolOutput({"getwindowname", id}), "DemoOrvanePlayerPauseAtStart" + suffix);

  // It plays at once and pauses itself: the panel shows a picture that then stops moving.
  // libvlc shows the first picture a while before the clock runs, so the picture must be
  // seen moving first; still then means unchanged over two grabs 300 ms apart each.
  // On a loaded machine libvlc may also show its first picture unscaled, before the
  // window's size reached its video output, and keep it until the clock runs: a still
  // picture that is none of the opening pictures is that, and the wait goes on.
  QImage previous = GrabPanel();
  QImage paused;
  std::pair<int, double> match(-1, 1e9);
  bool moved = false;
  int stillRounds = 0;
  QElapsedTimer t;
  t.start();
  while (paused.isNull() && t.elapsed() < 15000) {
    QThread::msleep(moved ? 300 : 40);
    const QImage now = GrabPanel();
    const bool picture = MeanBrightness(now) >= 20 && MeanBrightness(previous) >= 20;
    const bool same = ChangedPixels(now, previous) == 0;
    moved = moved || (picture && !same);
    stillRounds = (moved && picture && same) ? stillRounds + 1 : 0;
    if (stillRounds == 2) {
      match = bestMatch(now);
      if (match.second < 8.0)
        paused = now;
      else
        std::printf("[ info ] a still picture %lld ms after the window showed is no opening "
                    "picture (mean difference %.2f); waiting on\n",
                    static_cast<long long>(t.elapsed()), match.second);
      if (qEnvironmentVariableIsSet("ORVANE_TEST_SHOTS"))
        now.save(qEnvironmentVariable("ORVANE_TEST_SHOTS") + "/demo_pause_paused.png");
    }
    previous = now;
  }
  ASSERT_FALSE(paused.isNull())
      << "the picture never stood still on an opening picture of test.ts";
  const double bestDiff = match.second;
  std::printf("[ info ] picture stood still %lld ms after the window showed; it matches frame "
              "%d (%d ms) with a mean difference of %.2f\n",
              static_cast<long long>(t.elapsed()), match.first, match.first * 40, bestDiff);
  // A black panel would be far off.
  QImage black(paused.size(), QImage::Format_RGB32);
  black.fill(Qt::black);
  EXPECT_GT(Difference(paused, black), 4 * bestDiff);

  // The time stays put.
  QThread::msleep(1000);
  EXPECT_EQ(ChangedPixels(GrabPanel(), paused), 0) << "the picture moved while paused";

  // The edit box holds the path: select it and copy it, as a user would.
  XdotoolOutput({"mousemove", "--window", id, QString::number(EditCentre.x()),
                 QString::number(EditCentre.y()), "click", "1"});
  XdotoolOutput({"key", "ctrl+a", "ctrl+c"});
  t.restart();
  QString copied;
  while (copied != "../../_testFiles/test.ts" && t.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    copied = QGuiApplication::clipboard()->text();
  }
  EXPECT_EQ(copied, "../../_testFiles/test.ts");
  EXPECT_EQ(ChangedPixels(GrabPanel(), paused), 0) << "the edit box resumed playback";

  // A real click on "Play" resumes; the picture moves on.
  XdotoolOutput({"mousemove", "--window", id, QString::number(PlayButtonCentre.x()),
                 QString::number(PlayButtonCentre.y()), "click", "1"});
  t.restart();
  bool resumed = false;
  while (!resumed && t.elapsed() < 5000) {
    QThread::msleep(100);
    resumed = ChangedPixels(GrabPanel(), paused) > 0;
  }
  ASSERT_TRUE(resumed) << "\"Play\" did not resume";
  const QImage a = GrabPanel();
  QThread::msleep(500);
  EXPECT_GT(ChangedPixels(GrabPanel(), a), 0) << "the picture stopped again after resuming";

  // Closing the window stops playback and ends the program.
  t.restart();
  CloseLikeTheWindowManager();
  ASSERT_TRUE(demo.waitForFinished(10000)) << "the program did not end";
  const qint64 closeTook = t.elapsed();
  std::printf("[ info ] the program ended %lld ms after the close request\n",
              static_cast<long long>(closeTook));
  EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(demo.exitCode(), 0);
  // Stop waits at most about 1050 ms; releasing the player and instance adds a little.
  EXPECT_LT(closeTook, 2500);
}

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
