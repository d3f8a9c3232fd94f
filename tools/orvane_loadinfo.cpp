// Loads libvlc the way the library does (ORVANE_LIBVLC_DIR, or the standard library
// directories) and prints what the loader found. Exit code 0 when the load succeeded.
#include <cstdio>

#include "OrvaneEntryTable.h"
#include "OrvaneUnit.h"

int main() {
  using namespace Orvane;
  LoadLibVlcDefault();

  int resolved = 0, substitutes = 0, null = 0;
  for (int i = 0; i < EntryPointCount; ++i) {
    const TEntryPointInfo &e = EntryPoints[i];
    const void *value = *e.slot;
    if (!value)
      ++null;
    else if (value == e.versionSubstitute || value == e.removalSubstitute)
      ++substitutes;
    else
      ++resolved;
  }

  std::printf("directory:      %s\n", LibVlcDir.c_str());
  std::printf("file:           %s\n", LibVlcFileName.c_str());
  std::printf("version text:   %s\n", LibVlcVersionText.c_str());
  std::printf("version:        0x%06X\n", static_cast<unsigned>(LibVlcVersion));
  std::printf("entry points:   %d resolved, %d substitutes, %d null (of %d)\n", resolved,
              substitutes, null, EntryPointCount);
  std::printf("last error:     %s\n", LibVlcLastError.empty() ? "(none)" : LibVlcLastError.c_str());
  return LibVlcLastError.empty() ? 0 : 1;
}
