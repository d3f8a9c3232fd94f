// The player panel with the real libvlc of the distribution under Xvfb: video inside the
// panel, its events on the GUI thread, the controls on a real playback.
// Video output: xcb_x11 (start options "--gl=none --gles2=none"; Xvfb has no XVideo), checked
// from libvlc's own log; sound: "--aout=dummy" (AudioOutput aoDummy).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "PlayerTestSupport.h"
#include "support/ScreenSupport.h"

using namespace PlayerTest;
using namespace Orvane;

namespace {

// The video display modules that libvlc reports choosing ("using vout display module ...").
std::mutex voutLock;
std::vector<std::string> voutModules;

// libvlc's log through the wrapper (a libvlc_log_set of the test's own would take the log
// away from the player's error texts).
void OnLog(int, const std::string &, const std::string &message) {
  const char *text = message.c_str();
  const char *prefix = "using vout display module \"";
  if (const char *p = std::strstr(text, prefix)) {
    std::string name = p + std::strlen(prefix);
    name = name.substr(0, name.find('"'));
    std::lock_guard<std::mutex> guard(voutLock);
    voutModules.push_back(name);
  }
}

std::vector<std::string> VoutModules() {
  std::lock_guard<std::mutex> guard(voutLock);
  return voutModules;
}

class RealPlayer : public PanelFixture {
protected:
  void SetUp() override {
    MakePanel(QRect(0, 0, 700, 420), QRect(0, 0, 640, 360));
    panel->SetStartOptions({"--gl=none", "--gles2=none"});
    panel->SetAudioOutput(aoDummy);
    ASSERT_TRUE(ShowWindow());
    libvlc_instance_t *instance = panel->GetInstanceWrapper()->GetInstanceHandle();
    ASSERT_NE(instance, nullptr) << Orvane::LibVlcLastError;
    panel->GetInstanceWrapper()->SetLogHandler(OnLog);
  }

  bool WaitState(libvlc_state_t s, int ms) {
    return WaitFor([&] { return panel->GetState() == s; }, ms);
  }

  /// The video window as the X server shows it (libvlc's own window included).
  QImage Screenshot() {
    return QGuiApplication::primaryScreen()->grabWindow(panel->VideoWindow->winId()).toImage();
  }
};

/// The test pattern's bars: yellow, cyan, magenta, green, each on a good part of the picture.
void ExpectTestPattern(const QImage &img) {
  ASSERT_FALSE(img.isNull());
  for (QRgb c : {qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(0, 255, 0)})
    EXPECT_GT(ColourShare(img, c), 0.03) << "colour " << std::hex << c << " missing";
  EXPECT_LT(ColourShare(img, qRgb(0, 0, 0)), 0.5) << "mostly black: no video in the panel";
}

TEST_F(RealPlayer, PlaysTheVideoInsideThePanelAndFollowsItsSize) {
  std::atomic<int64_t> lastTime{0};
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t t) { lastTime = t; };
  panel->Play(MediaFile("test.ts"));
  ASSERT_TRUE(WaitFor([&] { return lastTime > 1000; }, 10000)) << "no playback";
  EXPECT_EQ(panel->VideoWindow->geometry(), QRect(0, 0, 640, 360));
  const QImage shot = Screenshot();
  EXPECT_EQ(shot.size(), QSize(640, 360));
  ExpectTestPattern(shot);

  panel->resize(500, 300);
  EXPECT_EQ(panel->VideoWindow->geometry(), QRect(0, 0, 500, 300));
  const int64_t resizedAt = lastTime;
  ASSERT_TRUE(WaitFor([&] { return lastTime > resizedAt + 600; }, 5000));
  const QImage smaller = Screenshot();
  EXPECT_EQ(smaller.size(), QSize(500, 300));
  ExpectTestPattern(smaller);

  const std::vector<std::string> vouts = VoutModules();
  ASSERT_FALSE(vouts.empty());
  EXPECT_EQ(vouts.back(), "xcb_x11");
  std::printf("video output: %s\n", vouts.back().c_str());
  RecordProperty("video_output", vouts.back());

  // Destroying the playing panel (TearDown) detaches, stops and releases cleanly.
  ASSERT_TRUE(panel->IsPlaying());
}

