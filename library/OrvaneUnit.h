// OrvaneUnit: finding and loading libvlc at run time, the process-wide table of libvlc
// entry points, the substitutes that report missing functions, the start-argument vector
// and play-time formatting. No Qt here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <vlc/vlc.h>

namespace Orvane {

// ---------------------------------------------------------------------------------------
// Loader state (process-wide; libvlc is loaded at most once and never unloaded)
// ---------------------------------------------------------------------------------------

/// A loaded module (dlopen handle on POSIX, HMODULE on Windows); null when not loaded.
using TLibHandle = void *;

/// libvlc's module; non-null means libvlc is loaded, even when a later loader step failed.
extern TLibHandle LibVlcHandle;
/// libvlccore's module; held only to keep libvlccore loaded.
extern TLibHandle LibVlcCoreHandle;
/// The directory of the last LoadLibVlc run, without trailing separators.
extern std::string LibVlcDir;
/// The file name of libvlc inside LibVlcDir; empty when no such file was found.
extern std::string LibVlcFileName;
/// The text that libvlc_get_version returned.
extern std::string LibVlcVersionText;
/// The loaded version, major * 65536 + minor * 256 + patch; 0 until read.
extern uint32_t LibVlcVersion;
/// The "FileVersion" text of libvlc's version resource (Windows); empty when absent.
extern std::string LibVlcFileVersionText;
/// LibVlcFileVersionText as a four-part number.
extern uint32_t LibVlcFileVersion;
/// The "ProductVersion" text of libvlc's version resource (Windows); empty when absent.
extern std::string LibVlcProductVersionText;
/// LibVlcProductVersionText as a four-part number.
extern uint32_t LibVlcProductVersion;
/// The error text of the last LoadLibVlc run; empty means that run succeeded.
extern std::string LibVlcLastError;

/// Version thresholds, encoded as LibVlcVersion is.
enum : uint32_t {
  LIBVLC_V1_0_0 = 0x10000,
  LIBVLC_V1_1_0 = 0x10100,
  LIBVLC_V1_1_1 = 0x10101,
  LIBVLC_V1_1_5 = 0x10105,
  LIBVLC_V2_0_0 = 0x20000,
  LIBVLC_V2_1_0 = 0x20100,
  LIBVLC_V2_2_0 = 0x20200,
  LIBVLC_V3_0_0 = 0x30000,
  LIBVLC_V4_0_0 = 0x40000,
};

/// Loads libvlccore and libvlc from a directory and fills the entry-point table; success is
/// LibVlcLastError empty afterwards. Does nothing once libvlc is loaded.
void LoadLibVlc(const std::string &directory);
/// LoadLibVlc with GetInstallDir, unless libvlc is already loaded.
void LoadLibVlcDefault();
/// The libvlc install directory: the registry on Windows; ORVANE_LIBVLC_DIR or the first
/// standard library directory holding libvlc elsewhere. Empty when none is found.
std::string GetInstallDir();
/// The file name of the library with this base name in the directory ("libvlc.dll" on
/// Windows; "libvlc.so" or "libvlc.so.N" elsewhere), or empty when there is none.
std::string GetLibraryFileName(const std::string &directory, const std::string &baseName);
/// Word size of a PE image: 32, 64, 0 (not a PE image or an unlisted machine) or -1 (cannot open).
int32_t GetPeBitness(const std::string &path);
/// Word size of an ELF file: 32, 64, 0 (not an ELF file) or -1 (cannot open).
int32_t GetElfBitness(const std::string &path);
/// Word size of a library file as this platform reads it: PE on Windows, ELF elsewhere.
int32_t GetLibraryBitness(const std::string &path);
/// The word size of this program: 32 or 64.
int32_t GetProgramBitness();
/// One string value of the file's version resource (Windows), or empty.
std::string ReadVersionInfoValue(const std::string &path, const std::string &valueName);
/// A dotted version text as a four-part number (each part modulo 256, 8 bits each).
uint32_t VersionTextToNumber(const std::string &text);
/// The next number of a dotted version text; advances the cursor past the digits and one
/// following "." or ",". A null cursor gives 0.
int32_t ParseVersionPart(const char *&cursor);
/// The first three numbers of a version text as major * 65536 + minor * 256 + patch.
uint32_t VersionTextToLibVlcVersion(const char *text);

// ---------------------------------------------------------------------------------------
// Missing entry-point reports
// ---------------------------------------------------------------------------------------

/// Receives the text of a missing-function report. A GUI toolkit installs one that shows a
/// message box captioned "libvlc"; it returns when the user has closed it.
using TReportSink = void (*)(const std::string &text);

/// Installs the sink for missing-function reports; null restores the default.
/// The default writes the text and a line end to standard output and ends the program with
/// a non-zero exit code (Windows GUI programs get a message box instead).
void SetReportSink(TReportSink sink);
/// The sink in use.
TReportSink GetReportSink();
/// Reports "name require libvlc version".
void ReportRequiredVersion(const std::string &name, const std::string &version);
/// Reports "name is missing in libvlc version".
void ReportRemovedEntryPoint(const std::string &name, const std::string &version);
/// Exit code of a console program ended by a missing-function report.
constexpr int REPORT_EXIT_CODE = 3;

// ---------------------------------------------------------------------------------------
// The entry-point table
// ---------------------------------------------------------------------------------------


} // namespace Orvane

