// The wrappers while libvlc cannot be loaded: ORVANE_LIBVLC_DIR names a directory without
// libvlc. Later a (fake) libvlc appears there, and the next request loads it: a failed
// attempt is repeated in full while libvlc is not loaded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#define ORVANE_FAKE_TEST_SIDE
#include "ClassesTestSupport.h"
#include "FakeControl.h"
#include "OrvaneClassUnit.h"

using namespace Orvane;
using namespace ClassesTest;

namespace {

TEST(LoadFails, EveryCallGivesNullAndTheLoaderText) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path.empty());
  ASSERT_EQ(setenv("ORVANE_LIBVLC_DIR", dir.path.c_str(), 1), 0);

  TOrvane o;
  o.AddStartOption("--spu");
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(o.GetInstanceHandle(), nullptr);
    EXPECT_EQ(LibVlcHandle, nullptr);
    EXPECT_EQ(LibVlcDir, dir.path) << "the loader ran";
    const std::u16string text = o.GetLastErrorText();
    EXPECT_EQ(text, Utf8ToUtf16(LibVlcLastError));
    EXPECT_EQ(text.rfind(u"Library not found libvlccore, GetLastError() = ", 0), 0u)
        << Utf16ToUtf8(text);
    EXPECT_EQ(o.GetLibVersion(), 0u);
    // Every slot is null: any libvlc call from here on would crash.
    TOrvaneMedia m(&o, u"http://127.0.0.1:1/x.ts");
    EXPECT_EQ(m.MediaHandle, nullptr);
    m.ApplyDeinterlaceFilter(deOFF);
    m.ApplyDeinterlaceMode(dmDISCARD);
    m.AddMediaOption(u":x=1");
    // Clearing the text shows whether the next attempt runs the loader again.
    LibVlcLastError.clear();
    LibVlcDir.clear();
  }

  // libvlc appears where the loader looks: the same wrapper now gets its instance.
  const std::string fake = std::string(ORVANE_FAKES_DIR) + "/v3_0_18/";
  ASSERT_EQ(symlink((fake + "libvlccore.so.9").c_str(), (dir / "libvlccore.so.9").c_str()), 0);
  ASSERT_EQ(symlink((fake + "libvlc.so.5").c_str(), (dir / "libvlc.so.5").c_str()), 0);
  ASSERT_NE(o.GetInstanceHandle(), nullptr) << Utf16ToUtf8(o.GetLastErrorText());
  EXPECT_EQ(LibVlcLastError, "");
  EXPECT_EQ(o.GetLibVersion(), 0x030012u);
  const auto calls = FakeApi::Calls("libvlc_new");
  ASSERT_GE(calls.size(), 2u);
  // libvlc 3 takes no program name first: the folder would be an item to play.
  EXPECT_EQ(calls[1], "libvlc_new argv[0]=--ignore-config");
  for (const std::string &call : calls)
    EXPECT_EQ(call.find(dir.path), std::string::npos) << call;
}

} // namespace
