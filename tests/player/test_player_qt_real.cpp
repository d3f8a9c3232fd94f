// The panel the Qt way, with the real libvlc of the distribution under Xvfb: signals and
// notifying properties during a real playback, settings made before the media player
// exists, and full screen as the screen shows it (the video over the whole Xvfb screen, the
// mouse over it, and back), toggled by a property, by Escape and by a real double click.
// Video output: xcb_x11 ("--gl=none --gles2=none"; Xvfb has no XVideo). Sound: libvlc's own
// choice, as a user's program has it (ALSA here, without a sound card: its output keeps the
// volume and reports it, where libvlc's dummy output ignores the volume).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QWidget>

#include <memory>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "PlayerTestSupport.h"
#include "support/LibvlcPlugins.h"
#include "support/ScreenSupport.h"
#include "support/Xdotool.h"

using namespace PlayerTest;
using namespace Orvane;

namespace {

class QtWayPlayer : public PanelFixture {
protected:
  void SetUp() override {
    KeepLibvlcPluginsLoaded();
    MakePanel(QRect(100, 100, 700, 420), QRect(30, 20, 640, 360));
    window->setWindowTitle(QStringLiteral("qt way player"));
    panel->SetStartOptions({"--gl=none", "--gles2=none"});
    ASSERT_TRUE(ShowWindow());
  }

  bool PlayUntil(int64_t ms) {
    panel->Play(MediaFile("test.ts"));
    return WaitFor([&] { return panel->Time() > ms; }, 10000);
  }
};

/// The test pattern's bars (yellow, cyan, magenta, green) on a good part of the picture.
bool ShowsTestPattern(const QImage &img) {
  for (QRgb c : {qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(0, 255, 0)})
    if (ColourShare(img, c) < 0.03)
      return false;
  return true;
}

QRect ScreenRect() { return QGuiApplication::primaryScreen()->geometry(); }

QImage Grab(const QRect &r) { return GrabWindowRect(0, r); }

template <typename T> std::vector<T> Values(const QSignalSpy &spy) {
  std::vector<T> out;
  for (const QList<QVariant> &args : spy)
    out.push_back(args.at(0).value<T>());
  return out;
}

TEST_F(QtWayPlayer, SignalsAndPropertiesFollowARealPlayback) {
  QSignalSpy time(panel, &TOrvanePlayer::mediaPlayerTimeChanged);
  QSignalSpy length(panel, &TOrvanePlayer::mediaPlayerLengthChanged);
  QSignalSpy state(panel, &TOrvanePlayer::stateChanged);
  QSignalSpy volume(panel, &TOrvanePlayer::volumeChanged);
  QSignalSpy libvlcVolume(panel, &TOrvanePlayer::mediaPlayerAudioVolumeChanged);
  bool offGui = false;
  QObject::connect(panel, &TOrvanePlayer::mediaPlayerTimeChanged, panel,
          [&] { offGui = offGui || QThread::currentThread() != qApp->thread(); });

  ASSERT_TRUE(PlayUntil(1000)) << panel->LastError;
  EXPECT_FALSE(offGui) << "a signal was emitted off the GUI thread";
  const std::vector<qint64> times = Values<qint64>(time);
  ASSERT_GE(times.size(), 2u);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_EQ(panel->Time(), times.back());
  EXPECT_EQ(panel->property("Time").toLongLong(), times.back());
  ASSERT_FALSE(length.isEmpty());
  // test.ts lasts some 12 s; libvlc's own answer is the length it reported.
  EXPECT_GT(Values<qint64>(length).back(), 11000);
  EXPECT_EQ(Values<qint64>(length).back(), Orvane::libvlc_media_player_get_length(panel->PlayerHandle));
  EXPECT_EQ(panel->Length(), Values<qint64>(length).back());
  EXPECT_GT(panel->Position(), 0.0f);
  const std::vector<libvlc_state_t> states = Values<libvlc_state_t>(state);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states.front(), libvlc_Opening);
  EXPECT_EQ(states.back(), libvlc_Playing);
  EXPECT_EQ(panel->State(), libvlc_Playing);

  // Set while playing: the property at once, libvlc's own report of the new level after.
  panel->SetVolume(40);
  EXPECT_EQ(Values<int>(volume), std::vector<int>{40});
  EXPECT_EQ(panel->Volume(), 40);
  EXPECT_EQ(Orvane::libvlc_audio_get_volume(panel->PlayerHandle), 40);
  ASSERT_TRUE(WaitFor([&] { return !libvlcVolume.isEmpty(); }, 3000))
      << "libvlc raised no volume event";
  EXPECT_NEAR(libvlcVolume.last().at(0).toFloat(), 0.4f, 0.001f);
  EXPECT_EQ(Values<int>(volume), std::vector<int>{40}) << "libvlc's report of the same level";

  panel->Pause();
  ASSERT_TRUE(WaitFor([&] { return panel->State() == libvlc_Paused; }, 3000));
  EXPECT_EQ(Values<libvlc_state_t>(state).back(), libvlc_Paused);
}

TEST_F(QtWayPlayer, SettingsMadeBeforeTheMediaPlayerExistsReachIt) {
  ASSERT_EQ(panel->PlayerHandle, nullptr);
  panel->SetVolume(30);
  panel->SetMuted(true);
  panel->SetPlaybackRate(2.0);
  ASSERT_TRUE(PlayUntil(300)) << panel->LastError;
  EXPECT_EQ(Orvane::libvlc_audio_get_volume(panel->PlayerHandle), 30);
  EXPECT_EQ(Orvane::libvlc_audio_get_mute(panel->PlayerHandle), 1);
  EXPECT_FLOAT_EQ(Orvane::libvlc_media_player_get_rate(panel->PlayerHandle), 2.0f);
  EXPECT_EQ(panel->Volume(), 30);
  EXPECT_TRUE(panel->Muted());
  EXPECT_EQ(panel->PlaybackRate(), 2.0);
  // Twice as fast: a second of playback takes about half a second.
  const int64_t from = panel->Time();
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(WaitFor([&] { return panel->Time() >= from + 2000; }, 5000));
  EXPECT_LT(t.elapsed(), 1700) << "2 s of media in " << t.elapsed() << " ms";
}

