// Keeps libvlc's plugins loaded for the rest of a test program.
#pragma once

#include "OrvaneUnit.h"

namespace OrvaneTest {

/// Holds one libvlc instance for the rest of the process. libvlc 3 unloads its plugins when
/// the last instance goes; what a plugin left allocated then shows in leak reports under an
/// unknown module, which no suppression can name. With the plugins kept loaded, such blocks
/// stay attributed to their libraries (or reachable).
inline void KeepLibvlcPluginsLoaded() {
  static libvlc_instance_t *keeper = [] {
    Orvane::LoadLibVlcDefault();
    const char *args[] = {"--ignore-config", "--quiet"};
    return Orvane::LibVlcHandle && Orvane::libvlc_new ? Orvane::libvlc_new(2, args) : nullptr;
  }();
  (void)keeper;
}

} // namespace OrvaneTest
