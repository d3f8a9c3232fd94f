// OrvaneLibVlc: finding and loading libvlc at run time, and what the loader found. libvlc is
// loaded at most once per process and never unloaded. No Qt here.
#pragma once

#include <cstdint>
#include <string>

#include "OrvaneExport.h"

namespace Orvane {

// ---------------------------------------------------------------------------------------
// Loader state (process-wide)
// ---------------------------------------------------------------------------------------

/// A loaded module (dlopen handle on POSIX, HMODULE on Windows); null when not loaded.
using TLibHandle = void *;

/// libvlc's module; non-null means libvlc is loaded, even when a later loader step failed.
extern ORVANE_CORE_EXPORT TLibHandle LibVlcHandle;
/// The directory of the last LoadLibVlc run, without trailing separators.
extern ORVANE_CORE_EXPORT std::string LibVlcDir;
/// The file name of libvlc inside LibVlcDir; empty when no such file was found.
extern ORVANE_CORE_EXPORT std::string LibVlcFileName;
/// The text that libvlc_get_version returned.
extern ORVANE_CORE_EXPORT std::string LibVlcVersionText;
/// The loaded version, major * 65536 + minor * 256 + patch; 0 until read.
extern ORVANE_CORE_EXPORT uint32_t LibVlcVersion;
/// The "FileVersion" text of libvlc's version resource (Windows); empty when absent.
extern ORVANE_CORE_EXPORT std::string LibVlcFileVersionText;
/// LibVlcFileVersionText as a four-part number.
extern ORVANE_CORE_EXPORT uint32_t LibVlcFileVersion;
/// The "ProductVersion" text of libvlc's version resource (Windows); empty when absent.
extern ORVANE_CORE_EXPORT std::string LibVlcProductVersionText;
/// LibVlcProductVersionText as a four-part number.
extern ORVANE_CORE_EXPORT uint32_t LibVlcProductVersion;
/// The error text of the last LoadLibVlc run; empty means that run succeeded.
extern ORVANE_CORE_EXPORT std::string LibVlcLastError;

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
ORVANE_CORE_EXPORT void LoadLibVlc(const std::string &directory);
/// LoadLibVlc with GetInstallDir, unless libvlc is already loaded.
ORVANE_CORE_EXPORT void LoadLibVlcDefault();
/// The libvlc install directory: the registry on Windows; ORVANE_LIBVLC_DIR or the first
/// standard library directory holding libvlc elsewhere. Empty when none is found.
ORVANE_CORE_EXPORT std::string GetInstallDir();

} // namespace Orvane
