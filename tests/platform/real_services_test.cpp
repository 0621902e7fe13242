/*
 * Tests the platform layer's real services against the machine they run on. The OS version query
 * is built from literal kernel release strings and checked selector by selector, and the default
 * one is checked against the release that uname reports. Further tests cover the sleep service,
 * the bundle that realServices hands out, and finding the program's own file through
 * /proc/self/exe. The last test copies a probe into a folder with awkward names and starts it
 * through a symbolic link.
 */
#include <sys/utsname.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/real.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Only the leading run of dot-separated digit groups counts: "6.x.1" stops after 6, and "v6.1.0"
// or "" give nothing at all. A first group beyond the int64 range fails every selector, while
// INT64_MAX itself is accepted.
TEST(OsVersionQuery, ReadsKernelReleaseNumbers) {
  struct Case {
    std::string release;
    std::optional<std::int64_t> sys1, sys2, sys3;
  };
  const std::vector<Case> cases = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"10.15.7", 10, 15, 7},
      {"5.15.0-1051-azure", 5, 15, 0},
      {"6.8.12+rpt-rpi-v8", 6, 8, 12},
      {"4.19", 4, 19, std::nullopt},
      {"6", 6, std::nullopt, std::nullopt},
      {"6.x.1", 6, std::nullopt, std::nullopt},
      {"6..1", 6, std::nullopt, std::nullopt},
      {"v6.1.0", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"99999999999999999999.1.2", std::nullopt, std::nullopt, std::nullopt},
      {"9223372036854775807.0.1", INT64_MAX, 0, 1},
  };
  for (const Case& c : cases) {
    platform::UnameOsVersionQuery query(c.release);
    const std::vector<std::pair<const char*, std::optional<std::int64_t>>> selectors = {
        {"sys1", c.sys1}, {"sys2", c.sys2}, {"sys3", c.sys3}};
    for (const auto& [selector, expected] : selectors) {
      // The sentinel -77 shows that a failed query leaves the value untouched, which is why the
      // expected value falls back to -77 through value_or.
      std::int64_t value = -77;
      EXPECT_EQ(query.query(selector, value), expected.has_value()) << c.release << " " << selector;
      EXPECT_EQ(value, expected.value_or(-77)) << c.release << " " << selector;
    }
  }
}

TEST(OsVersionQuery, UnknownSelectorLeavesValue) {
  platform::UnameOsVersionQuery query("6.1.0");
  // Selectors must match exactly, so a change of letter case, a trailing space or a missing digit
  // each fails.
  for (const char* selector : {"sys4", "SYS1", "sys", "", "sys1 "}) {
    std::int64_t value = 42;
    EXPECT_FALSE(query.query(selector, value)) << selector;
    EXPECT_EQ(value, 42) << selector;
  }
}

TEST(OsVersionQuery, RealOneAsksTheRunningKernel) {
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  // The reference query parses uname's own release, so the default-constructed query must read the
  // same running kernel.
  platform::UnameOsVersionQuery expected(names.release);
  platform::UnameOsVersionQuery real;
  for (const char* selector : {"sys1", "sys2", "sys3"}) {
    std::int64_t a = -1, b = -1;
    EXPECT_EQ(real.query(selector, a), expected.query(selector, b));
    EXPECT_EQ(a, b);
  }
  std::int64_t major = -1;
  // Every running kernel must give at least a major number.
  EXPECT_TRUE(real.query("sys1", major)) << names.release;
}

TEST(ThreadSleep, SleepsAtLeastTheTimeAsked) {
  platform::StdThreadSleep sleep;
  const auto before = std::chrono::steady_clock::now();
  sleep.sleepMilliseconds(20);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
  // A zero and a negative duration must simply return; the test asks nothing more of them.
  sleep.sleepMilliseconds(0);
  sleep.sleepMilliseconds(-5);
  sleep.yieldLoop();
}

TEST(RealServices, AllPresentAndTheSameEachTime) {
  const platform::Services a = platform::realServices();
  const platform::Services b = platform::realServices();
  EXPECT_NE(a.runners, nullptr);
  EXPECT_NE(a.files, nullptr);
  EXPECT_NE(a.messages, nullptr);
  EXPECT_NE(a.sleep, nullptr);
  EXPECT_NE(a.osVersion, nullptr);
  ASSERT_NE(a.popover, nullptr);
  EXPECT_TRUE(a.popover->available());
  // Each call to realServices must hand out the same runner and files objects, not fresh ones.
  EXPECT_EQ(a.runners, b.runners);
  EXPECT_EQ(a.files, b.files);
}

TEST(FileLocations, ExecutableFileIsTheRealPathOfThisProgram) {
  platform::ProcFileLocations files;
  const fs::path here = files.executableFile().nativePath();
  EXPECT_TRUE(here.is_absolute());
  // canonical resolves the /proc symbolic link, so executableFile must give the resolved real
  // path.
  EXPECT_EQ(here, fs::canonical("/proc/self/exe"));
}

// A copy of the probe in a bundle-like folder with awkward names, started through a
// symbolic link from another working folder, still finds its own real file.
TEST(FileLocations, ExecutableFileWhereverTheBundleLies) {
  // TempFolder removes the whole tree, probe copy and link included, when the test ends.
  platform_test::TempFolder temp;
  const fs::path macos = temp.path() / "My Apps 'x'" / "Quillon.app" / "Contents" / "MacOS";
  fs::create_directories(macos);
  const fs::path copy = macos / "Quillon";
  fs::copy_file(QUILLON_EXE_PROBE, copy);
  const fs::path link = temp.path() / "link to it";
  fs::create_symlink(copy, link);

  platform::PosixCommandRunner runner;
  // The link name contains spaces, so shellPath must quote it for the command to succeed; "cd /"
  // makes the working folder unrelated to the bundle.
  runner.run("cd / && " + platform::FolderItem(link).shellPath());
  EXPECT_EQ(runner.exitCode(), 0) << runner.output();
  // The comparison is exact, so the probe's output must carry no trailing newline and must name
  // the copy, not the link.
  EXPECT_EQ(runner.output(), fs::canonical(copy).native());

  const platform::FolderItem found(runner.output());
  // Going up from MacOS twice reaches Contents; the temporary folder is canonicalised because it
  // may itself lie behind a link.
  EXPECT_EQ(found.parent().parent().child("Resources").nativePath(),
            fs::canonical(temp.path()) / "My Apps 'x'/Quillon.app/Contents/Resources");
}

}  // namespace
