// The loader against fake libvlc builds: one test per row of LoaderScenarios.def, each run
// in a process of its own (the fake comes from ORVANE_LIBVLC_DIR).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#define ORVANE_FAKE_TEST_SIDE
#include "FakeControl.h"
#include "LoaderChecks.h"
#include "LoaderScenario.h"
#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"
#include "OrvaneLoader.h"

using namespace Orvane;

namespace {

const std::string fakes = ORVANE_FAKES_DIR;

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

// A missing export: the three-line text, with the error code in decimal on the last line
// and what dlsym said.
void ExpectMissing(const std::string &name) {
  const std::string head = MissingText(name);
  ASSERT_EQ(LibVlcLastError.compare(0, head.size(), head), 0) << LibVlcLastError;
  EXPECT_TRUE(std::regex_match(LibVlcLastError.substr(head.size()),
                               std::regex("[0-9]+ \\(.*undefined symbol: " + name + "\\)")))
      << LibVlcLastError;
}

// --- damaged library files ------------------------------------------------------------

std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

#if defined(__LP64__)
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
#else
using Ehdr = Elf32_Ehdr;
using Phdr = Elf32_Phdr;
#endif

// Where the last loadable segment of an ELF image ends.
size_t LoadableEnd(const std::string &elf) {
  Ehdr h;
  std::memcpy(&h, elf.data(), sizeof h);
  size_t end = 0;
  for (unsigned i = 0; i < h.e_phnum; ++i) {
    Phdr p;
    std::memcpy(&p, elf.data() + h.e_phoff + i * sizeof p, sizeof p);
    if (p.p_type == PT_LOAD)
      end = std::max<size_t>(end, p.p_offset + p.p_filesz);
  }
  return end;
}

template <typename F> std::string Patched(std::string elf, F patch) {
  Ehdr h;
  std::memcpy(&h, elf.data(), sizeof h);
  patch(h);
  std::memcpy(&elf[0], &h, sizeof h);
  return elf;
}

struct DamagedRow {
  const char *name;
  const char *file;     // which of the two files is damaged
  std::function<void(const std::string &path, const std::string &good)> make;
  std::string expected; // a regular expression for LibVlcLastError
};

// A scratch directory with a good libvlccore and libvlc, one of them then damaged.
void RunDamaged(const DamagedRow &row) {
  SCOPED_TRACE(row.name);
  char name[] = "/tmp/orvane_damaged_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string dir = name;
  const std::string good = fakes + "/v3_0_18/";
  for (const char *f : {"libvlccore.so.9", "libvlc.so.5"})
    WriteAll(dir + "/" + f, ReadAll(good + f));
  row.make(dir + "/" + row.file, ReadAll(good + row.file));
  LoadLibVlc(dir);
  EXPECT_TRUE(std::regex_match(LibVlcLastError, std::regex(row.expected))) << LibVlcLastError;
  EXPECT_EQ(LibVlcHandle, nullptr);
  std::system(("rm -rf '" + dir + "'").c_str());
}

const std::string NotLibVlc = "Library not found libvlc, GetLastError\\(\\) = ";
const std::string NotCore = "Library not found libvlccore, GetLastError\\(\\) = ";

const std::vector<DamagedRow> DamagedRows = {
    {"ZeroBytes", "libvlc.so.5", [](const std::string &p, const std::string &) { WriteAll(p, ""); },
     NotLibVlc + "[0-9]+ \\(.*libvlc\\.so\\.5: file too short\\)"},
    {"Text", "libvlc.so.5",
     [](const std::string &p, const std::string &) {
       WriteAll(p, "This is a text, long enough to fill an ELF header and more; not a library.\n");
     },
     NotLibVlc + "[0-9]+ \\(.*libvlc\\.so\\.5: invalid ELF header\\)"},
    {"SymlinkLoop", "libvlc.so.5",
     [](const std::string &p, const std::string &) {
       unlink(p.c_str());
       symlink(p.c_str(), p.c_str());
     },
     // The loop is no file: the loader finds no libvlc and dlopen gets the folder.
     NotLibVlc + "[0-9]+ \\(.*Is a directory\\)"},
    // Of this program's word size but cut inside its last loadable segment: without the
    // check dlopen maps the segment past the end and the process dies of SIGBUS.
    {"Truncated", "libvlc.so.5",
     [](const std::string &p, const std::string &g) { WriteAll(p, g.substr(0, LoadableEnd(g) - 64)); },
     NotLibVlc + "8 \\(.*libvlc\\.so\\.5: damaged library file \\(loadable segment [0-9]+ ends at "
                 "byte [0-9]+, the file has [0-9]+ bytes\\)\\)"},
    {"HeaderOnly", "libvlc.so.5",
     [](const std::string &p, const std::string &g) { WriteAll(p, g.substr(0, sizeof(Ehdr))); },
     NotLibVlc + "8 \\(.*damaged library file \\(its program headers end past the end of the "
                 "file, the file has [0-9]+ bytes\\)\\)"},
    {"ProgramHeadersFarAway", "libvlc.so.5",
     [](const std::string &p, const std::string &g) {
       WriteAll(p, Patched(g, [](Ehdr &h) { h.e_phoff = ~decltype(h.e_phoff){0} - 8; }));
     },
     NotLibVlc + "8 \\(.*its program headers end past the end of the file.*\\)"},
    {"ProgramHeaderSize", "libvlc.so.5",
     [](const std::string &p, const std::string &g) {
       WriteAll(p, Patched(g, [](Ehdr &h) { h.e_phentsize = 12; }));
     },
     NotLibVlc + "8 \\(.*its program headers have a size of 12 bytes.*\\)"},
    {"TruncatedCore", "libvlccore.so.9",
     [](const std::string &p, const std::string &g) { WriteAll(p, g.substr(0, LoadableEnd(g) - 64)); },
     NotCore + "8 \\(.*libvlccore\\.so\\.9: damaged library file.*\\)"},
    // (Root reads the file all the same: the row runs for other users only.)
    {"NoPermission", "libvlc.so.5",
     [](const std::string &p, const std::string &) { chmod(p.c_str(), 0); },
     NotLibVlc + "[0-9]+ \\(.*Permission denied\\)"},
};

// --- the scenarios, one function per row of LoaderScenarios.def ----------------------

void BelowTheMinimum0_9_10() {
  LoadDefaultFrom(FakeDir(), "Current libvlc version: 0.9.10, minimum supported version is 1.0.0");
  EXPECT_EQ(LibVlcVersion, 0x00090Au);
  CheckTable({0x00090A, 1, false}); // only libvlc_get_version was resolved
  CheckLoadsOnce();                 // the text stays for the life of the process
}

void Version1_0_0() {
  Succeeds(0x010000, "1.0.0 Goldeneye");
}

void Version1_0_6() {
  Succeeds(0x010006, "1.0.6 Goldeneye");
  EXPECT_EQ(reinterpret_cast<void *>(Orvane::libvlc_vprinterr), nullptr);
  reports.clear();
  EXPECT_EQ(Orvane::libvlc_media_list_player_previous(nullptr), -1);
  EXPECT_EQ(reports, std::vector<std::string>{
                         "libvlc_media_list_player_previous require libvlc 1.1.0"});
}

void Version1_1_0() {
  // The 1.1.0 block is looked up; the 1.1.1 gate ends the load successfully.
  Succeeds(0x010100, "1.1.0 The Luggage");
  EXPECT_NE(reinterpret_cast<void *>(Orvane::libvlc_vprinterr), nullptr);
  EXPECT_EQ(reinterpret_cast<void *>(Orvane::libvlc_video_set_format),
            FindEntryPoint("libvlc_video_set_format")->versionSubstitute);
}

void Version2_0_8() {
  Succeeds(0x020008, "2.0.8 Twoflower");
}

void Version2_1_0() {
  Succeeds(0x020100, "2.1.0 Rincewind");
}

void Version2_2_6() {
  Succeeds(0x020206, "2.2.6 Umbrella");
  reports.clear();
  Orvane::libvlc_media_player_stop_async(nullptr);
  EXPECT_EQ(reports, std::vector<std::string>{"libvlc_media_player_stop_async require libvlc 4.0.0"});
  EXPECT_EQ(Orvane::libvlc_media_new_callbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(reports.back(), "libvlc_media_new_callbacks require libvlc 3.0.0");
}

void Version3_0_18() {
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
}

void TrailingSeparators() {
  const std::string dir = fakes + "/v3_0_18";
  LoadLibVlc(dir + "///");
  EXPECT_EQ(LibVlcDir, dir);
  EXPECT_EQ(LibVlcLastError, "");
  EXPECT_EQ(LibVlcVersion, 0x030012u);
  CheckTable({0x030012, -1, false});
}

void MissingExportOfBlock2_0_0() {
  LoadLibVlcDefault();
  ExpectMissing("libvlc_audio_set_format_callbacks");
  EXPECT_NE(LibVlcHandle, nullptr);
  EXPECT_EQ(LibVlcVersion, 0x030012u);
  CheckTable({0x030012, IndexOf("libvlc_audio_set_format_callbacks"), true});
  CheckLoadsOnce();
}

void Version4_0_0WithoutTheRemovedFunctions() {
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
}

void NoGetVersion() {
  LoadLibVlcDefault();
  ExpectMissing("libvlc_get_version");
  EXPECT_NE(LibVlcHandle, nullptr);
  EXPECT_EQ(LibVlcVersion, 0u);
  EXPECT_EQ(LibVlcVersionText, "");
  CheckTable({0, 0, true}); // preset, nothing resolved
  CheckLoadsOnce();
}

void DamagedFiles() {
  // Each run fails before libvlc is loaded, so the next one starts over; none may crash.
  for (const DamagedRow &row : DamagedRows)
    if (geteuid() != 0 || std::strcmp(row.name, "NoPermission") != 0)
      RunDamaged(row);
  LoadLibVlc(fakes + "/v3_0_18");
  EXPECT_EQ(LibVlcLastError, "") << "a good libvlc loads after them";
}

void NotLoadableThenLoads() {
  // Failures before libvlc is loaded leave the table alone and let a later run start over.
  auto expectNothingLoaded = [] {
    EXPECT_EQ(LibVlcHandle, nullptr);
    for (int i = 0; i < EntryPointCount; ++i)
      EXPECT_EQ(*EntryPoints[i].slot, nullptr) << EntryPoints[i].name;
  };
  // The code, then what dlopen said.
  const std::regex noCore("Library not found libvlccore, GetLastError\\(\\) = [0-9]+ \\(.+\\)");
  const std::regex noLibVlc("Library not found libvlc, GetLastError\\(\\) = [0-9]+ \\(.+\\)");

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
}

const TLoaderScenario Scenarios[] = {
#define LOADER_SCENARIO(name, fake) {#name, &name},
#include "LoaderScenarios.def"
#undef LOADER_SCENARIO
};

const bool registered = RegisterLoaderScenarios("LoaderScenario", Scenarios, __FILE__);

} // namespace
