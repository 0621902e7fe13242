// Shared pieces of the GUI tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/dispatch.h"

namespace toolkit_test {

// Records what the toolkit reports instead of showing a message box.
class ReportRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::setUncaughtReporter([this](const std::string& text) { reports.push_back(text); });
  }
  void TearDown() override { toolkit::setUncaughtReporter(nullptr); }

  std::vector<std::string> reports;
};

}  // namespace toolkit_test
