// Which leaks end a program of this build with a LeakSanitizer report: a driver's, kept
// loaded until the end, are named and suppressed by the name of their library or of the
// driver's function that keeps them; our own are not, also when the driver allocated
// them for us. leak_fixture.cpp and leaky_driver.c are a program and a stand-in driver;
// opencl_leak_fixture.cpp runs on the machine's own driver (PoCL).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "spawn_capture.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* name;
  std::vector<std::string> args;  // the program first
  const char* lsan_options;
  bool leak_reported;
  std::vector<std::string> err_has;  // when a leak is reported
  const char* err_lacks;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string fixture = LEAK_FIXTURE;
const std::string opencl_fixture = OPENCL_LEAK_FIXTURE;
// Named as LLVM's library is (libLLVM-15.so.1): the suppressions' "libLLVM" matches it.
const std::string suppressed = FIXTURE_SUPPRESSED_MODULE;
// The same code under a name that no suppression matches.
const std::string other = FIXTURE_OTHER_MODULE;

class LeakReport : public ::testing::TestWithParam<Case> {};

TEST_P(LeakReport, OfTheFixture) {
  const Case& c = GetParam();
  char pattern[] = "/tmp/leak-report-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  std::vector<std::string> args = c.args;
  // Nothing of this test's environment but PATH (PoCL runs the linker): the options of
  // the case, and an empty kernel cache for PoCL.
  std::string options = std::string("LSAN_OPTIONS=") + c.lsan_options;
  std::string cache = "POCL_CACHE_DIR=" + (dir / "pocl-cache").string();
  const char* path = std::getenv("PATH");
  std::string search = std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin");
  char* envp[] = {options.data(), cache.data(), search.data(), nullptr};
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
        // leak whose stack no longer names the driver, so its name in the suppressions
        // cannot match. The unmapped frame mostly reads "<unknown module>", but the
        // symbolizer names whatever module has since been mapped at its address.
        Case{"HeldByAnUnloadedDriver", {fixture, suppressed, "hold", "unloaded"}, "", true,
             {"Direct leak of 128 byte(s)"}, "libLLVM-stand-in"},
        // Kept loaded, the driver's globals still point to the block: no leak.
        Case{"HeldByAKeptDriver", {fixture, suppressed, "hold", "kept"}, "", false, {}, nullptr},
        // A real leak of a kept driver: its library is named, and suppressed by that name.
        Case{"LostByAKeptDriver", {fixture, suppressed, "drop", "kept"}, "print_suppressions=1",
             false, {"Suppressions used:", " 160 libLLVM"}, nullptr},
        Case{"LostByAnotherKeptLibrary", {fixture, other, "drop", "kept"}, "", true,
             {"in leaky_driver_drop"}, "<unknown module>"},
        // Our own leak fails the program whatever the suppressions.
        Case{"LostByOurOwnCode", {fixture, "own"}, "", true, {"lose_own_block"}, nullptr},
        // A buffer that PoCL allocated for us and we never released: no suppression of
        // PoCL's may hide it. The stack runs through PoCL up to our call.
        Case{"BufferWeNeverReleased", {opencl_fixture, "buffer"}, "", true,
             {"libpocl", "in lose_buffer"}, nullptr},
        // What PoCL keeps from compiling a kernel that its cache lacks is suppressed, by
        // the name of the function that compiles it.
        Case{"KernelCompiledOnAnEmptyCache", {opencl_fixture, "kernel"}, "print_suppressions=1",
             false, {"pocl_check_kernel_disk_cache"}, nullptr}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
