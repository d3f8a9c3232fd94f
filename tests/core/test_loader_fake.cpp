// The loader against fake libvlc builds: one scenario per process, chosen by the
// environment variable ORVANE_TEST_SCENARIO (the fake comes from ORVANE_LIBVLC_DIR).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"
#include "LoaderChecks.h"
#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"

using namespace Orvane;

namespace {

const std::string fakes = ORVANE_FAKES_DIR;

std::vector<std::string> reports;
void CaptureReport(const std::string &text) { reports.push_back(text); }

std::string Scenario() {
  const char *s = std::getenv("ORVANE_TEST_SCENARIO");
  return s ? s : "";
}

std::string FakeDir() {
  const char *d = std::getenv("ORVANE_LIBVLC_DIR");
  return d ? d : "";
}

int IndexOf(const char *name) {
  const TEntryPointInfo *e = FindEntryPoint(name);
  return e ? static_cast<int>(e - EntryPoints) : -1;
}

struct State {
  TLibHandle handle, core;
  std::string dir, file, versionText, error;
  uint32_t version;
  std::vector<void *> slots;
  bool operator==(const State &o) const {
    return handle == o.handle && core == o.core && dir == o.dir && file == o.file &&
           versionText == o.versionText && error == o.error && version == o.version &&
           slots == o.slots;
  }
};

State Snapshot() {
  State s{LibVlcHandle, LibVlcCoreHandle, LibVlcDir, LibVlcFileName, LibVlcVersionText,
          LibVlcLastError, LibVlcVersion, {}};
  for (int i = 0; i < EntryPointCount; ++i)
    s.slots.push_back(*EntryPoints[i].slot);
  return s;
}

// Once libvlc is loaded, further runs return at once, whatever the directory.
void CheckLoadsOnce() {
  const State before = Snapshot();
  LoadLibVlc(fakes + "/v2_2_6");
  LoadLibVlc("");
  LoadLibVlcDefault();
  EXPECT_TRUE(Snapshot() == before);
}

void LoadDefaultFrom(const std::string &expectedDir, const std::string &expectedError) {
  LoadLibVlcDefault();
  EXPECT_EQ(LibVlcDir, expectedDir);
  EXPECT_EQ(LibVlcLastError, expectedError);
  EXPECT_NE(LibVlcHandle, nullptr);
  EXPECT_NE(LibVlcCoreHandle, nullptr);
  EXPECT_EQ(LibVlcFileName, "libvlc.so.5");
}

void Succeeds(uint32_t version, const std::string &versionText) {
  LoadDefaultFrom(FakeDir(), "");
  EXPECT_EQ(LibVlcVersion, version);
  EXPECT_EQ(LibVlcVersionText, versionText);
  EXPECT_EQ(LibVlcFileVersionText, "");
  EXPECT_EQ(LibVlcFileVersion, 0u);
  EXPECT_EQ(LibVlcProductVersion, 0u);
  CheckTable({version, -1, false});
  CheckLoadsOnce();
}

std::string MissingText(const std::string &name) {
  return "Entry point \"" + name + "\" not found!\r\nLibrary: \"" + FakeDir() +
         "/libvlc.so.5\"\r\nGetLastError() = ";
}

// A missing export: the three-line text, with the error code in decimal on the last line.
void ExpectMissing(const std::string &name) {
  const std::string head = MissingText(name);
  ASSERT_EQ(LibVlcLastError.compare(0, head.size(), head), 0) << LibVlcLastError;
  EXPECT_TRUE(std::regex_match(LibVlcLastError.substr(head.size()), std::regex("[0-9]+")))
      << LibVlcLastError;
}

TEST(Loader, Scenario) {
  SetReportSink(CaptureReport); // substitutes must not end this program
  const std::string s = Scenario();
  ASSERT_FALSE(s.empty()) << "set ORVANE_TEST_SCENARIO";

  if (s == "v0_9_10") {
    LoadDefaultFrom(FakeDir(), "Current libvlc version: 0.9.10, minimum supported version is 1.0.0");
    EXPECT_EQ(LibVlcVersion, 0x00090Au);
    CheckTable({0x00090A, 1, false}); // only libvlc_get_version was resolved
    CheckLoadsOnce();                 // the text stays for the life of the process
  } else if (s == "v1_0_0") {
    Succeeds(0x010000, "1.0.0 Goldeneye");
  } else if (s == "v1_0_6") {
    Succeeds(0x010006, "1.0.6 Goldeneye");
    EXPECT_EQ(reinterpret_cast<void *>(Orvane::libvlc_vprinterr), nullptr);
    reports.clear();
    EXPECT_EQ(Orvane::libvlc_media_list_player_previous(nullptr), -1);
    EXPECT_EQ(reports, std::vector<std::string>{
                           "libvlc_media_list_player_previous require libvlc 1.1.0"});
  } else if (s == "v1_1_0") {
    // The 1.1.0 block is looked up; the 1.1.1 gate ends the load successfully.
    Succeeds(0x010100, "1.1.0 The Luggage");
    EXPECT_NE(reinterpret_cast<void *>(Orvane::libvlc_vprinterr), nullptr);
    EXPECT_EQ(reinterpret_cast<void *>(Orvane::libvlc_video_set_format),
              FindEntryPoint("libvlc_video_set_format")->versionSubstitute);
  } else if (s == "v2_0_8") {
    Succeeds(0x020008, "2.0.8 Twoflower");
  } else if (s == "v2_1_0") {
    Succeeds(0x020100, "2.1.0 Rincewind");
  } else if (s == "v2_2_6") {
    Succeeds(0x020206, "2.2.6 Umbrella");
    reports.clear();
    Orvane::libvlc_media_player_stop_async(nullptr);
    EXPECT_EQ(reports, std::vector<std::string>{"libvlc_media_player_stop_async require libvlc 4.0.0"});
    EXPECT_EQ(Orvane::libvlc_media_new_callbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(reports.back(), "libvlc_media_new_callbacks require libvlc 3.0.0");
  } else if (s == "v3_0_18") {
    Succeeds(0x030012, "3.0.18 Vetinari");
    // A slot calls the loaded function itself.
    FakeApi::Clear();
    EXPECT_STREQ(Orvane::libvlc_get_version(), "3.0.18 Vetinari");
    EXPECT_EQ(FakeApi::Calls("libvlc_get_version").size(), 1u);
    // Every call of a substitute reports again.
    reports.clear();
    Orvane::libvlc_media_list_player_stop_async(nullptr);
    Orvane::libvlc_media_list_player_stop_async(nullptr);
    EXPECT_EQ(reports, std::vector<std::string>(
                           2, "libvlc_media_list_player_stop_async require libvlc 4.0.0"));
    EXPECT_TRUE(FakeApi::Calls("libvlc_media_list_player_stop_async").empty());
  } else if (s == "trailing_separators") {
    const std::string dir = fakes + "/v3_0_18";
    LoadLibVlc(dir + "///");
    EXPECT_EQ(LibVlcDir, dir);
    EXPECT_EQ(LibVlcLastError, "");
    EXPECT_EQ(LibVlcVersion, 0x030012u);
    CheckTable({0x030012, -1, false});
  } else if (s == "v3_missing_2_0_0") {
    LoadLibVlcDefault();
    ExpectMissing("libvlc_audio_set_format_callbacks");
    EXPECT_NE(LibVlcHandle, nullptr);
    EXPECT_EQ(LibVlcVersion, 0x030012u);
    CheckTable({0x030012, IndexOf("libvlc_audio_set_format_callbacks"), true});
    CheckLoadsOnce();
  } else if (s == "v4_0_0") {
    Succeeds(0x040000, "4.0.0-dev Otto Chriek");
    FakeApi::Clear();
    EXPECT_EQ(Orvane::libvlc_media_player_stop_async(nullptr), 0);
    Orvane::libvlc_media_list_player_stop_async(nullptr);
    EXPECT_EQ(FakeApi::Calls("libvlc_media_player_stop_async").size(), 1u);
    EXPECT_EQ(FakeApi::Calls("libvlc_media_list_player_stop_async").size(), 1u);
    reports.clear();
    EXPECT_EQ(Orvane::libvlc_media_player_get_fps(nullptr), 0.0f);
    Orvane::libvlc_media_player_stop(nullptr);
    EXPECT_EQ(Orvane::libvlc_audio_output_get_device_type(nullptr), -1);
    EXPECT_EQ(Orvane::libvlc_video_get_marquee_string(nullptr, 0), nullptr);
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "libvlc_media_player_get_fps is missing in libvlc 4.0.0",
                           "libvlc_media_player_stop is missing in libvlc 4.0.0",
                           "libvlc_audio_output_get_device_type is missing in libvlc 4.0.0",
                           "libvlc_video_get_marquee_string is missing in libvlc 4.0.0"}));
    EXPECT_TRUE(FakeApi::Calls("libvlc_media_player_stop").empty());
  } else if (s == "no_get_version") {
    LoadLibVlcDefault();
    ExpectMissing("libvlc_get_version");
    EXPECT_NE(LibVlcHandle, nullptr);
    EXPECT_EQ(LibVlcVersion, 0u);
    EXPECT_EQ(LibVlcVersionText, "");
    CheckTable({0, 0, true}); // preset, nothing resolved
    CheckLoadsOnce();
  } else if (s == "not_loadable") {
    // Failures before libvlc is loaded leave the table alone and let a later run start over.
    auto expectNothingLoaded = [] {
      EXPECT_EQ(LibVlcHandle, nullptr);
      for (int i = 0; i < EntryPointCount; ++i)
        EXPECT_EQ(*EntryPoints[i].slot, nullptr) << EntryPoints[i].name;
    };
    const std::regex noCore("Library not found libvlccore, GetLastError\\(\\) = [0-9]+");
    const std::regex noLibVlc("Library not found libvlc, GetLastError\\(\\) = [0-9]+");

    LoadLibVlc("");
    EXPECT_TRUE(std::regex_match(LibVlcLastError, noCore)) << LibVlcLastError;
    EXPECT_EQ(LibVlcDir, "");
    EXPECT_EQ(LibVlcFileName, "");
    EXPECT_EQ(LibVlcCoreHandle, nullptr);
    expectNothingLoaded();

    LoadLibVlc(fakes + "/nowhere/");
    EXPECT_EQ(LibVlcDir, fakes + "/nowhere");
    EXPECT_TRUE(std::regex_match(LibVlcLastError, noCore)) << LibVlcLastError;

    LoadLibVlc("///");
    EXPECT_EQ(LibVlcDir, "/"); // the root keeps its separator
    EXPECT_TRUE(std::regex_match(LibVlcLastError, noCore)) << LibVlcLastError;

    // A libvlc of the other word size: nothing is loaded, libvlccore neither.
    LoadLibVlc(fakes + "/other_word_size");
    EXPECT_EQ(LibVlcLastError, "Application is " + std::to_string(sizeof(void *) * 8) +
                                   " bit, but libvlc.so.5 library is " +
                                   std::to_string(sizeof(void *) == 8 ? 32 : 64) + " bit");
    EXPECT_EQ(LibVlcCoreHandle, nullptr);
    expectNothingLoaded();

    // libvlccore but no libvlc: libvlccore is loaded and stays.
    LoadLibVlc(fakes + "/core_only");
    EXPECT_TRUE(std::regex_match(LibVlcLastError, noLibVlc)) << LibVlcLastError;
    EXPECT_EQ(LibVlcFileName, "");
    EXPECT_NE(LibVlcCoreHandle, nullptr);
    expectNothingLoaded();

    // The whole procedure runs again and can succeed.
    LoadLibVlc(fakes + "/v3_0_18/");
    EXPECT_EQ(LibVlcLastError, "");
    EXPECT_EQ(LibVlcDir, fakes + "/v3_0_18");
    EXPECT_NE(LibVlcCoreHandle, nullptr);
    EXPECT_NE(LibVlcHandle, nullptr);
    CheckTable({0x030012, -1, false});
  } else {
    FAIL() << "unknown scenario " << s;
  }
  SetReportSink(nullptr);
}

} // namespace
