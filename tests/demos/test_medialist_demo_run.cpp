// DemoOrvaneMediaListPlayer run as a user runs it: started without arguments in a working
// directory two levels below the folder that holds _testFiles/, on a private Xvfb, with the
// real libvlc and libvlc's own choice of video output. Its window is found with xdotool,
// clicked with xdotool, looked at through screenshots and closed the way a window manager
// closes it (WM_DELETE_WINDOW).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include <cstdio>

#include "support/ScreenSupport.h"
#include "support/DemoRun.h"

using namespace OrvaneTest;

namespace {

// Places inside the form (client coordinates), as its form file lays them out.
const QRect PlayerRect(8, 8, 413, 337);
const QPoint PlayButtonCentre(10 + 25, 407 + 14 + 12);

class MediaListDemoRun : public DemoRun {
protected:
  void SetUp() override { PrepareRun({"Maximize.mp4", "test.ts"}); }
  QImage Grab(const QRect &r) { return GrabWindowRect(window, r); }
};

} // namespace

TEST_F(MediaListDemoRun, PlaysTheFirstPlayableItemOnPlayAndEndsOnClose) {
  ASSERT_TRUE(StartDemo(QStringLiteral(MEDIALIST_DEMO_PROGRAM)));

  const QString id = FindWindowByName("^DemoOrvaneMediaListPlayer");
  ASSERT_FALSE(id.isEmpty()) << "no window appeared";
  window = id.toULong();
  const QString suffix = sizeof(void *) == 8 ? " Qt LINUX x64" : " Qt LINUX x32";
  EXPECT_EQ(XdotoolOutput({"getwindowname", id}), "DemoOrvaneMediaListPlayer" + suffix);
  QThread::msleep(300);
  const QImage before = Grab(PlayerRect);

  // A real click on "Play": the video page cannot be reached here, the list passes over it
  // and plays Maximize.mp4, whose location becomes the caption.
  XdotoolOutput({"mousemove", "--window", id, QString::number(PlayButtonCentre.x()),
                 QString::number(PlayButtonCentre.y()), "click", "1"});
  const QString expected = "file://" + QDir(root.path()).canonicalPath() +
                           "/out/demo/../../_testFiles/Maximize.mp4";
  QString caption;
  QElapsedTimer t;
  t.start();
  while (caption != expected && t.elapsed() < 15000) {
    QThread::msleep(100);
    caption = XdotoolOutput({"getwindowname", id});
  }
  EXPECT_EQ(caption, expected);

  // The panel shows the moving test pattern.
  QImage playing;
  t.restart();
  while (t.elapsed() < 10000) {
    QThread::msleep(200);
    playing = Grab(PlayerRect);
    if (Colours(playing) > 12)
      break;
  }
  if (qEnvironmentVariableIsSet("ORVANE_TEST_SHOTS"))
    Grab(QRect(0, 0, 767, 460)).save(qEnvironmentVariable("ORVANE_TEST_SHOTS") +
                                     "/demo_medialist_run.png");
  EXPECT_GT(Colours(playing), 12) << "the panel shows no picture";
  EXPECT_LE(Colours(before), 4) << "the panel was not black before Play";
  QThread::msleep(400);
  EXPECT_NE(Grab(PlayerRect), playing) << "the picture does not move";

  // Closing the window ends the program: the list goes first, then the player.
  t.restart();
  CloseLikeTheWindowManager();
  ASSERT_TRUE(demo.waitForFinished(10000)) << "the program did not end";
  std::printf("[ info ] the program ended %lld ms after the close request\n",
              static_cast<long long>(t.elapsed()));
  EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(demo.exitCode(), 0);
  EXPECT_LT(t.elapsed(), 4000);
}

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
