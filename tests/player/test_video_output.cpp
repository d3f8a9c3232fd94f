// The video output that the panel starts libvlc with, and the one it reports: where OpenGL
// would render in software (Xvfb has no direct rendering), voDefault takes libvlc's X11
// outputs; VideoOutputInUse says what libvlc chose, from its log. Real libvlc, under Xvfb;
// sound: "--aout=dummy". voOpenGl runs mesa's software OpenGL, so this program has no ASan
// run (mesa's leaks cannot be suppressed).
#include <gtest/gtest.h>

#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "OrvanePlayerUnit.h"
#include "OrvaneVideoOutput.h"
#include "PlayerTestSupport.h"
#include "support/ScreenSupport.h"

using namespace PlayerTest;
using namespace Orvane;

namespace {

// --- the choice ------------------------------------------------------------------------

struct ChoiceRow {
  const char *name;
  TOpenGlEnvironment environment;
  bool software;
};
void PrintTo(const ChoiceRow &row, std::ostream *os) { *os << row.name; }

// Fields: x11, remoteDisplay, directRendering, renderDevice, softwareForced.
const ChoiceRow ChoiceRows[] = {
    {"AGpuOnALocalDisplay", {true, false, true, true, false}, false},
    {"NoDirectRenderingAsInXvfb", {true, false, false, true, false}, true},
    {"NoRenderDevice", {true, false, true, false, false}, true},
    {"ARemoteDisplay", {true, true, true, true, false}, true},
    {"SoftwareAskedFor", {true, false, true, true, true}, true},
    {"NotX11LeavesLibvlcsChoice", {false, true, false, false, true}, false},
};

class OpenGlChoice : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(OpenGlChoice, SoftwareWhereSomethingThatTheGpuNeedsIsMissing) {
  EXPECT_EQ(OpenGlRendersInSoftware(GetParam().environment), GetParam().software);
}

INSTANTIATE_TEST_SUITE_P(, OpenGlChoice, ::testing::ValuesIn(ChoiceRows),
                         [](const ::testing::TestParamInfo<ChoiceRow> &i) { return i.param.name; });

/// Sets an environment variable for a scope (null: unset), and restores it.
class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value) : name(name) {
    if (const char *old = std::getenv(name))
      saved = std::make_unique<std::string>(old);
    Set(value);
  }
  ~ScopedEnv() { Set(saved ? saved->c_str() : nullptr); }

private:
  void Set(const char *value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  const char *name;
  std::unique_ptr<std::string> saved;
};

TEST(OpenGlEnvironment, ThisXvfbOffersNoDirectRendering) {
  const TOpenGlEnvironment e = ReadOpenGlEnvironment();
  EXPECT_TRUE(e.x11);
  EXPECT_FALSE(e.directRendering);
  EXPECT_FALSE(e.remoteDisplay) << std::getenv("DISPLAY");
  EXPECT_TRUE(OpenGlRendersInSoftware(e));
  // Read once per process.
  EXPECT_EQ(&ProcessOpenGlEnvironment(), &ProcessOpenGlEnvironment());
  EXPECT_EQ(ProcessOpenGlEnvironment().directRendering, e.directRendering);
}

TEST(OpenGlEnvironment, WhatTheEnvironmentSays) {
  struct Row {
    const char *name, *value;
    bool forced;
  };
  const Row rows[] = {
      {"LIBGL_ALWAYS_SOFTWARE", "1", true},       {"LIBGL_ALWAYS_SOFTWARE", "true", true},
      {"LIBGL_ALWAYS_SOFTWARE", "0", false},      {"LIBGL_ALWAYS_SOFTWARE", "FALSE", false},
      {"LIBGL_ALWAYS_SOFTWARE", "no", false},     {"LIBGL_ALWAYS_SOFTWARE", "", false},
      {"GALLIUM_DRIVER", "llvmpipe", true},       {"GALLIUM_DRIVER", "softpipe", true},
      {"GALLIUM_DRIVER", "radeonsi", false},
  };
  ScopedEnv noSoftware("LIBGL_ALWAYS_SOFTWARE", nullptr);
  ScopedEnv noDriver("GALLIUM_DRIVER", nullptr);
  EXPECT_FALSE(ReadOpenGlEnvironment().softwareForced);
  for (const Row &r : rows) {
    ScopedEnv env(r.name, r.value);
    EXPECT_EQ(ReadOpenGlEnvironment().softwareForced, r.forced) << r.name << "=" << r.value;
  }

  // libvlc connects to the display that DISPLAY names (Qt is connected already).
  const std::pair<const char *, bool> displays[] = {
      {":0", false},           {":1.0", false},      {"unix:0", false},
      {"unix/:0", false},      {"/tmp/launch/org.xquartz:0", false},
      {"localhost:10.0", true}, {"tcp/host:0", true}, {"host.example.org:0", true},
  };
  for (const auto &[display, remote] : displays) {
    ScopedEnv env("DISPLAY", display);
    EXPECT_EQ(ReadOpenGlEnvironment().remoteDisplay, remote) << display;
  }
}

// --- the output on a real playback --------------------------------------------------------

struct OutputRow {
  const char *name;
  TVideoOutput output;
  const char *inUse;
};
void PrintTo(const OutputRow &row, std::ostream *os) { *os << row.name; }

class RealVideoOutput : public PanelFixture, public ::testing::WithParamInterface<OutputRow> {
protected:
  void SetUp() override {
    MakePanel(QRect(0, 0, 700, 420), QRect(0, 0, 640, 360));
    panel->SetAudioOutput(aoDummy);
    ASSERT_TRUE(ShowWindow());
  }
};

TEST_P(RealVideoOutput, ThePanelSaysWhichOutputLibvlcUses) {
  panel->SetVideoOutput(GetParam().output);
  EXPECT_TRUE(panel->VideoOutputInUse().isEmpty());
  std::atomic<int64_t> lastTime{0};
  panel->OnMediaPlayerTimeChanged = [&](QObject *, int64_t t) { lastTime = t; };
  panel->Play(MediaFile("test.ts"));
  ASSERT_TRUE(WaitFor([&] { return lastTime > 1000; }, 15000)) << "no playback";
  EXPECT_EQ(panel->VideoOutputInUse().toStdString(), GetParam().inUse);
  EXPECT_EQ(panel->property("VideoOutputInUse").toString(), panel->VideoOutputInUse());
  std::printf("%s: video output %s\n", GetParam().name, qPrintable(panel->VideoOutputInUse()));
  // The test pattern in the panel, whichever output draws it.
  EXPECT_GT(Colours(GrabOnScreen(panel)), 12);
}

INSTANTIATE_TEST_SUITE_P(, RealVideoOutput,
                         ::testing::Values(OutputRow{"DefaultTakesX11WithoutAGpu", voDefault, "xcb_x11"},
                                           OutputRow{"OpenGlIsLibvlcsOwnChoice", voOpenGl, "gl"}),
                         [](const ::testing::TestParamInfo<OutputRow> &i) { return i.param.name; });

} // namespace
