// The GUI report sink in a program without a QApplication (none, or only a QCoreApplication):
// the console form applies, the line on standard output, then the program ends with the
// report's exit code. Real libvlc 3 loaded; the substitute is one that only 4.0.0 lacks.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "OrvanePlayerUnit.h"
#include "OrvaneUnit.h"

namespace {

std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void CallSubstitute(bool withCoreApplication, const std::string &out) {
  if (!std::freopen(out.c_str(), "w", stdout))
    std::_Exit(99);
  int argc = 1;
  char name[] = "console";
  char *argv[] = {name, nullptr};
  QCoreApplication *app = withCoreApplication ? new QCoreApplication(argc, argv) : nullptr;
  Orvane::libvlc_media_list_player_stop_async(nullptr);
  delete app;
}

class ConsoleFallback : public ::testing::TestWithParam<bool> {};

TEST_P(ConsoleFallback, WritesTheLineAndEndsTheProgram) {
  Orvane::InstallGuiReportSink(); // as on load; a second installation changes nothing
  Orvane::LoadLibVlcDefault();
  ASSERT_EQ(Orvane::LibVlcLastError, "");
  const std::string out = ::testing::TempDir() + "report_sink_console_" +
                          std::to_string(GetParam()) + ".txt";
  std::remove(out.c_str());
  EXPECT_EXIT(CallSubstitute(GetParam(), out),
              ::testing::ExitedWithCode(Orvane::REPORT_EXIT_CODE), "");
  EXPECT_EQ(ReadFile(out), "libvlc_media_list_player_stop_async require libvlc 4.0.0\n");
}

INSTANTIATE_TEST_SUITE_P(Sink, ConsoleFallback, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "CoreApplicationOnly"
                                                         : "NoApplication");
                         });

} // namespace
