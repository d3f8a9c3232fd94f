// The child of bench_loader that times one load, built as a program that uses the library
// is built: against the shared liborvane_core, with only its public API. Both kinds of
// measurement run in this same program image, so that they differ only in what they time.
//
//   bench_loader_child load                 the whole loader (LoadLibVlcDefault)
//   bench_loader_child dlopen <core> <vlc>  the two libraries opened alone, as the loader
//                                           opens them
//
// Writes the nanoseconds that the work took to stdout; ends with 0 when it succeeded.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "OrvaneUnit.h"

int main(int argc, char **argv) {
  if (argc < 2)
    return 2;
  const bool load = std::strcmp(argv[1], "load") == 0;
  if (!load && (std::strcmp(argv[1], "dlopen") != 0 || argc < 4))
    return 2;
  const auto start = std::chrono::steady_clock::now();
  bool ok = false;
  if (load) {
    Orvane::LoadLibVlcDefault();
    ok = Orvane::LibVlcLastError.empty();
  } else {
    ok = dlopen(argv[2], RTLD_NOW | RTLD_GLOBAL) && dlopen(argv[3], RTLD_NOW | RTLD_GLOBAL);
  }
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  std::printf("%lld\n", static_cast<long long>(ns));
  return ok ? 0 : 1;
}
