// The play operations against the recording fake libvlc (3.0.18): which path a location
// takes, the wait limit it runs with, the remembered audio output, and a panel without
// parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <string>

#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"
#include "OrvanePlayerUnit.h"
#include "OrvanePlayerPlay.h"
#include "support/PanelFixture.h"
#include "support/TestSupport.h"

using Orvane::TOrvanePlayer;
using OrvaneTest::PanelFixture;
using OrvaneTest::Ptr;

namespace {

size_t Count(const char *name) { return FakeApi::Calls(name).size(); }

std::string Last(const char *name) {
  const auto calls = FakeApi::Calls(name);
  return calls.empty() ? std::string() : calls.back();
}

bool EndsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class PlayFake : public PanelFixture {
protected:
  void SetUp() override {
    MakePanel(QRect(0, 0, 400, 300), QRect(0, 0, 320, 240));
    ASSERT_NE(panel->GetPlayerHandle(), nullptr) << "the fake libvlc did not load";
    FakeApi::Clear();
  }
  /// Keeps the fake player in a state that play, pause and stop do not change. Ended is
  /// not "playing", so the audio wait runs to its limit and the page path resolves at once.
  void HoldState(libvlc_state_t state) {
    FakeApi::fake_player_set_state(panel->PlayerHandle, state);
    FakeApi::fake_player_hold_state(panel->PlayerHandle, 1);
  }
  void Release() { FakeApi::fake_player_hold_state(panel->PlayerHandle, 0); }

  std::string AudioLine(const char *module, const char *device) {
    std::string line = "libvlc_audio_output_device_set " + Ptr(panel->PlayerHandle) + " ";
    line += module ? std::string("\"") + module + "\"" : std::string("(null)");
    return line + " \"" + device + "\"";
  }
};

struct PathRow {
  const char *name;
  QString location;
  bool sitePage;
  bool asPath; ///< an existing file, handed over as a path
};

QString ExistingFile() {
  static QTemporaryDir dir;
  const QString path = dir.path() + "/clip.ts";
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  return path;
}

class PlayPaths : public PlayFake, public ::testing::WithParamInterface<PathRow> {};

} // namespace

// The site's page path runs with a wait limit of 1000 ms (101 polls of is_playing) and then
// looks at the page's sub-items (get_media); the plain path keeps the caller's 20 ms
// (3 polls) and never asks for sub-items. libvlc always gets the location as given.
TEST_P(PlayPaths, ChoosesThePathAndTheWaitLimit) {
  const PathRow &row = GetParam();
  HoldState(libvlc_Ended);
  panel->Play(row.location, "alsa", "hw:0", 20);
  const std::string opened =
      row.asPath ? Last("libvlc_media_new_path") : Last("libvlc_media_new_location");
  EXPECT_TRUE(EndsWith(opened, " " + row.location.toStdString())) << opened;
  EXPECT_EQ(Count("libvlc_media_player_play"), 1u);
  EXPECT_EQ(Count("libvlc_media_player_is_playing"), row.sitePage ? 101u : 3u);
  EXPECT_EQ(Count("libvlc_media_player_get_media"), row.sitePage ? 1u : 0u);
  EXPECT_EQ(Last("libvlc_audio_output_device_set"), AudioLine("alsa", "hw:0"));
}

