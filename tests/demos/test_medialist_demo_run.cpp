// DemoOrvaneMediaListPlayer run as a user runs it: started without arguments in a working
// directory two levels below the folder that holds _testFiles/, on a private Xvfb, with the
// real libvlc and libvlc's own choice of video output. Its window is found with xdotool,
// clicked with xdotool, looked at through screenshots and closed the way a window manager
// closes it (WM_DELETE_WINDOW).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>

#include <cstdio>

namespace {

const QString MediaDir = QStringLiteral(ORVANE_TEST_MEDIA_DIR);
// Places inside the form (client coordinates), as its form file lays them out.
const QRect PlayerRect(8, 8, 413, 337);
const QPoint PlayButtonCentre(10 + 25, 407 + 14 + 12);

QString Xdotool(const QStringList &args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

int Colours(const QImage &img) {
  const QImage s = img.scaled(60, 40).convertToFormat(QImage::Format_RGB32);
  QSet<QRgb> seen;
  for (int r = 0; r < s.height(); ++r)
    for (int c = 0; c < s.width(); ++c)
      seen.insert(s.pixel(c, r) & 0xE0E0E0);
  return seen.size();
}

class MediaListDemoRun : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("_testFiles"));
    ASSERT_TRUE(QDir(root.path()).mkpath("out/demo"));
    for (const char *name : {"Maximize.mp4", "test.ts"})
      ASSERT_TRUE(QFile::link(MediaDir + "/" + name, root.path() + "/_testFiles/" + name));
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
  QImage Grab(const QRect &r) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(window, r.x(), r.y(), r.width(), r.height())
        .toImage();
  }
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

} // namespace

TEST_F(MediaListDemoRun, PlaysTheFirstPlayableItemOnPlayAndEndsOnClose) {
  demo.setWorkingDirectory(root.path() + "/out/demo");
  demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  demo.start(QStringLiteral(MEDIALIST_DEMO_PROGRAM), {});
  ASSERT_TRUE(demo.waitForStarted(5000));

  QElapsedTimer t;
  t.start();
  QString id;
  while (id.isEmpty() && t.elapsed() < 15000) {
    id = Xdotool({"search", "--onlyvisible", "--name", "^DemoOrvaneMediaListPlayer"}).section('\n', 0, 0);
    if (id.isEmpty())
      QThread::msleep(100);
  }
  ASSERT_FALSE(id.isEmpty()) << "no window appeared";
  window = id.toULong();
  const QString suffix = sizeof(void *) == 8 ? " Qt LINUX x64" : " Qt LINUX x32";
  EXPECT_EQ(Xdotool({"getwindowname", id}), "DemoOrvaneMediaListPlayer" + suffix);
  QThread::msleep(300);
  const QImage before = Grab(PlayerRect);

  // A real click on "Play": the video page cannot be reached here, the list passes over it
  // and plays Maximize.mp4, whose location becomes the caption.
  Xdotool({"mousemove", "--window", id, QString::number(PlayButtonCentre.x()),
           QString::number(PlayButtonCentre.y()), "click", "1"});
  const QString expected = "file://" + QDir(root.path()).canonicalPath() +
                           "/out/demo/../../_testFiles/Maximize.mp4";
  QString caption;
  t.restart();
  while (caption != expected && t.elapsed() < 15000) {
    QThread::msleep(100);
    caption = Xdotool({"getwindowname", id});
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
