// Bad input through the player's public API against the real libvlc under Xvfb: each ends in
// the error event (or, where libvlc takes it for a list of items, at its end) within a bounded
// time, LastError says why, and the panel then plays a good file, stops and is deleted.
// Video output: xcb_x11 ("--gl=none --gles2=none"); sound: "--aout=dummy" (aoDummy).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OrvanePlayerUnit.h"
#include "PlayerTestSupport.h"
#include "support/ScreenSupport.h"
#include "support/Watchdog.h"

using namespace PlayerTest;
using namespace Orvane;

namespace {

// A fresh directory with the damaged inputs, removed at the end.
struct BadFiles {
  BadFiles() {
    char name[] = "/tmp/orvane_bad_input_XXXXXX";
    if (mkdtemp(name))
      dir = name;
    std::ofstream(dir + "/zero.ts");
    std::ofstream(dir + "/text.txt") << "hello\n"; // too short for any demuxer
    mkdir((dir + "/folder").c_str(), 0755);
    symlink((dir + "/loop").c_str(), (dir + "/loop").c_str());
  }
  ~BadFiles() { std::system(("rm -rf '" + dir + "'").c_str()); }
  QString operator/(const char *name) const { return QString::fromStdString(dir + "/" + name); }
  std::string dir;
};

enum class TOutcome { Error, Ends };

struct BadInputRow {
  const char *name;
  std::function<QString(const BadFiles &)> location;
  TOutcome outcome;
  std::vector<std::string> errorHas; // parts that LastError must hold
};

const std::vector<BadInputRow> &Rows() {
  static const std::vector<BadInputRow> rows = {
      {"MissingFile", [](const BadFiles &f) { return f / "missing.ts"; }, TOutcome::Error,
       {"cannot open file", "missing.ts", "No such file or directory"}},
      {"MissingRelativePath", [](const BadFiles &) { return QStringLiteral("no/such/clip.ts"); },
       TOutcome::Error, {"cannot open file", "no/such/clip.ts"}},
      {"ZeroByteFile", [](const BadFiles &f) { return f / "zero.ts"; }, TOutcome::Error,
       {"can't be opened", "zero.ts"}},
      // (Longer text libvlc takes for a program stream and reads to its end, as GarbageFile.)
      {"TextFile", [](const BadFiles &f) { return f / "text.txt"; }, TOutcome::Error,
       {"can't be opened", "text.txt"}},
      {"SymlinkLoop", [](const BadFiles &f) { return f / "loop"; }, TOutcome::Error,
       {"cannot open file", "Too many levels of symbolic links"}},
      {"UnknownScheme", [](const BadFiles &) { return QStringLiteral("nosuchscheme://x/y"); },
       TOutcome::Error, {"unable to open the MRL 'nosuchscheme://x/y'"}},
      {"SchemeWithoutHost", [](const BadFiles &) { return QStringLiteral("http://"); },
       TOutcome::Error, {"unable to open the MRL 'http://'"}},
      // Port 1 on loopback refuses the connection at once.
      {"UnreachableHost", [](const BadFiles &) { return QStringLiteral("http://127.0.0.1:1/x.ts"); },
       TOutcome::Error, {"cannot connect to 127.0.0.1:1"}},
      {"MissingFileUrl",
       [](const BadFiles &f) { return QUrl::fromLocalFile(f / "gone.ts").toString(); },
       TOutcome::Error, {"cannot open file", "gone.ts"}},
      {"DriveLetterOnLinux", [](const BadFiles &) { return QStringLiteral("C:/clip.ts"); },
       TOutcome::Error, {"cannot open file", "C:/clip.ts"}},
      {"Empty", [](const BadFiles &) { return QString(); }, TOutcome::Error,
       {"the location is empty"}},
      {"Blank", [](const BadFiles &) { return QStringLiteral("   "); }, TOutcome::Error,
       {"cannot open file"}},
      {"HugeText", [](const BadFiles &f) { return f / "" + QString(200000, QLatin1Char('a')); },
       TOutcome::Error, {"cannot open file", "aaaa..."}},
      // A lone surrogate is no character: it reaches libvlc as U+FFFD.
      {"InvalidUtf16",
       [](const BadFiles &f) { return f / "bad" + QChar(0xD800) + QStringLiteral(".ts"); },
       TOutcome::Error, {"cannot open file", "bad\xEF\xBF\xBD.ts"}},
      // libvlc opens a folder as a DVD when it is one, else as the list of its files; the
      // player then ends, as with a play list.
      {"EmptyFolder", [](const BadFiles &f) { return f / "folder"; }, TOutcome::Ends, {}},
      // Bytes that no demuxer recognises: libvlc's elementary-stream demuxer reads them to
      // their end.
      {"GarbageFile", [](const BadFiles &) { return MediaFile("broken.ts"); }, TOutcome::Ends, {}},
  };
  return rows;
}

class PanelTest : public PanelFixture {
protected:
  void SetUp() override {
    MakeWindow(QRect(0, 0, 400, 300));
    ASSERT_TRUE(ShowWindow());
  }
  TOrvanePlayer *NewPanel() {
    auto *panel = new TOrvanePlayer(window.get());
    panel->setGeometry(0, 0, 320, 240);
    panel->SetStartOptions({"--gl=none", "--gles2=none"});
    panel->SetAudioOutput(aoDummy);
    panel->show();
    panel->OnMediaPlayerEncounteredError = [this](QObject *) { ++errors; };
    panel->OnMediaPlayerEndReached = [this](QObject *) { ++ends; };
    return panel;
  }
  // After the bad input the panel still plays, stops and goes away.
  void ExpectStillWorks(TOrvanePlayer *panel) {
    panel->Play(MediaFile("short1.ts"));
    EXPECT_TRUE(WaitFor([&] { return panel->GetState() == libvlc_Playing; }, 5000))
        << "state " << panel->GetState();
    panel->Stop(1000);
    EXPECT_FALSE(panel->IsPlaying());
    QElapsedTimer t;
    t.start();
    delete panel;
    EXPECT_LT(t.elapsed(), 3000);
  }