INSTANTIATE_TEST_SUITE_P(
    Locations, PlayPaths,
    ::testing::Values(
        PathRow{"LocalPath", ExistingFile(), false, true},
        // Without a scheme a text is a path (libvlc then says that there is no such file).
        PathRow{"NoScheme", "youtube.com/watch?v=1", false, true},
        PathRow{"CapitalsAndLeadingBlanks", "  \tHTTP://YOUTUBE.COM/watch?v=1", true, false},
        PathRow{"HttpsWwwHostOnly", "https://www.youtube.com", true, false},
        PathRow{"HostWithPort", "http://youtube.com:80/watch?v=1", false, false},
        PathRow{"UserInfo", "http://me@youtube.com/watch?v=1", false, false},
        PathRow{"OtherHost", "http://example.com/watch?v=1", false, false},
        PathRow{"OtherScheme", "ftp://youtube.com/watch?v=1", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CutToken, SplitsAtTheFirstDelimiter) {
  struct Row {
    QString text, delimiter, head, rest;
  } rows[] = {
      {"http://host/a/b", "://", "http", "host/a/b"},
      {"host/a/b", "/", "host", "a/b"},
      {"host", "/", "host", ""},
      {"/a", "/", "", "a"},
      {"a/", "/", "a", ""},
      {"abc", "", "abc", ""},
  };
  for (const Row &r : rows) {
    QString text = r.text, head = "old";
    Orvane::CutToken(text, r.delimiter, head);
    EXPECT_EQ(head, r.head) << r.text.toStdString();
    EXPECT_EQ(text, r.rest) << r.text.toStdString();
  }
}

TEST(SiteHostNames, DefaultsAndLowerCase) {
  EXPECT_EQ(Orvane::SiteHostNames(), QStringList({"youtube.com", "www.youtube.com"}));
  Orvane::SetSiteHostNames({"LocalHost"});
  EXPECT_EQ(Orvane::SiteHostNames(), QStringList({"localhost"}));
  Orvane::SetSiteHostNames({"youtube.com", "www.youtube.com"});
}

TEST_F(PlayFake, NoAudioArgumentsAndNothingRememberedMeansNoAudioCallAndNoWait) {
  HoldState(libvlc_Ended);
  panel->Play(ExistingFile(), "", "", 1000);
  EXPECT_EQ(Count("libvlc_media_player_play"), 1u);
  EXPECT_EQ(Count("libvlc_media_player_is_playing"), 0u);
  EXPECT_EQ(Count("libvlc_audio_output_device_set"), 0u);
}

TEST_F(PlayFake, RememberedOutputIsAppliedAgainAfterPlaybackStarts) {
  panel->SetAudioOutputDevice("alsa", "hw:1");
  EXPECT_EQ(FakeApi::Calls("libvlc_audio_output_device_set"),
            std::vector<std::string>{AudioLine("alsa", "hw:1")});
  EXPECT_EQ(panel->LastAudioOutput(), "alsa");
  EXPECT_EQ(panel->LastAudioOutputDeviceId(), "hw:1");

  // Playback starts at once: one poll, then the same pair again, after the play call.
  FakeApi::Clear();
  panel->Play(ExistingFile());
  const auto lines = FakeApi::Lines();
  auto at = [&](const std::string &prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0)
        return static_cast<int>(i);
    return -1;
  };
  EXPECT_EQ(Count("libvlc_media_player_is_playing"), 1u);
  EXPECT_EQ(Last("libvlc_audio_output_device_set"), AudioLine("alsa", "hw:1"));
  EXPECT_LT(at("libvlc_media_player_play"), at("libvlc_media_player_is_playing"));
  EXPECT_LT(at("libvlc_media_player_is_playing"), at("libvlc_audio_output_device_set"));

  // Playback that never starts: the wait ends at its limit (50 ms: 6 polls), then the pair.
  FakeApi::Clear();
  HoldState(libvlc_Ended);
  panel->Play(ExistingFile(), "", "", 50);
  EXPECT_EQ(Count("libvlc_media_player_is_playing"), 6u);
  EXPECT_EQ(Last("libvlc_audio_output_device_set"), AudioLine("alsa", "hw:1"));
}

TEST_F(PlayFake, EmptyModulePassesNullAndKeepsTheDeviceId) {
  panel->SetAudioOutputDevice("alsa", "hw:1");
  panel->SetAudioOutputDevice("", "hw:2");
  EXPECT_EQ(Last("libvlc_audio_output_device_set"), AudioLine(nullptr, "hw:2"));
  EXPECT_EQ(panel->LastAudioOutput(), "");
  EXPECT_EQ(panel->LastAudioOutputDeviceId(), "hw:2");
  // The device id alone is remembered, and applied again by a later play.
  FakeApi::Clear();
  panel->Play(ExistingFile());
  EXPECT_EQ(Last("libvlc_audio_output_device_set"), AudioLine(nullptr, "hw:2"));
}

TEST_F(PlayFake, WaitLimitZeroPollsOnceAndSetsTheOutput) {
  HoldState(libvlc_Ended);
  QElapsedTimer t;
  t.start();
  panel->Play(ExistingFile(), "alsa", "", 0);
  EXPECT_EQ(Count("libvlc_media_player_is_playing"), 1u);
  // An empty device id goes over as an empty text, not as null.
  EXPECT_EQ(Last("libvlc_audio_output_device_set"), AudioLine("alsa", ""));
  EXPECT_LT(t.elapsed(), 500);
}

TEST_F(PlayFake, FollowingASubItemGivesTheCurrentMediaBack) {
  panel->Play(ExistingFile());
  libvlc_media_t *m = FakeApi::fake_player_media(panel->PlayerHandle);
  ASSERT_NE(m, nullptr);
  const int before = FakeApi::fake_media_refcount(m);
  FakeApi::Clear();
  panel->PlayFirstSubItem({}, "", "", 0);
  EXPECT_EQ(Count("libvlc_media_player_get_media"), 1u);
  EXPECT_EQ(Count("libvlc_media_subitems"), 1u);
  EXPECT_EQ(FakeApi::fake_media_refcount(m), before);
  // No sub-item: nothing else is played.
  EXPECT_EQ(Count("libvlc_media_player_play"), 0u);
}

TEST_F(PlayFake, OptionsAndDeinterlaceGoWithTheMedia) {
  panel->PlayWithOptions("http://example.com/a.ts", {":network-caching=300", "  "}, "", "", 0);
  const auto options = FakeApi::Calls("libvlc_media_add_option");
  ASSERT_EQ(options.size(), 3u);
  EXPECT_TRUE(EndsWith(options[0], " deinterlace=0")) << options[0];
  EXPECT_TRUE(EndsWith(options[1], " deinterlace-mode=discard")) << options[1];
  EXPECT_TRUE(EndsWith(options[2], " :network-caching=300")) << options[2];
}

// A panel that lost its parent gets its owner widget back as parent and plays.
TEST_F(PlayFake, PanelWithoutParentTakesItsOwnerWidget) {
  panel->setParent(nullptr);
  panel->Play(ExistingFile());
  EXPECT_EQ(panel->parentWidget(), window.get());
  EXPECT_EQ(Count("libvlc_media_player_play"), 1u);
}

// Without an owner widget there is nowhere to show the video: nothing is played.
TEST(PlayFakeNoParent, OwnerThatIsNoWidgetOrNoOwnerPlaysNothing) {
  QObject owner;
  auto *owned = new TOrvanePlayer(&owner);
  TOrvanePlayer alone(nullptr);
  FakeApi::Clear();
  owned->Play(ExistingFile());
  alone.Play(ExistingFile());
  EXPECT_EQ(owned->parentWidget(), nullptr);
  EXPECT_EQ(Count("libvlc_media_player_new"), 0u);
  EXPECT_EQ(Count("libvlc_media_player_play"), 0u);
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