// --- full screen ---------------------------------------------------------------------

TEST_F(QtWayPlayer, FullScreenShowsTheVideoOverTheWholeScreenAndBack) {
  QSignalSpy changed(panel, &TOrvanePlayer::fullScreenChanged);
  std::vector<QPoint> downs;
  panel->OnMouseDown = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    downs.push_back(QPoint(x, y));
  };
  ASSERT_TRUE(PlayUntil(500)) << panel->LastError;
  const QRect inForm(panel->mapToGlobal(QPoint(0, 0)), panel->size());
  ASSERT_TRUE(WaitFor([&] { return ShowsTestPattern(Grab(inForm)); }, 3000));

  panel->SetFullScreen(true);
  EXPECT_TRUE(panel->FullScreen());
  EXPECT_EQ(Values<bool>(changed), std::vector<bool>{true});
  const QRect screen = ScreenRect();
  ASSERT_TRUE(WaitFor([&] { return panel->geometry() == screen; }, 3000)) << "not full screen";
  EXPECT_EQ(panel->VideoWindow->size(), screen.size());
  EXPECT_EQ(panel->MouseEventCtrl->size(), screen.size());
  // The 16:9 picture fills the screen's width; the bars reach from its left to its right
  // quarter, well outside where the form was.
  const QRect left(0, screen.height() / 3, screen.width() / 4, screen.height() / 3);
  const QRect right(screen.width() * 3 / 4, screen.height() / 3, screen.width() / 4,
                    screen.height() / 3);
  ASSERT_TRUE(WaitFor([&] {
    const QImage shot = Grab(screen);
    return ShowsTestPattern(shot) && ColourShare(Grab(left), qRgb(0, 0, 0)) < 0.5 &&
           ColourShare(Grab(right), qRgb(0, 0, 0)) < 0.5;
  }, 5000)) << "the video does not cover the screen";
  const int64_t before = panel->Time();
  ASSERT_TRUE(WaitFor([&] { return panel->Time() > before + 300; }, 3000)) << "stopped playing";

  // The mouse over the full-screen video reaches the player's events, in its coordinates.
  Xdotool({"mousemove", QString::number(900), QString::number(600), "click", "1"});
  ASSERT_TRUE(WaitFor([&] { return !downs.empty(); }, 3000)) << "no mouse event in full screen";
  EXPECT_EQ(downs.back(), QPoint(900, 600));

  panel->SetFullScreen(false);
  EXPECT_FALSE(panel->FullScreen());
  EXPECT_EQ(Values<bool>(changed), (std::vector<bool>{true, false}));
  EXPECT_FALSE(panel->isWindow());
  EXPECT_EQ(panel->parentWidget(), window.get());
  EXPECT_EQ(panel->geometry(), QRect(30, 20, 640, 360));
  ASSERT_TRUE(WaitFor([&] { return ShowsTestPattern(Grab(inForm)); }, 5000))
      << "no video in the panel after full screen";
  // Outside the form the screen is the empty root window again.
  EXPECT_FALSE(ShowsTestPattern(Grab(QRect(850, 600, 400, 400))));
  downs.clear();
  Xdotool({"mousemove", QString::number(inForm.x() + 100), QString::number(inForm.y() + 50),
           "click", "1"});
  ASSERT_TRUE(WaitFor([&] { return !downs.empty(); }, 3000));
  EXPECT_EQ(downs.back(), QPoint(100, 50));
}

TEST_F(QtWayPlayer, ADoubleClickTogglesFullScreenOnlyWhenAsked) {
  ASSERT_TRUE(PlayUntil(300)) << panel->LastError;
  int dblClicks = 0;
  QObject::connect(panel, &TOrvanePlayer::dblClick, panel, [&] { ++dblClicks; });
  const QPoint middle = panel->mapToGlobal(QPoint(320, 180));
  auto doubleClick = [&](QPoint at) {
    Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
             "--repeat", "2", "--delay", "80", "1"});
  };
  doubleClick(middle);
  ASSERT_TRUE(WaitFor([&] { return dblClicks == 1; }, 3000));
  Settle(300);
  EXPECT_FALSE(panel->FullScreen()) << "off by default";

  panel->SetFullScreenOnDblClick(true);
  doubleClick(middle);
  ASSERT_TRUE(WaitFor([&] { return panel->FullScreen(); }, 3000));
  ASSERT_TRUE(WaitFor([&] { return panel->geometry() == ScreenRect(); }, 3000));
  EXPECT_EQ(dblClicks, 2);
  doubleClick(QPoint(640, 512));
  ASSERT_TRUE(WaitFor([&] { return !panel->FullScreen(); }, 3000));
  EXPECT_EQ(panel->geometry(), QRect(30, 20, 640, 360));

  // Escape leaves full screen too.
  panel->SetFullScreen(true);
  ASSERT_TRUE(WaitFor([&] { return panel->geometry() == ScreenRect(); }, 3000));
  Xdotool({"key", "Escape"});
  ASSERT_TRUE(WaitFor([&] { return !panel->FullScreen(); }, 3000)) << "Escape did nothing";
}

} // namespace
