// The player panel against fake libvlc builds of other versions, one per test program
// (compiled with ORVANE_TEST_V4, _V2_0, _V1_0 or _NO_LIBVLC and run against that fake):
// libvlc 4.0.0 (asynchronous stop, the changed seek and deinterlace calls), libvlc 2.0.8 (no
// live title display), libvlc 1.0.6 (none of the 1.1.0 functions) and no libvlc at all (the
// missing instance reported to the user). No video output is involved.
#define ORVANE_FAKE_TEST_SIDE
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeControl.h"
#include "OrvanePlayerUnit.h"
#include "PlayerTestSupport.h"

using namespace PlayerTest;
using namespace Orvane;

namespace {

// Missing-function reports would mean a call that the loaded version does not have.
std::vector<std::string> reports;
void RecordReport(const std::string &text) { reports.push_back(text); }

class Versions : public PanelFixture {
protected:
  void SetUp() override {
    SetReportSink(RecordReport);
    reports.clear();
    MakePanel();
    FakeApi::Clear();
  }
  void TearDown() override {
    PanelFixture::TearDown();
    EXPECT_TRUE(reports.empty()) << reports.front();
    SetReportSink(nullptr);
  }
  std::string Line(const std::string &name, const std::string &args) {
    return name + " " + Ptr(panel->PlayerHandle) + " " + args;
  }
  std::vector<std::string> CallsOf(const std::string &name) {
    return FakeApi::Calls(name + " " + Ptr(panel->PlayerHandle));
  }
  void Playing(bool hold) {
    FakeApi::fake_player_set_state(panel->PlayerHandle, libvlc_Playing);
    FakeApi::fake_player_hold_state(panel->PlayerHandle, hold ? 1 : 0);
  }
};

#if defined(ORVANE_TEST_V4)

TEST_F(Versions, Libvlc4StopsAsynchronouslyAndNeverCallsTheRemovedStop) {
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  ASSERT_EQ(LibVlcVersion, LIBVLC_V4_0_0);
  Playing(true);
  FakeApi::Clear();
  panel->Stop(0);
  EXPECT_EQ(CallsOf("libvlc_media_player_stop_async").size(), 1u);
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_stop").empty());
  Playing(false);
  // The destructor's stop takes the same road (TearDown checks that nothing was reported).
}

TEST_F(Versions, Libvlc4SeeksPreciselyAndDeinterlacesWithItsOwnArguments) {
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  FakeApi::fake_player_set_state(panel->PlayerHandle, libvlc_Paused);
  FakeApi::Clear();
  panel->SetTimeMs(5000);
  EXPECT_EQ(CallsOf("libvlc_media_player_set_time"),
            std::vector<std::string>{Line("libvlc_media_player_set_time", "5000 fast=0")});
  panel->SetDeinterlaceFilter(deON);
  panel->SetDeinterlaceMode(dmYADIF);
  panel->SetDeinterlaceFilter(deOFF);
  EXPECT_EQ(CallsOf("libvlc_video_set_deinterlace"),
            (std::vector<std::string>{Line("libvlc_video_set_deinterlace", "1 discard"),
                                      Line("libvlc_video_set_deinterlace", "1 yadif"),
                                      Line("libvlc_video_set_deinterlace", "0 (null)")}));
  panel->SetTitleShow(true);
  EXPECT_EQ(CallsOf("libvlc_media_player_set_video_title_display"),
            std::vector<std::string>{Line("libvlc_media_player_set_video_title_display", "0 2000")});
}

#elif defined(ORVANE_TEST_V2_0)

TEST_F(Versions, BeforeLibvlc21TheTitleIsOnlyAStartOption) {
  panel->SetTitleShow(true);
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  bool titleOption = false;
  for (const std::string &l : FakeApi::Calls("libvlc_new"))
    titleOption = titleOption || l.find("=--video-title-show") != std::string::npos;
  EXPECT_TRUE(titleOption) << "the panel's TitleShow reaches the instance";
  panel->SetTitleShowPos(plvPosBottom);
  panel->SetTitleShowTimeOut(100);
  panel->SetTitleShow(false);
  panel->GetPlayerHandle();
  EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_set_video_title_display").empty());
  EXPECT_FALSE(panel->TitleShow());
  EXPECT_EQ(panel->TitleShowPos(), plvPosBottom);
  EXPECT_EQ(panel->TitleShowTimeOut(), 100u);
}

TEST_F(Versions, BeforeLibvlc21TheErrorTextNamesTheMediaAndThatLibvlcGaveNoReason) {
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  // libvlc 2.0 has no log to listen to; it still knows --overlay and takes no folder first.
  EXPECT_TRUE(FakeApi::Calls("libvlc_log_set").empty());
  std::vector<std::string> argv;
  for (const std::string &l : FakeApi::Calls("libvlc_new"))
    if (l.rfind("libvlc_new argv[", 0) == 0)
      argv.push_back(l);
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(argv.at(0), "libvlc_new argv[0]=--ignore-config");
  EXPECT_NE(std::find(argv.begin(), argv.end(), "libvlc_new argv[7]=--no-overlay"), argv.end())
      << argv.size();
  panel->Play(QStringLiteral("http://127.0.0.1:1/x.ts"));
  libvlc_event_t error{};
  error.type = libvlc_MediaPlayerEncounteredError;
  FakeApi::fake_raise_event_thread(panel->PlayerHandle, &error);
  Deliver();
  EXPECT_EQ(panel->LastError, "libvlc could not play \"http://127.0.0.1:1/x.ts\" and gave no reason");
}

#elif defined(ORVANE_TEST_V1_0)

// libvlc 1.0 makes every media with libvlc_media_new (instance, MRL, exception record) and
// has no mouse or key input settings and no live deinterlacing: the panel uses what it has
// and reports nothing of its own calls (TearDown checks the reports).
TEST_F(Versions, Libvlc10PlaysPathsAndLocationsWithItsOwnMediaConstructor) {
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  ASSERT_EQ(LibVlcVersion, 0x010006u);
  const QString path = QStringLiteral(ORVANE_FAKES_DIR "/v1_0_6/libvlc.so.5");
  ASSERT_TRUE(QFile::exists(path));
  for (const QString &location : {path, QStringLiteral("http://127.0.0.1:9/clip.ts")}) {
    SCOPED_TRACE(location.toStdString());
    FakeApi::Clear();
    panel->Play(location);
    const auto made = FakeApi::Calls("libvlc_media_new");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].substr(made[0].rfind(' ') + 1), location.toStdString());
    EXPECT_TRUE(FakeApi::Calls("libvlc_media_new_path").empty());
    EXPECT_TRUE(FakeApi::Calls("libvlc_media_new_location").empty());
    // The media carries the deinterlace options and plays.
    EXPECT_EQ(FakeApi::Calls("libvlc_media_add_option").size(), 2u);
    EXPECT_EQ(CallsOf("libvlc_media_player_play").size(), 1u);
    EXPECT_EQ(panel->GetState(), libvlc_Playing);
  }
}

