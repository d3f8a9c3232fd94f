// Shared by the media-list tests: one QApplication per test program, with the bounded waits,
// the test media and the one-panel fixture of tests/support, and libvlc's plugins kept
// loaded (LibvlcPlugins.h).
#pragma once

#include <gtest/gtest.h>

#include "OrvaneUnit.h"
#include "support/LibvlcPlugins.h"
#include "support/PanelFixture.h"
#include "support/TestApplication.h"
#include "support/TestSupport.h"

namespace MediaListTest {

using namespace OrvaneTest;

inline const ::testing::Environment *const appEnvironment = AddAppEnvironment("medialist_test");

} // namespace MediaListTest