TEST_F(RealPlayer, EventsOfOnePlaybackArriveOnTheGuiThreadInLibvlcsOrder) {
  const std::vector<int> watched = {libvlc_MediaPlayerOpening, libvlc_MediaPlayerPlaying,
                                    libvlc_MediaPlayerLengthChanged, libvlc_MediaPlayerTimeChanged,
                                    libvlc_MediaPlayerEndReached};
  std::mutex rawLock;
  std::vector<int> raw;       // as the raw hook saw them, in order
  std::atomic<int> rawOffGui{0}; // raw calls for watched types on other threads
  const std::thread::id gui = std::this_thread::get_id();
  panel->OnMediaPlayerEvent = [&](libvlc_event_t_ptr e, void *) {
    for (int t : watched)
      if (e->type == t) {
        std::lock_guard<std::mutex> guard(rawLock);
        raw.push_back(e->type);
        if (std::this_thread::get_id() != gui)
          ++rawOffGui;
      }
  };
  std::vector<int> delivered;
  std::vector<int64_t> times;
  bool hookFirst = true;
  auto onGui = [&](int type) {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    std::lock_guard<std::mutex> guard(rawLock);
    // The raw hook has seen at least as many events of the watched types.
    hookFirst = hookFirst && raw.size() > delivered.size();
    delivered.push_back(type);
  };
  panel->OnMediaPlayerOpening = [&](QObject *) { onGui(libvlc_MediaPlayerOpening); };
  panel->OnMediaPlayerPlaying = [&](QObject *) { onGui(libvlc_MediaPlayerPlaying); };
  panel->OnMediaPlayerLengthChanged = [&](QObject *, int64_t) { onGui(libvlc_MediaPlayerLengthChanged); };
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t t) {
    onGui(libvlc_MediaPlayerTimeChanged);
    times.push_back(t);
  };
  panel->OnMediaPlayerEndReached = [&](QObject *) { onGui(libvlc_MediaPlayerEndReached); };

  panel->Play(MediaFile("short1.ts"));
  ASSERT_TRUE(WaitFor([&] { return !delivered.empty() && delivered.back() == libvlc_MediaPlayerEndReached; }, 15000));
  Settle(100);

  {
    std::lock_guard<std::mutex> guard(rawLock);
    EXPECT_EQ(delivered, raw) << "the GUI thread got them in the order libvlc raised them";
  }
  EXPECT_TRUE(hookFirst);
  EXPECT_GT(rawOffGui.load(), 0) << "the raw hook runs on libvlc's threads";
  ASSERT_GE(delivered.size(), 5u);
  EXPECT_EQ(delivered.front(), libvlc_MediaPlayerOpening);
  auto first = [&](int type) {
    return std::find(delivered.begin(), delivered.end(), type) - delivered.begin();
  };
  EXPECT_LT(first(libvlc_MediaPlayerOpening), first(libvlc_MediaPlayerPlaying));
  EXPECT_LT(first(libvlc_MediaPlayerPlaying), first(libvlc_MediaPlayerTimeChanged));
  EXPECT_LT(first(libvlc_MediaPlayerLengthChanged), static_cast<long>(delivered.size()) - 1);
  EXPECT_EQ(delivered.back(), libvlc_MediaPlayerEndReached);
  ASSERT_GE(times.size(), 2u);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << "times rise";
  EXPECT_GT(times.back(), 1000);
}

TEST_F(RealPlayer, WithoutUseEventsNothingArrives) {
  panel->SetUseEvents(false);
  std::atomic<int> raw{0};
  int handled = 0;
  panel->OnMediaPlayerEvent = [&](libvlc_event_t_ptr, void *) { ++raw; };
  panel->OnMediaPlayerOpening = [&](QObject *) { ++handled; };
  panel->OnMediaPlayerPlaying = [&](QObject *) { ++handled; };
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t) { ++handled; };
  panel->OnMediaPlayerEndReached = [&](QObject *) { ++handled; };
  panel->OnMediaPlayerMediaChanged = [&](QObject *, const std::string &) { ++handled; };
  panel->Play(MediaFile("short1.ts"));
  ASSERT_TRUE(WaitState(libvlc_Ended, 15000));
  Settle(100);
  EXPECT_EQ(raw.load(), 0);
  EXPECT_EQ(handled, 0);
}

