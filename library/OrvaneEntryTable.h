// The entry-point table as data: one descriptor per row of OrvaneEntryPoints.def, in lookup
// order. Used by the loader, by tests that walk the table and by tools that print it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "OrvaneEntryPoints.h"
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

/// How a row differs from the others: the kind column of OrvaneEntryPoints.def.
namespace EntryKind {
/// It does not.
struct Plain {};
/// Looked up by the loader before the version check; the filling of the table skips it.
struct ResolvedEarly {};
/// No substitute can be made (a va_list argument): the slot stays as it is until filled.
struct NoSubstitute {};
/// libvlc 4.0.0 takes the function with the signature F (CallLibVlc4).
template <typename F> struct Signature4 {
  using type = F;
};
} // namespace EntryKind

/// One row of the table.
struct TEntryPointInfo {
  const char *name;          ///< libvlc export name, also the slot's name
  uint32_t block;            ///< TEntryBlock
  bool removedIn4;           ///< libvlc 4.0.0 removed it
  void **slot;               ///< the slot itself
  void *versionSubstitute;   ///< null for the base block and the NoSubstitute rows
  void *removalSubstitute;   ///< null unless removedIn4
  bool resolvedEarly;        ///< a ResolvedEarly row
};

/// The position of each row, named after its slot: EI_libvlc_new and so on.
enum TEntryIndex : int {
#define EP(name, block, removed, neutral, kind) EI_##name,
#include "OrvaneEntryPoints.def"
#undef EP
  EI_COUNT
};

/// A slot's row at compile time, found by the slot itself: TSlotRow<&libvlc_new>::index.
template <auto Slot> struct TSlotRow;
#define EP(name, block, removed, neutral, kind)                                               \
  template <> struct TSlotRow<&name> {                                                        \
    static constexpr int index = EI_##name;                                                   \
    using Kind = EntryKind::kind;                                                             \
  };
#include "OrvaneEntryPoints.def"
#undef EP

/// Number of rows: 296.
extern const int EntryPointCount;
/// The rows, in lookup order (blocks in ascending order).
extern const TEntryPointInfo EntryPoints[];
/// The row of a slot name, or null (for tools and tests; the library finds rows by slot).
const TEntryPointInfo *FindEntryPoint(const char *name);

/// The row of a slot: EntryPointOf<&libvlc_new>().
template <auto Slot> const TEntryPointInfo &EntryPointOf() {
  return EntryPoints[TSlotRow<Slot>::index];
}

/// Whether a slot holds libvlc's own function: not null and not a stand-in that reports it
/// missing (calling one of those would show a report instead of answering).
template <auto Slot> bool IsResolved() {
  const TEntryPointInfo &e = EntryPointOf<Slot>();
  return *e.slot && *e.slot != e.versionSubstitute && *e.slot != e.removalSubstitute;
}

/// Calls a function of a Signature4 row with libvlc 4.0.0's signature (only with libvlc 4).
template <auto Slot, typename... Args> auto CallLibVlc4(Args &&...args) {
  using F = typename TSlotRow<Slot>::Kind::type; // no such type: the row is not Signature4
  // Through void (*)(): a cast between two unrelated function types is what the row means.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(*Slot))(std::forward<Args>(args)...);
}
/// "1.1.0" and so on for a block; "" for the base block.
const char *BlockVersionText(uint32_t block);
/// The error code of the last failed load or lookup in decimal, followed by what the system
/// said about it in brackets where it says something (dlerror on Linux).
std::string LoadErrorCode();

} // namespace Orvane