  BadFiles files;
  int errors = 0;
  int ends = 0;
};

class BadInput : public PanelTest, public ::testing::WithParamInterface<BadInputRow> {};

TEST_P(BadInput, EndsInTheErrorEventWithTheReasonAndThePanelGoesOn) {
  const BadInputRow &row = GetParam();
  Watchdog watchdog(40, row.name);
  TOrvanePlayer *panel = NewPanel();
  panel->Play(row.location(files));
  if (row.outcome == TOutcome::Error) {
    ASSERT_TRUE(WaitFor([&] { return errors > 0; }, 10000)) << "state " << panel->GetState();
    Settle(100);
    EXPECT_EQ(errors, 1);
    for (const std::string &part : row.errorHas)
      EXPECT_NE(panel->LastError.find(part), std::string::npos)
          << "\"" << part << "\" missing in: " << panel->LastError.substr(0, 2000);
    // A huge location does not make a huge text.
    EXPECT_LT(panel->LastError.size(), 4096u);
    std::printf("%s: %s\n", row.name, panel->LastError.substr(0, 400).c_str());
  } else {
    ASSERT_TRUE(WaitFor([&] { return ends > 0; }, 10000)) << "state " << panel->GetState();
    EXPECT_EQ(errors, 0) << panel->LastError;
  }
  ExpectStillWorks(panel);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInput, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<BadInputRow> &info) {
                           return std::string(info.param.name);
                         });

// Nonsense values and a libvlc that does not start, on one panel each.
using BadValues = PanelTest;

TEST_F(BadValues, EachFailureGetsItsOwnTextNeverAnOlderOne) {
  Watchdog watchdog(40, "two failures in a row");
  TOrvanePlayer *panel = NewPanel();
  panel->Play(files / "missing.ts");
  ASSERT_TRUE(WaitFor([&] { return errors == 1; }, 10000));
  EXPECT_NE(panel->LastError.find("missing.ts"), std::string::npos) << panel->LastError;
  // A failed call on the GUI thread leaves libvlc's per-thread error text behind.
  EXPECT_EQ(Orvane::libvlc_audio_set_volume(panel->PlayerHandle, -5), -1);
  panel->Play(QStringLiteral("http://127.0.0.1:1/second.ts"));
  ASSERT_TRUE(WaitFor([&] { return errors == 2; }, 10000));
  EXPECT_NE(panel->LastError.find("127.0.0.1:1"), std::string::npos) << panel->LastError;
  EXPECT_EQ(panel->LastError.find("missing.ts"), std::string::npos) << panel->LastError;
  EXPECT_EQ(panel->LastError.find("olume"), std::string::npos) << panel->LastError;
  ExpectStillWorks(panel);
}

