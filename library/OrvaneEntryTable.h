// The entry-point table as data: one descriptor per row of OrvaneEntryPoints.def, in lookup
// order. Used by the loader, by tests that walk the table and by tools that print it.
#pragma once

#include <cstdint>
#include <string>

#include "OrvaneLibVlc.h"

namespace Orvane {

/// The lookup blocks as the list names them, valued as the libvlc version that gates them
/// (the base block is 0).
enum TEntryBlock : uint32_t {
  BASE = 0,
  V1_1_0 = LIBVLC_V1_1_0,
  V1_1_1 = LIBVLC_V1_1_1,
  V1_1_5 = LIBVLC_V1_1_5,
  V2_0_0 = LIBVLC_V2_0_0,
  V2_1_0 = LIBVLC_V2_1_0,
  V2_2_0 = LIBVLC_V2_2_0,
  V3_0_0 = LIBVLC_V3_0_0,
  V4_0_0 = LIBVLC_V4_0_0,
};

/// One row of the table.
struct TEntryPointInfo {
  const char *name;          ///< libvlc export name, also the slot's name
  uint32_t block;            ///< TEntryBlock
  bool removedIn4;           ///< libvlc 4.0.0 removed it
  void **slot;               ///< the slot itself
  void *versionSubstitute;   ///< null for the base block and libvlc_vprinterr
  void *removalSubstitute;   ///< null unless removedIn4
};

/// Number of rows: 296.
extern const int EntryPointCount;
/// The rows, in lookup order (blocks in ascending order).
extern const TEntryPointInfo EntryPoints[];
/// The row of a slot name, or null.
const TEntryPointInfo *FindEntryPoint(const char *name);
/// "1.1.0" and so on for a block; "" for the base block.
const char *BlockVersionText(uint32_t block);
/// The error code of the last failed load or lookup in decimal, followed by what the system
/// said about it in brackets where it says something (dlerror on Linux).
std::string LoadErrorCode();

} // namespace Orvane
