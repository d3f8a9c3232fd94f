// Shared by the player tests: one QApplication per test program, with the bounded waits, the
// test media, the fake's pointer format and the one-panel fixture of tests/support.
#pragma once

#include <gtest/gtest.h>

#include "support/PanelFixture.h"
#include "support/TestApplication.h"
#include "support/TestSupport.h"

namespace PlayerTest {

using namespace OrvaneTest;

inline const ::testing::Environment *const appEnvironment = AddAppEnvironment("player_test");

} // namespace PlayerTest
