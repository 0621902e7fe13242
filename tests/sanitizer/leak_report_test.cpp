// Which leaks end a program of this build with a LeakSanitizer report: a driver's, kept
// loaded until the end, are named and suppressed by the name of their library; our own
// are not. leak_fixture.cpp and leaky_driver.c are the program and the driver.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "spawn_capture.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* name;
  std::vector<std::string> args;
  const char* lsan_options;
  bool leak_reported;
  std::vector<std::string> err_has;  // when a leak is reported
  const char* err_lacks;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Named as Mesa's drivers are (swrast_dri.so): the suppressions' "_dri.so" matches it.
const std::string dri = FIXTURE_DRI_MODULE;
// The same code under a name that no suppression matches.
const std::string other = FIXTURE_OTHER_MODULE;

class LeakReport : public ::testing::TestWithParam<Case> {};

TEST_P(LeakReport, OfTheFixture) {
  const Case& c = GetParam();
  char pattern[] = "/tmp/leak-report-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::vector<std::string> args = c.args;
  args.insert(args.begin(), LEAK_FIXTURE);
  // Nothing of this test's environment: only the options of the case.
  std::string options = std::string("LSAN_OPTIONS=") + c.lsan_options;
  char* envp[] = {options.data(), nullptr};
  const Captured run = run_captured(std::move(args), envp, dir);
  fs::remove_all(dir);

  ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
  if (!c.leak_reported) {
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_EQ(run.err.find("LeakSanitizer"), std::string::npos) << run.err;
  } else {
    EXPECT_NE(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_NE(run.err.find("LeakSanitizer: detected memory leaks"), std::string::npos) << run.err;
  }
  for (const std::string& text : c.err_has) {
    EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
  }
  if (c.err_lacks != nullptr) {
    EXPECT_EQ(run.err.find(c.err_lacks), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sanitizer, LeakReport,
    ::testing::Values(
        // The fault: a driver that unloads itself leaves what its globals held as a
        // leak of "<unknown module>", which its name in the suppressions cannot match.
        Case{"HeldByAnUnloadedDriver", {dri, "hold", "unloaded"}, "", true, {"(<unknown module>)"}, nullptr},
        // Kept loaded, the driver's globals still point to the block: no leak.
        Case{"HeldByAKeptDriver", {dri, "hold", "kept"}, "", false, {}, nullptr},
        // A real leak of a kept driver: its library is named, and suppressed by that name.
        Case{"LostByAKeptDriver", {dri, "drop", "kept"}, "print_suppressions=1", false,
             {"Suppressions used:", " 160 _dri.so"}, nullptr},
        Case{"LostByAnotherKeptLibrary", {other, "drop", "kept"}, "", true,
             {"in leaky_driver_drop"}, "<unknown module>"},
        // Our own leak fails the program whatever the suppressions.
        Case{"LostByOurOwnCode", {"own"}, "", true, {"lose_own_block"}, nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
