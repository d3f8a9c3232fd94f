// Checks of the table that the loader left, shared by the loader tests.
#pragma once

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"

namespace Orvane {

// The export of the loaded libvlc itself, looked up past the table.
inline void *LoadedExport(const char *name) {
#if defined(_WIN32)
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(LibVlcHandle), name));
#else
  return dlsym(LibVlcHandle, name);
#endif
}

// Where the filling procedure stopped, and how.
struct Walk {
  uint32_t version;  // the version read (decides the gates and the removal rule)
  int end;           // rows [0, end) were walked; -1: every row up to the version's gate
  bool failedAtEnd;  // the row at `end` was looked up and missing
};

// The table as the loader must have left it.
inline void CheckTable(const Walk &w) {
  for (int i = 0; i < EntryPointCount; ++i) {
    const TEntryPointInfo &e = EntryPoints[i];
    SCOPED_TRACE(e.name);
    const bool walked = w.end < 0 ? (e.block <= w.version) : i < w.end;
    const void *value = *e.slot;
    if (walked) {
      if (e.removedIn4 && w.version >= V4_0_0)
        EXPECT_EQ(value, e.removalSubstitute);
      else
        EXPECT_EQ(value, LoadedExport(e.name)) << "resolved from the loaded libvlc";
      EXPECT_NE(value, nullptr);
    } else if (w.failedAtEnd && i == w.end) {
      EXPECT_EQ(value, nullptr) << "the missing export's slot is null, not its substitute";
    } else if (e.block == BASE || !e.versionSubstitute) {
      EXPECT_EQ(value, nullptr);
    } else {
      EXPECT_EQ(value, e.versionSubstitute);
    }
  }
}

} // namespace Orvane
