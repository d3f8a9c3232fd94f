// The loader's scenarios as tests of their own. The loader loads once per process, so each
// scenario of a list (a .def file) is one test of one suite, and each ctest entry runs one
// of them alone (--gtest_filter=<suite>.<scenario>); a failure names the scenario.
// Shared by the Linux loader tests (LoaderScenarios.def here) and the Windows ones
// (tests/windows/LoaderScenarios.def).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "OrvaneUnit.h"

namespace Orvane {

/// One row of a scenario list: the test's name and its body.
struct TLoaderScenario {
  const char *name;
  void (*body)();
};

/// The missing-function reports of the running scenario: a substitute must not end the test.
inline std::vector<std::string> reports;
inline void CaptureReport(const std::string &text) { reports.push_back(text); }

/// Runs one scenario with the reports captured, and refuses a second one in the process.
class TLoaderScenarioTest : public ::testing::Test {
public:
  TLoaderScenarioTest(const char *suite, void (*body)()) : suite(suite), body(body) {}
  void TestBody() override {
    static int scenariosRun = 0;
    ASSERT_EQ(++scenariosRun, 1) << "one loader scenario per process: run with --gtest_filter="
                                 << suite << ".<name>";
    SetReportSink(CaptureReport);
    body();
    SetReportSink(nullptr);
  }

private:
  const char *suite;
  void (*body)();
};

/// Registers each row of the list as the test <suite>.<name>.
template <std::size_t N>
bool RegisterLoaderScenarios(const char *suite, const TLoaderScenario (&rows)[N],
                             const char *file) {
  for (const TLoaderScenario &row : rows)
    ::testing::RegisterTest(suite, row.name, nullptr, nullptr, file, 0,
                            [suite, body = row.body]() -> ::testing::Test * {
                              return new TLoaderScenarioTest(suite, body);
                            });
  return true;
}

} // namespace Orvane
