// The pause-at-start form against the recording fake libvlc: start-up, the automatic pause
// as time events arrive through the player's event bridge, "Play" and closing. Run against
// a 3.0 fake and against a 1.0.6 fake (media made by libvlc 1.0's own constructor); in
// neither does the form raise a missing-function report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"
#include "MainFormUnit.h"

namespace {

size_t Count(const char *name) { return FakeApi::Calls(name).size(); }

// The media constructors of the loaded libvlc: libvlc 1.0 has one for paths and locations.
const char *PathConstructor() {
  return Orvane::LibVlcVersion < Orvane::LIBVLC_V1_1_0 ? "libvlc_media_new" : "libvlc_media_new_path";
}

std::vector<std::string> reports;
void RecordReport(const std::string &text) { reports.push_back(text); }

class PauseForm : public ::testing::Test {
protected:
  void SetUp() override {
    previousSink = Orvane::GetReportSink();
    Orvane::SetReportSink(RecordReport);
    reports.clear();
    FakeApi::Clear();
    form = std::make_unique<TMainForm>();
    ASSERT_NE(form->player->PlayerHandle, nullptr) << "the fake libvlc did not load";
  }
  void TearDown() override {
    form.reset();
    EXPECT_TRUE(reports.empty()) << reports.front();
    Orvane::SetReportSink(previousSink);
  }

  libvlc_state_t State() { return form->player->GetState(); }
  void SetState(libvlc_state_t s) { FakeApi::fake_player_set_state(form->player->PlayerHandle, s); }
  /// libvlc reports a playback time on one of its threads; the GUI thread delivers it.
  void TimeChanged(int64_t time) {
    libvlc_event_t ev{};
    ev.type = libvlc_MediaPlayerTimeChanged;
    ev.u.media_player_time_changed.new_time = time;
    FakeApi::fake_raise_event_thread(form->player->PlayerHandle, &ev);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<TMainForm> form;
  Orvane::TReportSink previousSink = nullptr;
};

} // namespace

TEST_F(PauseForm, StartUpNamesTheBuildFillsTheEditBoxAndPlaysThePath) {
  const QString suffix = sizeof(void *) == 8 ? " Qt LINUX x64" : " Qt LINUX x32";
  EXPECT_EQ(form->windowTitle(), "DemoOrvanePlayerPauseAtStart" + suffix);
  EXPECT_EQ(form->mrlEdit->text(), "../../_testFiles/test.ts");
  // The file exists two levels up, so it goes to libvlc as a path, as typed.
  const auto opened = FakeApi::Calls(PathConstructor());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find(" ../../_testFiles/test.ts"), std::string::npos) << opened[0];
  EXPECT_EQ(Count("libvlc_media_player_play"), 1u);
  EXPECT_EQ(State(), libvlc_Playing);
  // The form's geometry and parts as designed.
  EXPECT_EQ(form->geometry(), QRect(367, 135, 414, 339));
  EXPECT_EQ(form->player->geometry(), QRect(12, 44, 391, 240));
  EXPECT_EQ(form->mrlEdit->geometry(), QRect(12, 12, 391, 21));
  EXPECT_EQ(form->playButton->geometry(), QRect(164, 300, 75, 25));
  EXPECT_EQ(form->playButton->text(), "Play");
  EXPECT_EQ(form->player->SnapShotFmt(), "png");
}

TEST_F(PauseForm, ExactlyFiveHundredDoesNotPauseTheFirstTimeAboveDoesOnce) {
  TimeChanged(0);
  TimeChanged(500);
  EXPECT_EQ(Count("libvlc_media_player_pause"), 0u);
  EXPECT_EQ(State(), libvlc_Playing);
  TimeChanged(501);
  EXPECT_EQ(Count("libvlc_media_player_pause"), 1u);
  EXPECT_EQ(State(), libvlc_Paused);
  // Once only: resumed, later times never pause again.
  form->playButton->click();
  EXPECT_EQ(State(), libvlc_Playing);
  TimeChanged(900);
  TimeChanged(5000);
  EXPECT_EQ(Count("libvlc_media_player_pause"), 1u);
  EXPECT_EQ(State(), libvlc_Playing);
}

TEST_F(PauseForm, TimeAboveWhileNotPlayingClearsTheFlagAndNothingPausesLater) {
  SetState(libvlc_Buffering);
  TimeChanged(600);
  EXPECT_EQ(Count("libvlc_media_player_pause"), 0u);
  SetState(libvlc_Playing);
  TimeChanged(700);
  TimeChanged(800);
  EXPECT_EQ(Count("libvlc_media_player_pause"), 0u);
  EXPECT_EQ(State(), libvlc_Playing);
}

TEST_F(PauseForm, PlayBeforeThePauseOrWhilePlayingChangesNothing) {
  const size_t plays = Count("libvlc_media_player_play");
  form->playButton->click();
  EXPECT_EQ(Count("libvlc_media_player_play"), plays);
  EXPECT_EQ(State(), libvlc_Playing);
  TimeChanged(600); // the automatic pause still follows
  EXPECT_EQ(State(), libvlc_Paused);
  form->playButton->click(); // resumes
  EXPECT_EQ(Count("libvlc_media_player_play"), plays + 1);
  form->playButton->click(); // playing: nothing
  EXPECT_EQ(Count("libvlc_media_player_play"), plays + 1);
}

TEST_F(PauseForm, ALocationTypedLaterIsNeverOpened) {
  TimeChanged(600);
  form->mrlEdit->setText("http://example.com/other.ts");
  form->playButton->click();
  EXPECT_EQ(Count(PathConstructor()), 1u);
  EXPECT_EQ(Count("libvlc_media_new_location"), 0u);
  EXPECT_EQ(State(), libvlc_Playing); // only resumed
}

TEST_F(PauseForm, ClosingAfterTheAutomaticPauseRequestsNoStop) {
  TimeChanged(600);
  ASSERT_EQ(State(), libvlc_Paused);
  FakeApi::Clear();
  form->close();
  EXPECT_EQ(Count("libvlc_media_player_stop"), 0u);
  EXPECT_EQ(Count("libvlc_media_player_pause"), 0u);
  EXPECT_EQ(State(), libvlc_Paused);
}

TEST_F(PauseForm, ClosingDuringPlaybackStopsThePlayer) {
  FakeApi::Clear();
  form->close();
  EXPECT_EQ(Count("libvlc_media_player_pause"), 1u);
  EXPECT_NE(State(), libvlc_Playing);
  EXPECT_FALSE(form->isVisible());
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  // Run where the demo runs: two levels below the folder that holds _testFiles/test.ts.
  QTemporaryDir root;
  QDir(root.path()).mkpath("_testFiles");
  QDir(root.path()).mkpath("out/demo");
  QFile(root.path() + "/_testFiles/test.ts").open(QIODevice::WriteOnly);
  QDir::setCurrent(root.path() + "/out/demo");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
