// The slots, their substitutes, the reset and the filling procedure: all expansions of the
// one list in OrvaneEntryPoints.def.
#include "OrvaneEntryTable.h"

#include <cstring>
#include <type_traits>

#include "OrvaneLoader.h"
#include "OrvaneUnit.h"
#include "platform/Platform.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

namespace Orvane {

// The slots: null at program start.
#define EP(name, block, removed, neutral, kind) decltype(&::name) name = nullptr;
#include "OrvaneEntryPoints.def"
#undef EP

namespace {

// Kept apart from EntryPoints because the templates below read block and removed inside if
// constexpr, which needs constants; the full rows hold reinterpret_cast addresses and cannot be
// constexpr.
struct TRowConst {
  const char *name;
  uint32_t block;
  bool removed;
};

// Expanded from the same list as TEntryIndex, so Rows[EI_x] is the row of slot x.
constexpr TRowConst Rows[] = {
#define EP(name, block, removed, neutral, kind) {#name, block, removed != 0},
#include "OrvaneEntryPoints.def"
#undef EP
};

static_assert(EI_COUNT == 296, "the table holds 296 entry points");

// Turns the list's neutral column into the slot's return type: nothing for void, null for a
// pointer, otherwise a cast, so a neutral of -1 on an int function returns -1.
template <typename R, int Neutral> R NeutralResult() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    static_assert(Neutral == 0, "a pointer result has only the null neutral");
    return nullptr;
  } else {
    return static_cast<R>(Neutral);
  }
}

// A substitute of exactly the slot's signature: it ignores its arguments, reports and
// returns the neutral result.
template <int Index, int Neutral, typename F> struct TSubstitute;

// Index is a template argument so that each row gets a function of its own: a plain function
// pointer carries no data, yet the report needs the row's name.
template <int Index, int Neutral, typename R, typename... A>
struct TSubstitute<Index, Neutral, R (*)(A...)> {
  static R Version(A...) {
    ReportRequiredVersion(Rows[Index].name, BlockVersionText(Rows[Index].block));
    return NeutralResult<R, Neutral>();
  }
  static R Removal(A...) {
    ReportRemovedEntryPoint(Rows[Index].name, "4.0.0");
    return NeutralResult<R, Neutral>();
  }
};

// C variadic functions (libvlc_printerr).
template <int Index, int Neutral, typename R, typename... A>
struct TSubstitute<Index, Neutral, R (*)(A..., ...)> {
  // The extra arguments are never read, so no va_list is started.
  static R Version(A..., ...) {
    ReportRequiredVersion(Rows[Index].name, BlockVersionText(Rows[Index].block));
    return NeutralResult<R, Neutral>();
  }
  static R Removal(A..., ...) {
    ReportRemovedEntryPoint(Rows[Index].name, "4.0.0");
    return NeutralResult<R, Neutral>();
  }
};

// Only the substitutes that exist are instantiated: 131 version and 47 removal ones.
template <int Index, int Neutral, typename F, typename Kind> void *VersionSubstituteOf() {
  // The discarded branch is not instantiated, so a row without a substitute needs no matching
  // TSubstitute specialization.
  if constexpr (Rows[Index].block != BASE && !std::is_same_v<Kind, EntryKind::NoSubstitute>)
    return reinterpret_cast<void *>(&TSubstitute<Index, Neutral, F>::Version);
  else
    return nullptr;
}

template <int Index, int Neutral, typename F> void *RemovalSubstituteOf() {
  if constexpr (Rows[Index].removed)
    return reinterpret_cast<void *>(&TSubstitute<Index, Neutral, F>::Removal);
  else
    return nullptr;
}

} // namespace

// Inside this namespace &name is the slot, while &::name is libvlc's own declaration, used only in
// decltype, so the table needs no link to libvlc.
#define EP(name, block, removed, neutral, kind)                                               \
  {#name,                                                                                     \
   block,                                                                                     \
   removed != 0,                                                                              \
   reinterpret_cast<void **>(&name),                                                          \
   VersionSubstituteOf<EI_##name, neutral, decltype(&::name), EntryKind::kind>(),             \
   RemovalSubstituteOf<EI_##name, neutral, decltype(&::name)>(),                              \
   std::is_same_v<EntryKind::kind, EntryKind::ResolvedEarly>},
const TEntryPointInfo EntryPoints[] = {
#include "OrvaneEntryPoints.def"
};
#undef EP

const int EntryPointCount = EI_COUNT;

// Linear search by exact, case-sensitive name; name must not be null.
const TEntryPointInfo *FindEntryPoint(const char *name) {
  for (const TEntryPointInfo &e : EntryPoints)
    if (std::strcmp(e.name, name) == 0)
      return &e;
  return nullptr;
}

const char *BlockVersionText(uint32_t block) {
  switch (block) {
  case V1_1_0: return "1.1.0";
  case V1_1_1: return "1.1.1";
  case V1_1_5: return "1.1.5";
  case V2_0_0: return "2.0.0";
  case V2_1_0: return "2.1.0";
  case V2_2_0: return "2.2.0";
  case V3_0_0: return "3.0.0";
  case V4_0_0: return "4.0.0";
  default: return "";
  }
}

// Must run before the early lookup and FillEntryPoints: it overwrites resolved slots, and the
// filling relies on the substitutes already standing in the blocks it does not reach.
void ResetEntryPoints() {
  for (const TEntryPointInfo &e : EntryPoints) {
    if (e.block == BASE)
      *e.slot = nullptr;
    else if (e.versionSubstitute)
      *e.slot = e.versionSubstitute;
    // A NoSubstitute row is left as it is.
  }
}

bool ResolveEntryPointRaw(void **slot, const char *name) {
  *slot = PlatformGetSymbol(LibVlcHandle, name);
  if (*slot)
    return true;
  // The error code is read straight after the failed lookup, before another one can replace it.
  LibVlcLastError = std::string("Entry point \"") + name + "\" not found!\r\n" + "Library: \"" +
                    LibVlcDir + PlatformPathSeparator + LibVlcFileName + "\"\r\n" +
                    "GetLastError() = " + LoadErrorCode();
  return false;
}

// On false the table is left partly filled: earlier rows are resolved, the failing slot is null
// and later rows keep their presets.
bool FillEntryPoints() {
  const bool v4 = LibVlcVersion >= V4_0_0;
  for (const TEntryPointInfo &e : EntryPoints) {
    // With libvlc 2.2.0 (131584) the first 3.0.0 row (196608) ends the loop, and from there on the
    // slots keep what the reset left.
    if (e.block != BASE && LibVlcVersion < e.block)
      return true; // blocks are in ascending order: the first gate above the version ends it
    if (e.resolvedEarly)
      continue; // resolved by the loader before the version check
    // Tested before the lookup, since a removed export would be missed and fail the whole load.
    if (e.removedIn4 && v4) {
      *e.slot = e.removalSubstitute;
      continue;
    }
    if (!ResolveEntryPointRaw(e.slot, e.name))
      return false;
  }
  return true;
}

} // namespace Orvane
