// Every entry point of the table, exported weakly: records its name and returns 0. The
// functions that tests need with real behaviour are defined (strongly, with libvlc's
// signatures) in the other Fake*.cpp files and take precedence at link time.
// This file must not see libvlc's headers: the weak definitions have no real signature.
#include <cstdint>

#include "FakeControl.h"

// A PE DLL cannot export a weak definition: on Windows the stubs are plain, and the fake
// DLLs link this file last with --allow-multiple-definition, so the first definition (the
// real one) wins there too.
#if defined(_WIN32)
#define FAKE_GENERIC extern "C"
#else
#define FAKE_GENERIC extern "C" __attribute__((weak, visibility("default")))
#endif

#define EP(name, block, removed, neutral, kind)                                               \
  FAKE_GENERIC intptr_t name() {                                                              \
    fake_record("%s", #name);                                                                 \
    return 0;                                                                                 \
  }
#include "../../include/orvane/OrvaneEntryPoints.def"
#undef EP
