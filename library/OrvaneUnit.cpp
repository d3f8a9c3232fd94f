// The loader: finding, checking and loading libvlccore and libvlc, reading the version and
// filling the entry-point table; play-time formatting.
#include "OrvaneUnit.h"

#include <cstdio>
#include <fstream>

#include "OrvaneEntryTable.h"
#include "OrvaneHelpers.h"
#include "OrvaneLoader.h"
#include "platform/Platform.h"

namespace Orvane {

// Brings libvlc into the process from one directory and records the outcome in shared globals,
// which LoadLibVlc rewrites on each run that gets past its first check. Control runs in a fixed
// order: clean the directory, build both paths, compare word sizes, read version resources, load
// libvlccore, load libvlc, ask its version, fill the entry points. A failing step leaves its text
// in LibVlcLastError and ends the run. The file and version helpers hold no state of their own,
// and the play-time formatter is independent of the loader.
TLibHandle LibVlcHandle = nullptr;
TLibHandle LibVlcCoreHandle = nullptr;
std::string LibVlcDir;
std::string LibVlcFileName;
std::string LibVlcVersionText;
uint32_t LibVlcVersion = 0;
std::string LibVlcFileVersionText;
uint32_t LibVlcFileVersion = 0;
std::string LibVlcProductVersionText;
uint32_t LibVlcProductVersion = 0;
std::string LibVlcLastError;

// ---------------------------------------------------------------------------------------
// Version texts
// ---------------------------------------------------------------------------------------

int32_t ParseVersionPart(const char *&cursor) {
  // The cursor is a reference, so successive calls walk through one text. At a character that is
  // neither digit nor separator it stays put, and further calls give 0.
  if (!cursor)
    return 0;
  // Unsigned arithmetic wraps instead of overflowing; since 2^32 is a multiple of 256 the
  // low 8 bits, all that callers use, stay exact for numbers of any length.
  uint32_t value = 0;
  while (*cursor >= '0' && *cursor <= '9') {
    value = value * 10u + static_cast<uint32_t>(*cursor - '0');
    ++cursor;
  }
  if (*cursor == '.' || *cursor == ',')
    ++cursor;
  return static_cast<int32_t>(value);
}

uint32_t VersionTextToNumber(const std::string &text) {
  if (text.empty())
    return 0;
  const char *cursor = text.c_str();
  uint32_t result = 0;
  for (int shift = 24; shift >= 0; shift -= 8)
    result |= (static_cast<uint32_t>(ParseVersionPart(cursor)) & 0xFFu) << shift;
  return result;
}

// A suffix after the numbers does no harm: "3.0.18 Vetinari" stops at the space and gives
// 0x030012. A null text gives 0, which LoadLibVlc rejects as too old.
uint32_t VersionTextToLibVlcVersion(const char *text) {
  const char *cursor = text;
  const uint32_t major = static_cast<uint32_t>(ParseVersionPart(cursor)) & 0xFFu;
  const uint32_t minor = static_cast<uint32_t>(ParseVersionPart(cursor)) & 0xFFu;
  const uint32_t patch = static_cast<uint32_t>(ParseVersionPart(cursor)) & 0xFFu;
  return (major << 16) | (minor << 8) | patch;
}

// ---------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------

std::string GetInstallDir() { return PlatformInstallDir(); }

std::string GetLibraryFileName(const std::string &directory, const std::string &baseName) {
  return PlatformLibraryFileName(directory, baseName);
}

namespace {

uint32_t LittleEndian32(const unsigned char *p) {
  // Each byte is widened to unsigned before its shift; as a promoted int, a top byte of 0x80 or
  // more would not fit after the shift by 24.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t LittleEndian16(const unsigned char *p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A short read counts as failure, so callers never interpret bytes that the file did not supply.
bool ReadExactly(std::ifstream &file, unsigned char *buffer, std::streamsize count) {
  file.read(reinterpret_cast<char *>(buffer), count);
  return file.gcount() == count;
}

} // namespace

int32_t GetPeBitness(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open())
    return -1;
  unsigned char dosHeader[64];
  if (!ReadExactly(file, dosHeader, sizeof dosHeader))
    return 0;
  if (LittleEndian16(dosHeader) != 0x5A4D) // "MZ"
    return 0;
  // The DOS header keeps the file offset of the PE signature in its last four bytes, at 60.
  const uint32_t peOffset = LittleEndian32(dosHeader + 60);
  file.seekg(static_cast<std::streamoff>(peOffset), std::ios::beg);
  // The offset comes from the file and may be nonsense. A seek past the end can still succeed; the
  // signature read below then fails and the result is 0.
  if (!file || file.tellg() != static_cast<std::streamoff>(peOffset))
    return 0;
  unsigned char signature[4];
  if (!ReadExactly(file, signature, sizeof signature) || LittleEndian32(signature) != 0x00004550)
    return 0;
  // The COFF header follows the signature directly and starts with the two-byte machine field.
  unsigned char machine[2];
  if (!ReadExactly(file, machine, sizeof machine))
    return 0;
  switch (LittleEndian16(machine)) {
  case 0x014C: // i386
    return 32;
  case 0x0200: // IA-64
  case 0x0284: // Alpha 64
  case 0x8664: // x86-64
    return 64;
  default:
    return 0;
  }
}

int32_t GetElfBitness(const std::string &path) {
  // A C stream: the loader runs this once per process, and a first std::ifstream costs
  // more than the rest of finding the files.
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (!file)
    return -1;
  // Five bytes are enough: the four-byte magic, then the class at index 4.
  unsigned char ident[5];
  const bool read = std::fread(ident, 1, sizeof ident, file) == sizeof ident;
  std::fclose(file);
  if (!read)
    return 0;
  if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F')
    return 0;
  switch (ident[4]) { // EI_CLASS
  case 1:
    return 32;
  case 2:
    return 64;
  default:
    return 0;
  }
}

int32_t GetLibraryBitness(const std::string &path) {
#if defined(_WIN32)
  return GetPeBitness(path);
#else
  return GetElfBitness(path);
#endif
}

// Follows from the pointer size of this build, not of the system: 8-byte pointers give 64, even
// where 32-bit programs can run too.
int32_t GetProgramBitness() { return static_cast<int32_t>(sizeof(void *) * 8); }

std::string ReadVersionInfoValue(const std::string &path, const std::string &valueName) {
  return PlatformReadVersionInfoValue(path, valueName);
}

// ---------------------------------------------------------------------------------------
// The loader
// ---------------------------------------------------------------------------------------

std::string LoadErrorCode() {
  // Call this straight after the failed load, since a later failure replaces the stored code and
  // text. On Linux an empty path gives "2 (no library file)".
  std::string code = std::to_string(PlatformLastError());
  // What the system said, where it says something (dlerror): the code alone hides the cause.
  const std::string text = PlatformLastErrorText();
  if (!text.empty())
    code += " (" + text + ")";
  return code;
}

void LoadLibVlc(const std::string &directory) {
  // After a failed load the handle is still null, so another directory may be tried. Once it is
  // set, this return leaves the recorded state untouched.
  if (LibVlcHandle)
    return;

  // libvlc and its plugins run with these masks for the life of the process.
  PlatformMaskFpuExceptions();
  PlatformSetErrorMode();

  // Results of an earlier failed attempt must not show through when this run stops early.
  LibVlcVersionText.clear();
  LibVlcVersion = 0;
  LibVlcFileVersionText.clear();
  LibVlcFileVersion = 0;
  LibVlcProductVersionText.clear();
  LibVlcProductVersion = 0;
  LibVlcLastError.clear();

  // Trailing separators go; a lone root "/" stays, since it names a directory.
  LibVlcDir = directory;
  // "/opt/vlc//" becomes "/opt/vlc", and "//" becomes "/".
  while (!LibVlcDir.empty() && LibVlcDir.back() == PlatformPathSeparator &&
         !(PlatformPathSeparator == '/' && LibVlcDir.size() == 1))
    LibVlcDir.pop_back();

  std::string libVlcPath;
  std::string libVlcCorePath;
  LibVlcFileName.clear();
  if (!LibVlcDir.empty()) {
    // The root "/" already ends in the separator.
    const std::string prefix =
        LibVlcDir.back() == PlatformPathSeparator ? LibVlcDir : LibVlcDir + PlatformPathSeparator;
    LibVlcFileName = GetLibraryFileName(LibVlcDir, "libvlc");
    // With no libvlc file found, the name is empty and the path is just the directory. The bitness
    // check lets that through, and the load below reports the failure.
    libVlcPath = prefix + LibVlcFileName;
    libVlcCorePath = prefix + GetLibraryFileName(LibVlcDir, "libvlccore");
  }

  const int32_t bitness = GetLibraryBitness(libVlcPath);
  const int32_t programBitness = GetProgramBitness();
  // Checked before loading to give a clearer message than the system's. Results 0 and -1 pass on
  // purpose, leaving the system loader to name the cause.
  if ((bitness == 32 || bitness == 64) && bitness != programBitness) {
    LibVlcLastError = "Application is " + std::to_string(programBitness) + " bit, but " +
                      LibVlcFileName + " library is " + std::to_string(bitness) + " bit";
    return;
  }

  LibVlcFileVersionText = ReadVersionInfoValue(libVlcPath, "FileVersion");
  LibVlcProductVersionText = ReadVersionInfoValue(libVlcPath, "ProductVersion");
  LibVlcFileVersion = VersionTextToNumber(LibVlcFileVersionText);
  LibVlcProductVersion = VersionTextToNumber(LibVlcProductVersionText);

  // Must come before libvlc, which depends on it and should get the copy from the same directory.
  LibVlcCoreHandle = PlatformLoadLibrary(libVlcCorePath);
  if (!LibVlcCoreHandle) {
    LibVlcLastError = "Library not found libvlccore, GetLastError() = " + LoadErrorCode();
    return;
  }

  LibVlcHandle = PlatformLoadLibrary(libVlcPath);
  if (!LibVlcHandle) {
    LibVlcLastError = "Library not found libvlc, GetLastError() = " + LoadErrorCode();
    return;
  }

  // Presetting comes before the first lookup, because a reset afterwards would overwrite the slot
  // just resolved.
  ResetEntryPoints();
  if (!ResolveEarlyEntryPoint<&libvlc_get_version>())
    return;

  const char *versionText = libvlc_get_version();
  LibVlcVersionText = PlatformUtf8ToSystem(versionText);
  LibVlcVersion = VersionTextToLibVlcVersion(versionText);
  // The major number sits highest, so one comparison suffices: 0.9.10 is 0x00090A, below 0x10000.
  // The handle stays set after this failure, so later calls do not retry.
  if (LibVlcVersion < LIBVLC_V1_0_0) {
    LibVlcLastError = "Current libvlc version: " + std::to_string(LibVlcVersion >> 16) + "." +
                      std::to_string((LibVlcVersion >> 8) & 0xFFu) + "." +
                      std::to_string(LibVlcVersion & 0xFFu) +
                      ", minimum supported version is 1.0.0";
    return;
  }

  // A missing export is reported through LibVlcLastError, so the returned flag is not needed here.
  FillEntryPoints();
}

void LoadLibVlcDefault() {
  // Checking here as well spares the search for the install directory when libvlc is already
  // loaded.
  if (!LibVlcHandle)
    LoadLibVlc(GetInstallDir());
}

// ---------------------------------------------------------------------------------------
// Time formatting
// ---------------------------------------------------------------------------------------

namespace {

// Replaces every occurrence of a two-letter token, in any letter case.
void ReplaceToken(std::string &text, const char *token, const std::string &value) {
  // Builds a new string in one left-to-right pass, so inserted values are not scanned again.
  // Tokens must be given in lower case, as only the text is lowered: "MMm" with "mm" and "02"
  // gives "02m".
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    // The length test comes first, so a lone last letter is copied without reading beyond it.
    if (i + 1 < text.size() &&
        AsciiLower(text[i]) == token[0] && AsciiLower(text[i + 1]) == token[1]) {
      out += value;
      i += 2;
    } else {
      out += text[i++];
    }
  }
  text.swap(out);
}

std::string TwoDigits(uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

} // namespace

// Splits by repeated division: 93784005 ms leaves 5 ms and 93784 s, then 4 s, 3 min, 2 h and 1
// day, so "dd hh:mm:ss.ms" gives "01 02:03:04.005". Hours restart after 23; whole days appear only
// through dd.
std::string FormatPlayTime(const std::string &format, int64_t time) {
  const uint64_t t0 = time < 0 ? 0 : static_cast<uint64_t>(time);
  const uint64_t ms = t0 % 1000;
  uint64_t t = t0 / 1000;
  const uint64_t seconds = t % 60;
  t /= 60;
  const uint64_t minutes = t % 60;
  t /= 60;
  const uint64_t hours = t % 24;
  const uint16_t days = static_cast<uint16_t>(t / 24);

  std::string result = format;
  // Inserted values are digits and cannot form a new token. Order decides overlaps: in "mss" the
  // "ss" is replaced before "ms" is looked for, leaving the "m".
  ReplaceToken(result, "dd", TwoDigits(days));
  ReplaceToken(result, "hh", TwoDigits(hours));
  ReplaceToken(result, "mm", TwoDigits(minutes));
  ReplaceToken(result, "ss", TwoDigits(seconds));
  ReplaceToken(result, "ms", (ms < 10 ? "00" : ms < 100 ? "0" : "") + std::to_string(ms));
  return result;
}

} // namespace Orvane