// libvlc must not be called from inside its own callbacks (a stop there joins the very
// thread that raises the events). A user of the raw hook plays the next file when one ends
// and stops once it plays: the controls run later on the GUI thread, in order, and the
// queries answer at once without libvlc. The panel then goes at once.
TEST_F(RealPlayer, ControlsCalledFromTheRawHookOnLibvlcsThread) {
  Watchdog watchdog(30, "controls from the raw hook");
  std::atomic<int> stage{0};
  std::atomic<bool> hookOffGui{false}, playingAnswer{true};
  const std::thread::id gui = std::this_thread::get_id();
  panel->OnMediaPlayerEvent = [&](libvlc_event_t_ptr e, void *) {
    if (e->type == libvlc_MediaPlayerEndReached && stage == 0) {
      stage = 1;
      hookOffGui = std::this_thread::get_id() != gui;
      panel->Play(MediaFile("test.ts")); // 12 s: still playing when the queued Stop runs
    } else if (e->type == libvlc_MediaPlayerTimeChanged && stage == 1 &&
               e->u.media_player_time_changed.new_time > 300) {
      stage = 2;
      playingAnswer = panel->IsPlaying();
      panel->Stop();
    }
  };
  std::vector<std::string> mrls;
  panel->OnMediaPlayerMediaChanged = [&](QObject *, const std::string &mrl) { mrls.push_back(mrl); };
  int stopped = 0;
  panel->OnMediaPlayerStopped = [&](QObject *) { ++stopped; };
  panel->Play(MediaFile("short1.ts"));
  ASSERT_TRUE(WaitFor([&] { return stage == 2 && stopped > 0; }, 15000)) << "stage " << stage;
  EXPECT_TRUE(hookOffGui);
  EXPECT_FALSE(playingAnswer) << "the query answered without libvlc";
  EXPECT_NE(panel->LastError.find("IsPlaying was called inside a libvlc callback"), std::string::npos)
      << panel->LastError;
  ASSERT_EQ(mrls.size(), 2u);
  EXPECT_NE(mrls[1].find("test.ts"), std::string::npos) << mrls[1];
  EXPECT_NE(panel->GetState(), libvlc_Playing);
  window.reset();
}

TEST_F(RealPlayer, AFileThatCannotBeOpenedRaisesTheErrorEvent) {
  int errors = 0;
  panel->OnMediaPlayerEncounteredError = [&](QObject *s) {
    EXPECT_EQ(s, panel);
    ++errors;
  };
  // A file URL of a file that is not there: libvlc's file access fails at once. (The
  // bytes of broken.ts are opened by libvlc's elementary-stream demuxer and simply end.)
  panel->Play(QUrl::fromLocalFile(MediaFile("missing.ts")).toString());
  ASSERT_TRUE(WaitFor([&] { return errors > 0; }, 10000));
  Settle(100);
  EXPECT_EQ(errors, 1);
  EXPECT_NE(panel->LastError.find("missing.ts (No such file or directory)"), std::string::npos)
      << "the log's text, though the log also goes to the program: " << panel->LastError;
}

TEST_F(RealPlayer, PauseResumeSeekAndStopOnARealPlayback) {
  std::vector<int64_t> times;
  bool inside = false;
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t t) {
    times.push_back(t);
    inside = true;
  };
  panel->Play(MediaFile("test.ts"));
  ASSERT_TRUE(WaitFor([&] { return !times.empty() && times.back() > 500; }, 10000));

  panel->Pause();
  ASSERT_TRUE(WaitState(libvlc_Paused, 3000));
  panel->Pause(); // a paused player stays paused
  Settle(300);
  EXPECT_EQ(panel->GetState(), libvlc_Paused);

  // Seeking while paused: libvlc moves, and the time event comes at once, inside the call.
  inside = false;
  times.clear();
  panel->SetTimeMs(6000);
  EXPECT_TRUE(inside);
  EXPECT_EQ(times, std::vector<int64_t>{6000});
  EXPECT_TRUE(WaitFor([&] {
    const int64_t t = Orvane::libvlc_media_player_get_time(panel->PlayerHandle);
    return t >= 5500 && t <= 6600;
  }, 5000)) << Orvane::libvlc_media_player_get_time(panel->PlayerHandle);
  EXPECT_EQ(panel->GetState(), libvlc_Paused);

  panel->Resume();
  ASSERT_TRUE(WaitState(libvlc_Playing, 3000));
  EXPECT_TRUE(panel->IsSeekable());

  QElapsedTimer t;
  t.start();
  panel->Stop(1000);
  EXPECT_LE(t.elapsed(), 1050 + 450);
  EXPECT_FALSE(panel->IsPlaying());

  panel->Play(MediaFile("test.ts"));
  ASSERT_TRUE(WaitState(libvlc_Playing, 10000));
  t.restart();
  panel->Stop(0);
  EXPECT_LE(t.elapsed(), 1050);
  EXPECT_FALSE(panel->IsPlaying());
}

