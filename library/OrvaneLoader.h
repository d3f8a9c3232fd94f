// The loader's internals: the steps of LoadLibVlc, the filling of the entry-point table and
// the substitutes' reports. Private to the library (the white-box tests use them too).
#pragma once

#include <cstdint>
#include <string>

#include <type_traits>

#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"

namespace Orvane {

/// libvlccore's module; held only to keep libvlccore loaded.
extern TLibHandle LibVlcCoreHandle;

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

/// Reports "name require libvlc version".
void ReportRequiredVersion(const std::string &name, const std::string &version);
/// Reports "name is missing in libvlc version".
void ReportRemovedEntryPoint(const std::string &name, const std::string &version);

/// Presets the table: base-block slots null, every later block's slot its version
/// substitute; the NoSubstitute rows untouched.
void ResetEntryPoints();
/// Looks an export up in the loaded libvlc and stores it in the slot (null included);
/// on a miss sets LibVlcLastError to the three-line entry-point text. True when found.
bool ResolveEntryPointRaw(void **slot, const char *name);
/// ResolveEntryPointRaw for the slot of a ResolvedEarly row, by its row.
template <auto Slot> bool ResolveEarlyEntryPoint() {
  static_assert(std::is_same_v<typename TSlotRow<Slot>::Kind, EntryKind::ResolvedEarly>,
                "the row of the slot is not ResolvedEarly");
  const TEntryPointInfo &e = EntryPointOf<Slot>();
  return ResolveEntryPointRaw(e.slot, e.name);
}
/// Fills the table after libvlc_get_version was resolved and the version accepted; false
/// (with LibVlcLastError set) when an export that the version must have is missing.
bool FillEntryPoints();

} // namespace Orvane
