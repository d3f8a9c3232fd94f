// The loader against the real libvlc of the distribution, found with no setting at all.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LoaderChecks.h"
#include "OrvaneUnit.h"
#include "OrvaneLoader.h"

using namespace Orvane;

namespace {

TEST(RealLibVlc, LoadsWithNoSetting) {
  unsetenv("ORVANE_LIBVLC_DIR");
  LoadLibVlcDefault();
  ASSERT_EQ(LibVlcLastError, "");
  ASSERT_NE(LibVlcHandle, nullptr);
  EXPECT_NE(LibVlcCoreHandle, nullptr);
  // One of the standard library directories, the first that holds libvlc.
  EXPECT_EQ(LibVlcDir, GetInstallDir());
  EXPECT_NE(LibVlcDir.rfind("/usr/", 0), std::string::npos) << LibVlcDir;
  EXPECT_TRUE(LibVlcFileName == "libvlc.so" || LibVlcFileName == "libvlc.so.5") << LibVlcFileName;
  // Debian 12's libvlc 3.0.24.
  EXPECT_EQ(LibVlcVersionText.rfind("3.0.24", 0), 0u) << LibVlcVersionText;
  EXPECT_EQ(LibVlcVersion, 0x030018u);
  EXPECT_EQ(LibVlcFileVersionText, "");
  EXPECT_EQ(LibVlcFileVersion, 0u);

  // Every slot of the blocks up to 3.0.0 is libvlc's own; the 4.0.0 block holds substitutes.
  CheckTable({LibVlcVersion, -1, false});
  EXPECT_EQ(reinterpret_cast<void *>(Orvane::libvlc_media_player_stop_async),
            FindEntryPoint("libvlc_media_player_stop_async")->versionSubstitute);
  EXPECT_STREQ(Orvane::libvlc_get_version(), LibVlcVersionText.c_str());

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
  // Invalid-operation and precision exceptions are masked in x87 and MXCSR.
  unsigned short cw = 0;
  unsigned int mxcsr = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
  EXPECT_EQ(cw & 0x21, 0x21);
  EXPECT_EQ((mxcsr >> 7) & 0x3F, cw & 0x3Fu);
#endif

  // A second run, with another directory, changes nothing.
  const TLibHandle handle = LibVlcHandle;
  const std::string dir = LibVlcDir;
  LoadLibVlc("/nowhere");
  EXPECT_EQ(LibVlcHandle, handle);
  EXPECT_EQ(LibVlcDir, dir);
  EXPECT_EQ(LibVlcLastError, "");
}

TEST(RealLibVlc, InstanceThroughTheTable) {
  LoadLibVlcDefault();
  ASSERT_EQ(LibVlcLastError, "");
  const char *args[] = {"--intf=dummy", "--aout=dummy", "--vout=dummy", "--no-video-title-show"};
  libvlc_instance_t *instance = Orvane::libvlc_new(4, args);
  ASSERT_NE(instance, nullptr);
  Orvane::libvlc_release(instance);
}

// A console program that calls a version substitute prints its line and ends with
// REPORT_EXIT_CODE (ending with 0 would report the failure as success).
TEST(RealLibVlc, ConsoleReportEndsTheProgram) {
  FILE *child = popen(CORE_REPORT_CHILD " 2>/dev/null", "r");
  ASSERT_NE(child, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, child))
    out.append(buf, n);
  const int status = pclose(child);
  EXPECT_EQ(out, "libvlc_media_player_stop_async require libvlc 4.0.0\n");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), REPORT_EXIT_CODE);
  EXPECT_NE(REPORT_EXIT_CODE, 0);
}

} // namespace