// The logo and the marquee, through the player's libvlc media player, enabled before the
// playback starts and while it plays. The instance has no logo or marquee start options:
// libvlc 3 starts them when they are first enabled.
struct OverlayRow {
  const char *name;
  bool beforePlay;
};
void PrintTo(const OverlayRow &row, std::ostream *os) { *os << row.name; }

class RealPlayerOverlays : public RealPlayer, public ::testing::WithParamInterface<OverlayRow> {};

TEST_P(RealPlayerOverlays, TheLogoAndTheMarqueeShowOverTheVideo) {
  const QRgb magenta = qRgb(255, 0, 255); // the marquee's text
  const QRgb cyan = qRgb(0, 255, 255);    // the logo
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString logoFile = dir.filePath(QStringLiteral("logo.png"));
  QImage logo(96, 96, QImage::Format_RGB32);
  logo.fill(cyan);
  ASSERT_TRUE(logo.save(logoFile));
  const QByteArray logoPath = logoFile.toUtf8();

  auto enable = [&] {
    libvlc_media_player_t *mp = panel->GetPlayerHandle();
    ASSERT_NE(mp, nullptr);
    Orvane::libvlc_video_set_marquee_string(mp, libvlc_marquee_Text, "ORVANE");
    Orvane::libvlc_video_set_marquee_int(mp, libvlc_marquee_Size, 64);
    Orvane::libvlc_video_set_marquee_int(mp, libvlc_marquee_Color, 0xFF00FF);
    Orvane::libvlc_video_set_marquee_int(mp, libvlc_marquee_Position, 8); // bottom
    Orvane::libvlc_video_set_marquee_int(mp, libvlc_marquee_Timeout, 0);  // for good
    Orvane::libvlc_video_set_marquee_int(mp, libvlc_marquee_Enable, 1);
    Orvane::libvlc_video_set_logo_string(mp, libvlc_logo_file, logoPath.constData());
    Orvane::libvlc_video_set_logo_int(mp, libvlc_logo_x, 16);
    Orvane::libvlc_video_set_logo_int(mp, libvlc_logo_y, 16);
    Orvane::libvlc_video_set_logo_int(mp, libvlc_logo_enable, 1);
  };
  std::atomic<int64_t> lastTime{0};
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t t) { lastTime = t; };
  if (GetParam().beforePlay)
    enable();
  panel->Play(MediaFile("dark.ts"));
  ASSERT_TRUE(WaitFor([&] { return lastTime > 500; }, 10000)) << "no playback";
  if (!GetParam().beforePlay) {
    const QImage plain = Screenshot();
    EXPECT_LT(ColourShare(plain, magenta), 0.0005);
    EXPECT_LT(ColourShare(plain, cyan), 0.0005);
    enable();
  }
  // The logo covers about 4% of the picture, the text about 1%.
  QImage shot;
  const bool both = WaitFor([&] {
    shot = Screenshot();
    return ColourShare(shot, cyan) > 0.02 && ColourShare(shot, magenta) > 0.002;
  }, 5000);
  EXPECT_TRUE(both) << "logo " << ColourShare(shot, cyan) << ", marquee " << ColourShare(shot, magenta);
  EXPECT_LT(ColourShare(shot, cyan), 0.1);
}

INSTANTIATE_TEST_SUITE_P(, RealPlayerOverlays,
                         ::testing::Values(OverlayRow{"EnabledBeforePlay", true},
                                           OverlayRow{"EnabledWhilePlaying", false}),
                         [](const ::testing::TestParamInfo<OverlayRow> &i) { return i.param.name; });

} // namespace
