// The binding's pure parts, with no libvlc loaded: version texts, library files and their
// word size, the table's shape and its substitutes, play-time formatting.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"
#include "OrvaneLoader.h"

using namespace Orvane;

namespace {

// ---------------------------------------------------------------------------------------
// Version texts
// ---------------------------------------------------------------------------------------

struct VersionRow {
  const char *text;
  uint32_t libVlcVersion; // first three parts, 8 bits each
  uint32_t fourPart;      // VersionTextToNumber
};

// The four-part number is the three-part one moved up 8 bits, with the fourth part in the low
// byte: 24 is 0x18, so "3.0.24" gives 0x030018 and 0x03001800. Of these rows only "1.2.3.4.5" has
// a fourth part other than zero; its fifth part is dropped.
const VersionRow versionRows[] = {
    {"3.0.24 Vetinari", 0x030018, 0x03001800},
    {"3.0.18.0", 0x030012, 0x03001200},
    {"3.0.18", 0x030012, 0x03001200},
    {"3.0.260", 0x030004, 0x03000400},        // parts are taken modulo 256
    {"2,2,6", 0x020206, 0x02020600},          // comma separators
    {"", 0, 0},
    {"abc", 0, 0},                            // no digit: the cursor stays, every part is 0
    {"12345678901234567890.1.2", 0xD20102, 0xD2010200}, // 20 digits: low 8 bits = 210
    {"99999999999999999999", 0xFF0000, 0xFF000000},
    {"1.2.3.4.5", 0x010203, 0x01020304},
    {"0.9.10 Grishenko", 0x00090A, 0x00090A00},
    {"4.0.0-dev", 0x040000, 0x04000000},
    {"1..3", 0x010003, 0x01000300},           // an empty part reads as 0 and its dot is passed
    {"v3.0.0", 0, 0},
};

TEST(VersionText, TableOfTexts) {
  for (const VersionRow &r : versionRows) {
    // The text goes into the trace because a failed comparison inside the loop would otherwise not
    // tell which row it came from.
    SCOPED_TRACE(std::string("text \"") + r.text + "\"");
    EXPECT_EQ(VersionTextToLibVlcVersion(r.text), r.libVlcVersion);
    EXPECT_EQ(VersionTextToNumber(r.text), r.fourPart);
  }
}

// ParseVersionPart takes the cursor by reference and moves it past what it read, so repeated calls
// walk through a text. These checks fix where it stops, as both number functions are expected to
// stay at 0 for parts that are not there.
TEST(VersionText, ParseVersionPartCursor) {
  const char *cursor = nullptr;
  // A null cursor reads as 0 and stays null.
  EXPECT_EQ(ParseVersionPart(cursor), 0);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(VersionTextToLibVlcVersion(nullptr), 0u);

  const char *text = "12.x";
  cursor = text;
  EXPECT_EQ(ParseVersionPart(cursor), 12);
  EXPECT_EQ(cursor, text + 3); // past the digits and the one dot
  EXPECT_EQ(ParseVersionPart(cursor), 0);
  EXPECT_EQ(cursor, text + 3); // "x" is neither digit nor separator: the cursor stays

  const char *end = "7";
  cursor = end;
  EXPECT_EQ(ParseVersionPart(cursor), 7);
  EXPECT_EQ(*cursor, '\0');
  EXPECT_EQ(ParseVersionPart(cursor), 0); // stops at the terminating zero
  EXPECT_EQ(*cursor, '\0');
}

// ---------------------------------------------------------------------------------------
// Library files and word size (crafted files)
// ---------------------------------------------------------------------------------------

class TempDir {
public:
  TempDir() {
    // mkdtemp writes the generated name over the XXXXXX, so the template must be a writable local
    // array, not a pointer to a string literal.
    char tmpl[] = "/tmp/orvane_core_XXXXXX";
    path = mkdtemp(tmpl);
  }
  // Removes the whole folder with whatever a test put there. rm does not follow symbolic links, so
  // a link back to the folder itself, as one test makes, does no harm.
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  // Creates the file or truncates an existing one, and returns its full path. Empty bytes give a
  // file of length zero, which is enough for the tests that only look at names.
  std::string File(const std::string &name, const std::vector<unsigned char> &bytes) const {
    const std::string p = path + "/" + name;
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::string path;
};

// A DOS header with the PE header at peOffset, the signature and a machine type.
std::vector<unsigned char> PeImage(uint32_t peOffset, const char *signature, int machine,
                                   size_t size = 0) {
  // The image is never smaller than its header needs: offset 128 gives 128 + 4 + 2 = 134 bytes, or
  // 132 when machine is negative, so that the file ends right after the signature. A larger size
  // only adds zero bytes at the end.
  std::vector<unsigned char> b(std::max<size_t>(size, peOffset + 4 + (machine >= 0 ? 2 : 0)), 0);
  b[0] = 'M';
  b[1] = 'Z';
  // The four bytes at 60 hold the offset of the PE header, lowest byte first: 128 is stored as 80
  // 00 00 00 in hexadecimal.
  for (int i = 0; i < 4; ++i)
    b[60 + i] = static_cast<unsigned char>(peOffset >> (8 * i));
  // Four bytes are read from signature whatever they hold, so the caller must pass at least four;
  // zeros inside it are copied and do not end it.
  for (int i = 0; i < 4 && peOffset + i < b.size(); ++i)
    b[peOffset + i] = static_cast<unsigned char>(signature[i]);
  // The machine type follows the signature, low byte first: 0x8664 is stored as 64 86.
  if (machine >= 0 && peOffset + 5 < b.size()) {
    b[peOffset + 4] = static_cast<unsigned char>(machine & 0xFF);
    b[peOffset + 5] = static_cast<unsigned char>(machine >> 8);
  }
  return b;
}

// An array of exactly four bytes without a terminating zero, so it must not be used as a C string.
const char PE_SIG[4] = {'P', 'E', 0, 0};

TEST(LibraryBitness, PeImages) {
  TempDir dir;
  struct Row {
    const char *name;
    std::vector<unsigned char> bytes;
    int32_t bitness;
  };
  // Both damaged images start from a valid i386 one, so the single change is the only reason for
  // the result 0.
  std::vector<unsigned char> noMz = PeImage(128, PE_SIG, 0x14C);
  noMz[0] = 'X';
  std::vector<unsigned char> shortImage = PeImage(128, PE_SIG, 0x14C);
  // 63 bytes cut off the last byte of the offset field at 60 to 63, one byte short of a full DOS
  // header.
  shortImage.resize(63);
  const Row rows[] = {
      {"i386", PeImage(128, PE_SIG, 0x014C), 32},
      {"ia64", PeImage(128, PE_SIG, 0x0200), 64},
      {"alpha64", PeImage(128, PE_SIG, 0x0284), 64},
      {"amd64", PeImage(128, PE_SIG, 0x8664), 64},
      {"arm_unlisted", PeImage(128, PE_SIG, 0x01C0), 0},
      {"arm64_unlisted", PeImage(128, PE_SIG, 0xAA64), 0},
      {"header_at_64", PeImage(64, PE_SIG, 0x8664), 64},
      {"shorter_than_64", shortImage, 0},
      {"empty", {}, 0},
      {"no_mz", noMz, 0},
      {"e_lfanew_beyond_end", PeImage(128, PE_SIG, 0x8664, 200), 64}, // control: inside
      {"no_pe_signature", PeImage(128, "PX\0\0", 0x8664), 0},
      {"no_machine_bytes", PeImage(128, PE_SIG, -1), 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(GetPeBitness(dir.File(r.name, r.bytes)), r.bitness);
  }
  // e_lfanew pointing past the end of the file, and to the largest offset.
  std::vector<unsigned char> beyond = PeImage(64, PE_SIG, 0x8664);
  // The stored bytes 00 10 00 00 read as 0x1000, while the image built with offset 64 is only 70
  // bytes long.
  beyond[60] = 0x00, beyond[61] = 0x10, beyond[62] = 0, beyond[63] = 0; // 4096 > size
  EXPECT_EQ(GetPeBitness(dir.File("beyond", beyond)), 0);
  // The offset becomes 0xFFFFFFFF. Adding the few header bytes to it in 32 bits would wrap round
  // to a small number and pass a bounds check, so this case holds the reader to a check without
  // overflow.
  beyond[60] = beyond[61] = beyond[62] = beyond[63] = 0xFF;
  EXPECT_EQ(GetPeBitness(dir.File("beyond_max", beyond)), 0);
  // A file that cannot be opened gives -1, unlike one that opens but is not a known image, which
  // gives 0.
  EXPECT_EQ(GetPeBitness(dir.path + "/missing.dll"), -1);
}

TEST(LibraryBitness, ElfFiles) {
  TempDir dir;
  // The byte after the four magic bytes is the ELF class: 1 stands for 32 bits and 2 for 64. Seven
  // bytes are enough here, so the reader may not ask for a complete ELF header.
  const std::vector<unsigned char> elf32 = {0x7F, 'E', 'L', 'F', 1, 1, 1};
  const std::vector<unsigned char> elf64 = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  const std::vector<unsigned char> badClass = {0x7F, 'E', 'L', 'F', 3, 1, 1};
  // Only the magic bytes: the class byte at index 4 is missing.
  const std::vector<unsigned char> shortElf = {0x7F, 'E', 'L', 'F'};
  const std::vector<unsigned char> notElf = {'M', 'Z', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(GetElfBitness(dir.File("a32", elf32)), 32);
  EXPECT_EQ(GetElfBitness(dir.File("a64", elf64)), 64);
  EXPECT_EQ(GetElfBitness(dir.File("bad", badClass)), 0);
  EXPECT_EQ(GetElfBitness(dir.File("short", shortElf)), 0);
  EXPECT_EQ(GetElfBitness(dir.File("pe", notElf)), 0);
  EXPECT_EQ(GetElfBitness(dir.path), 0); // a directory opens but reads nothing
  EXPECT_EQ(GetElfBitness(dir.path + "/missing.so"), -1);
  EXPECT_EQ(GetElfBitness(""), -1);
  // This platform reads ELF; the program's own word size is what libvlc must match.
  EXPECT_EQ(GetLibraryBitness(dir.path + "/a32"), 32);
  // The word size comes from the pointer size of the test program itself, for example 8 * 8 = 64,
  // so the check holds for 32-bit and 64-bit builds alike.
  EXPECT_EQ(GetProgramBitness(), static_cast<int32_t>(sizeof(void *) * 8));
}

TEST(LibraryFileName, ChoosesTheFirstThatExists) {
  TempDir dir;
  // A folder that does not exist, an empty folder name and an empty folder all give the empty
  // text.
  EXPECT_EQ(GetLibraryFileName(dir.path + "/nowhere", "libvlc"), "");
  EXPECT_EQ(GetLibraryFileName("", "libvlc"), "");
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlc"), "");

  // What follows ".so." must be one plain number, so neither 5.6.1 nor x counts as a match.
  dir.File("libvlc.so.5.6.1", {});
  dir.File("libvlc.so.x", {});
  mkdir((dir.path + "/libvlc.so.7").c_str(), 0755); // a directory is not a library file
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlc"), "");

  dir.File("libvlc.so.5", {});
  // The name must match up to ".so": libvlccore must not be taken for libvlc, nor the other way
  // round.
  dir.File("libvlccore.so.9", {});
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlc"), "libvlc.so.5");
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlccore"), "libvlccore.so.9");
  EXPECT_EQ(GetLibraryFileName(dir.path + "/", "libvlc"), "libvlc.so.5");
  // The numbers are compared as numbers. Compared as text, "12" would sort before "5" and the
  // older file would win.
  dir.File("libvlc.so.12", {});
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlc"), "libvlc.so.12"); // the highest number

  // The development link comes first; links are followed.
  ASSERT_EQ(symlink("libvlc.so.5", (dir.path + "/libvlc.so").c_str()), 0);
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlc"), "libvlc.so");
  ASSERT_EQ(symlink("missing.so.1", (dir.path + "/libvlccore.so").c_str()), 0);
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlccore"), "libvlccore.so.9"); // dangling link
  // The folder may itself be reached through a link; the result is then the same as for the
  // folder, here the development link made above.
  ASSERT_EQ(symlink(dir.path.c_str(), (dir.path + "/linked").c_str()), 0);
  EXPECT_EQ(GetLibraryFileName(dir.path + "/linked", "libvlc"), "libvlc.so");
  EXPECT_EQ(GetLibraryFileName(dir.path + "/libvlc.so.5", "libvlc"), ""); // a file, no folder
}

TEST(LibraryFileName, ANumberBeyondTheUsualOnesIsFoundWhenItIsTheOnlyOne) {
  // The usual numbers are tried by name; the folder is read only when none of them is there.
  TempDir dir;
  // Of 40 and 400 the higher number wins, and 0400x is passed over because it does not end in a
  // digit.
  dir.File("libvlc.so.40", {});
  dir.File("libvlc.so.400", {});
  dir.File("libvlc.so.0400x", {});
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlc"), "libvlc.so.400");
  // Number 0 wins although 400 is still there, which shows that a usual number goes before any
  // that is found only by reading the folder. Among the usual ones the highest wins again, so 15
  // then replaces 0.
  dir.File("libvlc.so.0", {});
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlc"), "libvlc.so.0");
  dir.File("libvlc.so.15", {});
  EXPECT_EQ(GetLibraryFileName(dir.path, "libvlc"), "libvlc.so.15");
}

TEST(InstallDir, EnvironmentComesFirst) {
  // The test does not create this folder: the value of the variable is expected back as it is,
  // without a search for libvlc in it.
  setenv("ORVANE_LIBVLC_DIR", "/opt/some/where", 1);
  EXPECT_EQ(GetInstallDir(), "/opt/some/where");
  // The variable is process-wide, so it must be gone before the standard directories can be tried.
  unsetenv("ORVANE_LIBVLC_DIR");
  // Otherwise the first standard directory that holds libvlc, or empty.
  const std::string found = GetInstallDir();
  // An empty result is accepted, so the test also passes on a machine without libvlc; a folder
  // that is returned must really hold the library.
  if (!found.empty()) {
    EXPECT_NE(GetLibraryFileName(found, "libvlc"), "");
  }
}

TEST(Version, ResourceTextsStayEmptyHere) {
  EXPECT_EQ(ReadVersionInfoValue("/bin/sh", "FileVersion"), "");
}

// ---------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------

TEST(EntryTable, BlocksInLookupOrder) {
  // An assertion that ends the test, because the fixed indexes up to 295 used below would read
  // past a shorter table.
  ASSERT_EQ(EntryPointCount, 296);
  // The counts add up to 296 and also give the landmarks: the 164 base rows take indexes 0 to 163,
  // 1.1.0 starts at 164, and the two rows of 4.0.0 are 294 and 295.
  const std::vector<std::pair<uint32_t, int>> expected = {
      {BASE, 164},  {V1_1_0, 31}, {V1_1_1, 10}, {V1_1_5, 1}, {V2_0_0, 15},
      {V2_1_0, 11}, {V2_2_0, 14}, {V3_0_0, 48}, {V4_0_0, 2}};
  std::vector<std::pair<uint32_t, int>> seen;
  for (int i = 0; i < EntryPointCount; ++i) {
    // A new pair starts whenever the block changes, so a block split into two runs would appear
    // twice in seen and fail the comparison.
    if (seen.empty() || seen.back().first != EntryPoints[i].block)
      seen.push_back({EntryPoints[i].block, 0});
    ++seen.back().second;
  }
  EXPECT_EQ(seen, expected); // also: each block in one run, blocks ascending

  // Landmarks of the lookup order.
  EXPECT_STREQ(EntryPoints[0].name, "libvlc_get_version");
  EXPECT_STREQ(EntryPoints[163].name, "libvlc_vlm_get_media_instance_rate");
  EXPECT_STREQ(EntryPoints[164].name, "libvlc_errmsg");
  EXPECT_STREQ(EntryPoints[294].name, "libvlc_media_player_stop_async");
  EXPECT_STREQ(EntryPoints[295].name, "libvlc_media_list_player_stop_async");

  // Sets drop duplicates, so a full size of 296 proves that no two rows share a name or a slot.
  // With a shared slot, filling one row would overwrite the function of another.
  std::set<std::string> names;
  std::set<void **> slots;
  for (int i = 0; i < EntryPointCount; ++i) {
    names.insert(EntryPoints[i].name);
    slots.insert(EntryPoints[i].slot);
    EXPECT_EQ(FindEntryPoint(EntryPoints[i].name), &EntryPoints[i]);
  }
  EXPECT_EQ(names.size(), 296u);
  EXPECT_EQ(slots.size(), 296u);
  EXPECT_EQ(FindEntryPoint("libvlc_nothing"), nullptr);
  // A slot is the address of the function pointer variable that callers use, so writing through
  // the table changes what Orvane::libvlc_new calls.
  EXPECT_EQ(FindEntryPoint("libvlc_new")->slot, reinterpret_cast<void **>(&Orvane::libvlc_new));
}

TEST(EntryTable, RemovedAndSubstitutes) {
  int removed = 0, removedBase = 0, removed110 = 0, version = 0, removal = 0;
  std::vector<std::string> both;
  for (int i = 0; i < EntryPointCount; ++i) {
    const TEntryPointInfo &e = EntryPoints[i];
    SCOPED_TRACE(e.name);
    if (e.removedIn4) {
      ++removed;
      // The comparison adds 0 or 1, which counts the removed rows by the block they came in with.
      removedBase += e.block == BASE;
      removed110 += e.block == V1_1_0;
    }
    version += e.versionSubstitute != nullptr;
    removal += e.removalSubstitute != nullptr;
    EXPECT_EQ(e.removalSubstitute != nullptr, e.removedIn4);
    // Base rows have no version substitute, since no version lacks them, and libvlc_vprinterr is
    // the one other exception: 296 - 164 - 1 = 131.
    const bool expectVersion = e.block != BASE && std::string(e.name) != "libvlc_vprinterr";
    EXPECT_EQ(e.versionSubstitute != nullptr, expectVersion);
    // A row with both substitutes must be a removed one outside the base block. There are 47 - 44
    // = 3 of these, all from 1.1.0. The two functions must differ because their report texts
    // differ.
    if (e.versionSubstitute && e.removalSubstitute) {
      both.push_back(e.name);
      EXPECT_NE(e.versionSubstitute, e.removalSubstitute);
    }
  }
  EXPECT_EQ(removed, 47);
  EXPECT_EQ(removedBase, 44);
  EXPECT_EQ(removed110, 3);
  EXPECT_EQ(version, 131);
  EXPECT_EQ(removal, 47);
  EXPECT_EQ(both, (std::vector<std::string>{"libvlc_video_get_marquee_string",
                                            "libvlc_vlm_get_event_manager",
                                            "libvlc_media_get_tracks_info"}));
  EXPECT_TRUE(FindEntryPoint("libvlc_media_player_stop")->removedIn4);
  EXPECT_FALSE(FindEntryPoint("libvlc_media_player_stop_async")->removedIn4);
  EXPECT_STREQ(BlockVersionText(V1_1_5), "1.1.5");
  EXPECT_STREQ(BlockVersionText(BASE), "");
}

TEST(EntryTable, ResetPresetsTheBlocks) {
  // Read before the reset, because this row has no substitute to preset and its slot must keep the
  // value it had, whatever that was.
  void *const vprinterrBefore = reinterpret_cast<void *>(Orvane::libvlc_vprinterr);
  ResetEntryPoints();
  for (int i = 0; i < EntryPointCount; ++i) {
    const TEntryPointInfo &e = EntryPoints[i];
    SCOPED_TRACE(e.name);
    if (std::string(e.name) == "libvlc_vprinterr")
      EXPECT_EQ(*e.slot, vprinterrBefore); // untouched
    else if (e.block == BASE)
      EXPECT_EQ(*e.slot, nullptr);
    else
      EXPECT_EQ(*e.slot, e.versionSubstitute);
  }
}

// The substitutes' reports and results. A capturing sink stands in for the console form,
// which would end this program.
std::vector<std::string> reports;
// The reports pile up over calls, so a check that counts them has to clear the list first.
void CaptureReport(const std::string &text) { reports.push_back(text); }

// What a substitute must return, by name; everything not listed returns the type's zero.
const std::map<std::string, int> versionNeutral = {
    {"libvlc_video_get_logo_int", -1},        {"libvlc_video_get_marquee_int", -1},
    {"libvlc_video_get_cursor", -1},          {"libvlc_video_get_size", -1},
    {"libvlc_media_list_player_previous", -1}, {"libvlc_audio_set_delay", -1},
    {"libvlc_video_set_spu_delay", -1},       {"libvlc_media_get_parsed_status", 1},
};
const std::map<std::string, int> removalNeutral = {{"libvlc_audio_output_get_device_type", -1}};
// Compared in both directions: a listed name must return a floating-point type, and a name that is
// not listed must not.
const std::set<std::string> floatResults = {
    "libvlc_video_get_adjust_float",          "libvlc_audio_equalizer_get_band_frequency",
    "libvlc_audio_equalizer_get_preamp",      "libvlc_audio_equalizer_get_amp_at_index",
    "libvlc_media_player_get_fps",            "libvlc_vlm_get_media_instance_position"};

struct CallOutcome {
  // Stays false when no entry has the wanted name, which tells a missing call from one that
  // returned zero.
  bool called = false;
  bool isVoid = false, isPointer = false, isFloat = false;
  double value = 0; // pointer results: 0 for null, 1 otherwise
};

// Declared but not defined, so a signature that neither specialisation below matches stops the
// build instead of going untested.
template <typename F> struct Caller;
template <typename R, typename... A> struct Caller<R (*)(A...)> {
  static CallOutcome Call(void *p) {
    CallOutcome o;
    o.called = true;
    // The table keeps plain void pointers; the call must go through the function's real signature,
    // or its arguments and result would be passed wrongly.
    auto f = reinterpret_cast<R (*)(A...)>(p);
    // Decided at compile time, since a void result cannot be stored in value and that branch would
    // not compile for it.
    if constexpr (std::is_void_v<R>) {
      o.isVoid = true;
      // Expands to one value-initialised argument per parameter: zero for numbers, null for
      // pointers.
      f(A{}...);
    } else if constexpr (std::is_pointer_v<R>) {
      o.isPointer = true;
      o.value = f(A{}...) != nullptr;
    } else {
      o.isFloat = std::is_floating_point_v<R>;
      o.value = static_cast<double>(f(A{}...));
    }
    return o;
  }
};
// A function with "..." has a type of its own that the first specialisation does not match. Only
// the fixed parameters get arguments. There is no void branch, so a variadic entry that returns
// void would not compile here.
template <typename R, typename... A> struct Caller<R (*)(A..., ...)> {
  static CallOutcome Call(void *p) {
    CallOutcome o;
    o.called = true;
    auto f = reinterpret_cast<R (*)(A..., ...)>(p);
    if constexpr (std::is_pointer_v<R>) {
      o.isPointer = true;
      o.value = f(A{}...) != nullptr;
    } else {
      o.value = static_cast<double>(f(A{}...));
    }
    return o;
  }
};

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

// Calls a substitute with value-initialised arguments of its slot's signature.
CallOutcome CallSubstitute(const char *name, void *substitute) {
// Each row of the .def file becomes one if statement that compares the name and returns. ::n is
// the declaration from libvlc's header, used for its type alone; the call goes to the substitute.
// The other columns are not needed here.
#define EP(n, block, removed, neutral, kind)                                                  \
  if (std::string(name) == #n)                                                                \
    return Caller<decltype(&::n)>::Call(substitute);
#include "OrvaneEntryPoints.def"
#undef EP
  // No row had this name; called is still false, and CheckSubstitute fails on that.
  return CallOutcome();
}

// Returns void because the ASSERT macros need that. A failed one leaves only this function, so the
// caller's loop goes on with the next row.
void CheckSubstitute(const TEntryPointInfo &e, void *substitute, const std::string &text,
                     const std::map<std::string, int> &exceptions) {
  reports.clear();
  const CallOutcome o = CallSubstitute(e.name, substitute);
  ASSERT_TRUE(o.called);
  // Comparing the whole list checks both the text and that there was exactly one report.
  ASSERT_EQ(reports, std::vector<std::string>{text});
  const auto ex = exceptions.find(e.name);
  const double expected = ex == exceptions.end() ? 0.0 : ex->second;
  if (!o.isVoid) {
    EXPECT_EQ(o.value, expected);
  }
  EXPECT_EQ(o.isFloat, floatResults.count(e.name) == 1);
  if (o.isPointer) {
    // A pointer result must be null, so no pointer function may be listed among the exceptions.
    EXPECT_EQ(ex, exceptions.end());
  }
}

TEST(Substitutes, ReportAndNeutralResultOfEach) {
  SetReportSink(CaptureReport);
  int calledVersion = 0, calledRemoval = 0;
  for (int i = 0; i < EntryPointCount; ++i) {
    const TEntryPointInfo &e = EntryPoints[i];
    SCOPED_TRACE(e.name);
    if (e.versionSubstitute) {
      // A row with both substitutes is called once for each, with a different text and a different
      // list of exceptions.
      CheckSubstitute(e, e.versionSubstitute,
                      std::string(e.name) + " require libvlc " + BlockVersionText(e.block),
                      versionNeutral);
      ++calledVersion;
    }
    if (e.removalSubstitute) {
      CheckSubstitute(e, e.removalSubstitute, std::string(e.name) + " is missing in libvlc 4.0.0",
                      removalNeutral);
      ++calledRemoval;
    }
  }
  // The totals guard against a table that lost its substitutes: the loop would then check nothing
  // and still pass.
  EXPECT_EQ(calledVersion, 131);
  EXPECT_EQ(calledRemoval, 47);

  // Every call reports again; the substitute changes no slot.
  reports.clear();
  // Puts the substitutes into the slots, so that the calls below go through the ordinary function
  // pointers as in a program; without it those slots could still be null when this test runs
  // alone.
  ResetEntryPoints();
  EXPECT_EQ(Orvane::libvlc_media_list_player_previous(nullptr), -1);
  EXPECT_EQ(Orvane::libvlc_media_list_player_previous(nullptr), -1);
  EXPECT_EQ(reports, (std::vector<std::string>(
                         2, "libvlc_media_list_player_previous require libvlc 1.1.0")));
  EXPECT_EQ(reinterpret_cast<void *>(Orvane::libvlc_media_list_player_previous),
            FindEntryPoint("libvlc_media_list_player_previous")->versionSubstitute);
  // Null takes the capturing sink out again, so later tests do not inherit it.
  SetReportSink(nullptr);
  EXPECT_NE(GetReportSink(), &CaptureReport);
}

TEST(Reports, Texts) {
  SetReportSink(CaptureReport);
  reports.clear();
  // The version is passed as text and goes into the report unchanged, so these calls need neither
  // a loaded library nor a table lookup.
  ReportRequiredVersion("libvlc_media_new_callbacks", "3.0.0");
  ReportRemovedEntryPoint("libvlc_media_player_stop", "4.0.0");
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "libvlc_media_new_callbacks require libvlc 3.0.0",
                         "libvlc_media_player_stop is missing in libvlc 4.0.0"}));
  EXPECT_EQ(GetReportSink(), &CaptureReport);
  SetReportSink(nullptr);
}

// ---------------------------------------------------------------------------------------
// Play-time formatting
// ---------------------------------------------------------------------------------------

TEST(FormatPlayTime, TableOfCases) {
  // One day in milliseconds: 24 * 60 * 60 * 1000.
  const int64_t day = 86400000;
  struct Row {
    const char *format;
    // Milliseconds; a negative time is shown as zero. For example, 3723004 is 3600000 + 2 * 60000
    // + 3 * 1000 + 4, thus 01:02:03.004, and 90061001 is one day more than 3661001, or
    // 01:01:01.001.
    int64_t time;
    const char *text;
  } rows[] = {
      {"hh:mm:ss.ms", 3723004, "01:02:03.004"},
      {"hh:mm:ss.ms", 0, "00:00:00.000"},
      {"hh:mm:ss.ms", -1, "00:00:00.000"},
      {"hh:mm:ss.ms", INT64_MIN, "00:00:00.000"},
      {"hh:mm:ss.ms", 90061001, "01:01:01.001"}, // the day is dropped: hours wrap at 24
      {"hh:mm:ss.ms", 59999, "00:00:59.999"},
      {"hh:mm:ss.ms", 45296078, "12:34:56.078"},
      {"dd hh", 90061001, "01 01"},
      {"dd hh", 100 * day, "100 00"},
      {"dd", 65536 * day, "00"},         // days are kept modulo 65536
      {"dd", 65537 * day + 5, "01"},
      {"HH:MM", 3723004, "01:02"},
      {"Hh:mM:Ss.mS", 3723004, "01:02:03.004"},
      {"DD", 2 * day, "02"},
      {"no tokens here", 3723004, "no tokens here"},
      {"", 3723004, ""},
      {"mms", 3723004, "02s"},           // "mm" consumes its letters before "ms" is looked for
      {"hhh", 3723004, "01h"},
      {"ms ms", 7, "007 007"},
      {"ms", 42, "042"},
      {"[ss]", 61000, "[01]"},
      {"hh:mm:ss.ms", INT64_MAX, "07:12:55.807"},
  };
  // Tokens match in any letter case, and text that is no token is copied as it stands, so the
  // expected texts also cover brackets, spaces and leftover letters.
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string("\"") + r.format + "\" " + std::to_string(r.time));
    EXPECT_EQ(FormatPlayTime(r.format, r.time), r.text);
  }
}

} // namespace