TEST_F(BadValues, ALibvlcThatRefusesToStartIsReportedWithTheOption) {
  Watchdog watchdog(40, "libvlc refusing to start");
  auto *panel = new TOrvanePlayer(window.get());
  panel->SetStartOptions({"--gl=none", "--no-such-option-here", "--gles2=none"});
  panel->OnMediaPlayerEncounteredError = [this](QObject *) { ++errors; };
  panel->Play(MediaFile("short1.ts"));
  EXPECT_EQ(errors, 1) << "reported inside Play";
  EXPECT_EQ(panel->PlayerHandle, nullptr);
  EXPECT_NE(panel->LastError.find("\"--no-such-option-here\""), std::string::npos)
      << panel->LastError;
  // Each later attempt reports again, without working it out anew.
  panel->Play(MediaFile("short1.ts"));
  EXPECT_EQ(errors, 2);
  delete panel;
}

TEST_F(BadValues, NegativeAndHugeTimesStayWithinTheMedia) {
  Watchdog watchdog(40, "seeking to nonsense times");
  TOrvanePlayer *panel = NewPanel();
  std::vector<int64_t> reported;
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t t) { reported.push_back(t); };
  panel->Play(MediaFile("test.ts"));
  ASSERT_TRUE(WaitFor([&] { return panel->GetState() == libvlc_Playing; }, 5000));
  panel->Pause();
  ASSERT_TRUE(WaitFor([&] { return panel->GetState() == libvlc_Paused; }, 3000));
  reported.clear();
  panel->SetTimeMs(-1);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), 0);
  Settle(300);
  const int64_t t = Orvane::libvlc_media_player_get_time(panel->PlayerHandle);
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 13000) << "a time within the 12 s clip";
  reported.clear();
  panel->SetTimeMs(INT64_MAX);
  ASSERT_FALSE(reported.empty());
  EXPECT_LE(reported.front(), 13000) << "at most the length";
  Settle(300);
  const int64_t t2 = Orvane::libvlc_media_player_get_time(panel->PlayerHandle);
  EXPECT_LT(t2, 13000);
  ExpectStillWorks(panel);
}

TEST_F(BadValues, AnAudioOutputThatLibvlcLacksIsReportedAndNotRemembered) {
  Watchdog watchdog(40, "a missing audio output");
  TOrvanePlayer *panel = NewPanel();
  panel->Play(MediaFile("short1.ts"), QStringLiteral("no-such-output"), QStringLiteral("dev"), 300);
  EXPECT_EQ(errors, 1);
  EXPECT_NE(panel->LastError.find("no-such-output"), std::string::npos) << panel->LastError;
  EXPECT_NE(panel->LastError.find("adummy"), std::string::npos) << "names what libvlc has";
  EXPECT_EQ(panel->LastAudioOutput(), QString());
  EXPECT_EQ(panel->LastAudioOutputDeviceId(), QString());
  // A module that libvlc has is taken and remembered.
  panel->SetAudioOutputDevice(QStringLiteral("adummy"), QString());
  EXPECT_EQ(errors, 1) << panel->LastError;
  EXPECT_EQ(panel->LastAudioOutput(), QStringLiteral("adummy"));
  ExpectStillWorks(panel);
}

// After Stop, and at the end of the media, the panel shows its own background, not the last
// picture that libvlc drew.
TEST_F(BadValues, AfterStopAndAtTheEndThePanelShowsItsBackground) {
  Watchdog watchdog(40, "the picture after playback");
  TOrvanePlayer *panel = NewPanel();
  std::atomic<int64_t> time{0};
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t t) { time = t; };
  panel->Play(MediaFile("test.ts"));
  ASSERT_TRUE(WaitFor([&] { return time > 800; }, 8000));
  EXPECT_GT(Colours(GrabOnScreen(panel)), 8) << "the test pattern shows while playing";
  // The X server repaints the panel in its own time: what shows is polled, bounded.
  auto background = [&] {
    const QImage shown = GrabOnScreen(panel);
    return Colours(shown) <= 2 && MeanBrightness(shown) < 10.0;
  };
  panel->Stop(1000);
  EXPECT_TRUE(WaitFor(background, 3000)) << "after Stop: " << Colours(GrabOnScreen(panel))
                                         << " colours";

  panel->Play(MediaFile("short1.ts")); // 2 s of red
  ASSERT_TRUE(WaitFor([&] { return ends > 0; }, 8000));
  EXPECT_TRUE(WaitFor(background, 3000)) << "at the end: " << Colours(GrabOnScreen(panel))
                                         << " colours";
  ExpectStillWorks(panel);
}

} // namespace
