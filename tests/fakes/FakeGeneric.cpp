// Every entry point of the table, exported weakly: records its name and returns 0. The
// functions that tests need with real behaviour are defined (strongly, with libvlc's
// signatures) in the other Fake*.cpp files and take precedence at link time.
// This file must not see libvlc's headers: the weak definitions have no real signature.
#include <cstdint>

#include "FakeControl.h"

#define EP(name, block, removed, neutral)                                                     \
  extern "C" __attribute__((weak, visibility("default"))) intptr_t name() {                  \
    fake_record("%s", #name);                                                                 \
    return 0;                                                                                 \
  }
#include "../../library/OrvaneEntryPoints.def"
#undef EP
