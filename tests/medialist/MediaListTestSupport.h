// Shared by the media-list tests: one QApplication per test program, with the bounded waits
// and the test media of tests/support, and libvlc's plugins kept loaded.
#pragma once

#include <gtest/gtest.h>

#include "OrvaneUnit.h"
#include "support/TestApplication.h"
#include "support/TestSupport.h"

namespace MediaListTest {

using namespace OrvaneTest;

inline const ::testing::Environment *const appEnvironment = AddAppEnvironment("medialist_test");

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

} // namespace MediaListTest