TEST_F(Versions, Libvlc10SettingsKeepTheirValueWithoutTheMissingCalls) {
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  panel->SetMouseEventsHandler(mehVideoLAN);
  EXPECT_EQ(panel->MouseEventCtrl->geometry(), QRect(-1, -1, 1, 1));
  panel->SetMouseEventsHandler(mehComponent);
  panel->SetDeinterlaceFilter(deON);
  panel->SetDeinterlaceMode(dmBLEND);
  EXPECT_EQ(panel->DeinterlaceFilter(), deON);
  // The next media carries them.
  FakeApi::Clear();
  panel->Play(QStringLiteral("http://127.0.0.1:9/clip.ts"));
  const auto options = FakeApi::Calls("libvlc_media_add_option");
  ASSERT_EQ(options.size(), 2u);
  EXPECT_NE(options[0].find(" deinterlace=1"), std::string::npos) << options[0];
  EXPECT_NE(options[1].find(" deinterlace-mode=blend"), std::string::npos) << options[1];
}

TEST_F(Versions, Libvlc10StillReportsWhatTheUserCallsThroughTheTable) {
  ASSERT_NE(panel->GetPlayerHandle(), nullptr);
  Orvane::libvlc_video_set_mouse_input(panel->PlayerHandle, 1);
  EXPECT_EQ(reports, std::vector<std::string>{"libvlc_video_set_mouse_input require libvlc 1.1.0"});
  reports.clear();
}

#elif defined(ORVANE_TEST_NO_LIBVLC)

TEST_F(Versions, WithoutLibvlcEveryCallReportsTheLoadersTextToAHandler) {
  panel->LastError = "untouched";
  EXPECT_EQ(panel->GetPlayerHandle(), nullptr);
  EXPECT_FALSE(LibVlcLastError.empty());
  EXPECT_EQ(panel->LastError, "untouched") << "nothing is stored without a handler";
  int calls = 0;
  panel->OnMediaPlayerEncounteredError = [&](QObject *s) {
    EXPECT_EQ(s, panel);
    ++calls;
  };
  EXPECT_EQ(panel->GetPlayerHandle(), nullptr);
  EXPECT_EQ(panel->GetPlayerHandle(), nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(panel->LastError, LibVlcLastError);
  // Everything else does nothing.
  panel->BindVideoWindow();
  panel->Stop(1000);
  panel->SetDeinterlaceFilter(deON);
  panel->SetTitleShow(true);
  EXPECT_EQ(panel->GetState(), libvlc_NothingSpecial);
  EXPECT_FALSE(panel->IsSeekable());
}

#endif

} // namespace
