// TOrvane and TOrvaneMedia against the real libvlc of the machine: the instance with the
// full argument vector, media by path or location as libvlc_media_get_mrl shows them,
// options that reach the media, and a file with a non-ASCII name that libvlc plays.
// Playback uses libvlc's dummy video and audio outputs (no window, no sound card).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClassesTestSupport.h"
#include "OrvaneClassUnit.h"

using namespace Orvane;
using namespace ClassesTest;

namespace {

const std::string TestMedia = std::string(ORVANE_TEST_MEDIA_DIR) + "/test.ts";

// The player component's options, and outputs that need neither a window nor a sound card.
void AddPlayerOptions(TOrvane &o) {
  for (const char *opt : {"--drop-late-frames", "--spu", "--osd", "--no-video-on-top", "--no-overlay",
                          "--no-snapshot-preview", "--vout=dummy", "--aout=dummy"})
    o.AddStartOption(opt);
}

// Polls until the condition holds or the time is up (10 ms steps).
bool WaitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A media player made from the media; the wrapper can go at once, the player holds its own
// reference. Stopped and released at the end.
class Player {
public:
  explicit Player(libvlc_media_t *media) : p(Orvane::libvlc_media_player_new_from_media(media)) {}
  ~Player() {
    if (p) {
      Orvane::libvlc_media_player_stop(p);
      Orvane::libvlc_media_player_release(p);
    }
  }
  libvlc_state_t State() const { return Orvane::libvlc_media_player_get_state(p); }
  // Plays and waits for libvlc's Playing state (a generous bound: libvlc starts in well
  // under a second here, under a sanitizer it takes a few).
  bool PlayUntilPlaying() {
    Orvane::libvlc_media_player_play(p);
    WaitFor([&] { return State() == libvlc_Playing || State() == libvlc_Error; },
            std::chrono::seconds(15));
    return State() == libvlc_Playing;
  }
  libvlc_media_player_t *p;
};

class Real : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    instance = new TOrvane;
    AddPlayerOptions(*instance);
  }
  static void TearDownTestSuite() {
    delete instance;
    instance = nullptr;
  }
  static TOrvane *instance;
};
TOrvane *Real::instance = nullptr;

TEST_F(Real, InstanceFromTheFullArgumentVector) {
  // libvlc_new refuses an unknown argument, so an instance means that every argument of the
  // vector (the version-dependent ones included) is one this libvlc takes.
  libvlc_instance_t *handle = instance->GetInstanceHandle();
  ASSERT_NE(handle, nullptr) << Utf16ToUtf8(instance->GetLastErrorText());
  EXPECT_EQ(instance->GetInstanceHandle(), handle);
  EXPECT_EQ(LibVlcLastError, "");
  EXPECT_EQ(instance->GetLibVersion(), LibVlcVersion);
  EXPECT_GE(instance->GetLibVersion(), 0x030000u);
}

TEST_F(Real, UnknownStartOptionLeavesNoInstance) {
  TOrvane o;
  o.AddStartOption("--no-such-orvane-option");
  EXPECT_EQ(o.GetInstanceHandle(), nullptr);
  EXPECT_EQ(o.GetInstanceHandle(), nullptr);
  (void)o.GetLastErrorText(); // whatever libvlc_errmsg holds; it must be readable
}

TEST_F(Real, MediaKindShowsInTheMrl) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path.empty());
  for (const MediaCase &c : MediaCases(dir)) {
    SCOPED_TRACE(c.name);
    TOrvaneMedia m(instance, Utf8ToUtf16(c.location));
    if (c.mrl.empty()) {
      EXPECT_EQ(m.MediaHandle, nullptr) << "an empty text names nothing";
      continue;
    }
    ASSERT_NE(m.MediaHandle, nullptr);
    char *mrl = Orvane::libvlc_media_get_mrl(m.MediaHandle);
    ASSERT_NE(mrl, nullptr);
    EXPECT_EQ(std::string(mrl), c.mrl);
    std::free(mrl);
  }
}

TEST_F(Real, OptionsReachTheMedia) {
  // "meta-title" sets the media's title once playback starts, "start-time" where it starts;
  // the title is non-ASCII, so it must arrive as UTF-8 and come back the same.
  const std::string title = "\xC3\x9Cn\xC3\xAF \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAC";
  libvlc_media_t *media = nullptr;
  {
    TOrvaneMedia m(instance, Utf8ToUtf16(TestMedia));
    ASSERT_NE(m.MediaHandle, nullptr);
    m.ApplyDeinterlaceFilter(deOFF);
    m.ApplyDeinterlaceMode(dmDISCARD);
    m.AddMediaOption(u"  :meta-title=" + Utf8ToUtf16(title) + u"  ");
    m.AddMediaOption(u":start-time=5");
    media = m.MediaHandle;
    Orvane::libvlc_media_retain(media);
  }
  Player player(media);
  ASSERT_TRUE(player.PlayUntilPlaying()) << "state " << player.State();
  std::string seen;
  EXPECT_TRUE(WaitFor(
      [&] {
        char *t = Orvane::libvlc_media_get_meta(media, libvlc_meta_Title);
        seen = t ? t : "";
        std::free(t);
        return seen == title;
      },
      std::chrono::seconds(10)))
      << seen;
  EXPECT_TRUE(WaitFor([&] { return Orvane::libvlc_media_player_get_time(player.p) >= 5000; },
                      std::chrono::seconds(10)))
      << Orvane::libvlc_media_player_get_time(player.p);
  Orvane::libvlc_media_release(media);
}

TEST_F(Real, NonAsciiFileNamePlaysAsAPath) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path.empty());
  CopyFile(TestMedia, dir / NonAsciiName);
  TOrvaneMedia m(instance, Utf8ToUtf16(dir / NonAsciiName));
  ASSERT_NE(m.MediaHandle, nullptr);
  char *mrl = Orvane::libvlc_media_get_mrl(m.MediaHandle);
  EXPECT_EQ(std::string(mrl ? mrl : ""), "file://" + dir.path + "/" + NonAsciiNameInMrl);
  std::free(mrl);
  Player player(m.MediaHandle);
  EXPECT_TRUE(player.PlayUntilPlaying()) << "state " << player.State();
}

} // namespace