// libvlc 4.0.0's asynchronous stops, which libvlc 3's headers do not declare, declared in
// the global namespace, so that decltype works
// for every row alike (no target links libvlc, so these are never defined or called).
extern "C" {
/// libvlc 4.0.0's asynchronous stop of a media player (declared for its slot's type).
int libvlc_media_player_stop_async(libvlc_media_player_t *p_mi);
/// libvlc 4.0.0's asynchronous stop of a media list player (declared for its slot's type).
void libvlc_media_list_player_stop_async(libvlc_media_list_player_t *p_mlp);
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#elif defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#endif

namespace Orvane {
/// One slot per libvlc function, typed with its libvlc signature and named after it.
/// A call through a slot is a plain indirect call.
#define EP(name, block, removed, neutral) extern decltype(&::name) name;
#include "OrvaneEntryPoints.def"
#undef EP
} // namespace Orvane

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#elif defined(_MSC_VER)
#pragma warning(pop)
#endif

namespace Orvane {

/// Presets the table: base-block slots null, every later block's slot its version
/// substitute; libvlc_vprinterr untouched.
void ResetEntryPoints();
/// Looks an export up in the loaded libvlc and stores it in the slot (null included);
/// on a miss sets LibVlcLastError to the three-line entry-point text. True when found.
bool ResolveEntryPointRaw(void **slot, const char *name);
/// Typed form of ResolveEntryPointRaw.
template <typename F> bool ResolveEntryPoint(F &slot, const char *name) {
  static_assert(sizeof(F) == sizeof(void *), "slot must be a function pointer");
  return ResolveEntryPointRaw(reinterpret_cast<void **>(&slot), name);
}
/// Fills the table after libvlc_get_version was resolved and the version accepted; false
/// (with LibVlcLastError set) when an export that the version must have is missing.
bool FillEntryPoints();

// ---------------------------------------------------------------------------------------
// Time formatting
// ---------------------------------------------------------------------------------------

/// A millisecond count as text through the tokens dd, hh, mm, ss and ms (any letter case),
/// e.g. FormatPlayTime("hh:mm:ss.ms", 3723004) == "01:02:03.004". Negative times give 0.
std::string FormatPlayTime(const std::string &format, int64_t time);

// ---------------------------------------------------------------------------------------
// Start-argument vector
// ---------------------------------------------------------------------------------------

/// A fixed-capacity argument vector for libvlc_new: 1024 UTF-8 strings and their pointers,
/// held inline. Arguments beyond the 1024th are dropped silently.
class TArgcArgs {
public:
  /// The most arguments the vector holds.
  static constexpr int Capacity = 1024;

  /// An empty vector.
  TArgcArgs();
  /// Clear, then AddWideArray with the three arguments.
  TArgcArgs(const std::vector<std::u16string> &args, bool skipBlank, bool allowDuplicates);
  /// Destroys the vector and its strings.
  ~TArgcArgs();
  /// Not copyable: ArgVector points into the object itself.
  TArgcArgs(const TArgcArgs &) = delete;
  /// Not assignable, for the same reason.
  TArgcArgs &operator=(const TArgcArgs &) = delete;

  /// Empties every slot.
  void Clear();
  /// Appends one UTF-8 argument unless it is blank (with skipBlank) or already present
  /// (exact comparison, unless allowDuplicates); returns the count afterwards.
  int32_t Add(const std::string &arg, bool skipBlank, bool allowDuplicates);
  /// Add of each UTF-16 element, encoded as UTF-8.
  int32_t AddWideArray(const std::vector<std::u16string> &args, bool skipBlank, bool allowDuplicates);
  /// Add of each (already UTF-8) line.
  int32_t AddStrings(const std::vector<std::string> &lines, bool skipBlank, bool allowDuplicates);
  /// Number of arguments.
  int32_t ArgCount() const { return count; }
  /// The argv to hand to libvlc_new; valid while this object lives.
  const char *const *ArgVector() const { return pointers; }

private:
  std::string strings[Capacity];
  const char *pointers[Capacity];
  int32_t count = 0;
};

// ---------------------------------------------------------------------------------------
// Video window binding
// ---------------------------------------------------------------------------------------

/// Hands a native window to a libvlc media player for its video: an X11 window id through
/// libvlc_media_player_set_xwindow, or on Windows an HWND (given WS_CLIPCHILDREN first)
/// through libvlc_media_player_set_hwnd.
void SetPlayerWindow(libvlc_media_player_t *player, uintptr_t window);

// ---------------------------------------------------------------------------------------
// UTF-8 / UTF-16
// ---------------------------------------------------------------------------------------

/// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string Utf16ToUtf8(const std::u16string &text);
/// UTF-8 to UTF-16 (invalid bytes become U+FFFD); a null text gives an empty string.
std::u16string Utf8ToUtf16(const char *text);
/// UTF-8 to UTF-16 of a std::string.
inline std::u16string Utf8ToUtf16(const std::string &text) { return Utf8ToUtf16(text.c_str()); }

} // namespace Orvane
