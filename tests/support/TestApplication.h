// One QApplication per test program, made before the first test and destroyed before the
// program's exit handlers run (a static one would be destroyed after Qt's own globals).
// A test program registers it once, at namespace scope:
//   const ::testing::Environment *const appEnvironment = OrvaneTest::AddAppEnvironment("name");
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "support/TestSupport.h"

namespace OrvaneTest {

class AppEnvironment : public ::testing::Environment {
public:
  explicit AppEnvironment(const char *programName) { name = programName; }
  void SetUp() override {
    argv[0] = name.data();
    argv[1] = nullptr;
    app = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app;
    app = nullptr;
  }
  static inline QApplication *app = nullptr;

private:
  // QApplication keeps argc and argv: they live as long as the program.
  static inline std::string name;
  static inline int argc = 1;
  static inline char *argv[2] = {nullptr, nullptr};
};

/// Registers the application with gtest; programName stands as its argv[0].
inline ::testing::Environment *AddAppEnvironment(const char *programName) {
  return ::testing::AddGlobalTestEnvironment(new AppEnvironment(programName));
}

/// The application (made once the tests run).
inline QApplication &App() { return *AppEnvironment::app; }

} // namespace OrvaneTest
