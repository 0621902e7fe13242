// The built program, as a process: what it prints, where, and its exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/platform/folder_item.h"
#include "app/platform/real.h"
#include "app/platform/text.h"
#include "spawn_capture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The environment of this test with `extra` ("NAME=value") added or replacing.
std::vector<std::string> environment(const std::vector<std::string>& extra) {
  // An inherited entry is dropped when some extra entry starts with its name including the '=', so
  // PATH is not matched by PATHX=... An entry with no '=' gives an empty name and is dropped
  // whenever extra is non-empty.
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string item = *entry;
    const std::string name = item.substr(0, item.find('=') + 1);
    bool replaced = false;
    for (const std::string& e : extra) replaced = replaced || e.starts_with(name);
    if (!replaced) result.push_back(item);
  }
  result.insert(result.end(), extra.begin(), extra.end());
  return result;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array. TearDown
    // removes the folder with everything in it.
    char pattern[] = "/tmp/nbody-program-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  Captured run(std::vector<std::string> args, const std::vector<std::string>& extra_env = {}) {
    args.insert(args.begin(), NBODY_PATH);
    std::vector<std::string> env = environment(extra_env);
    std::vector<char*> envp;
    // envp points into the strings of env, which stay alive until run_captured has returned.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    return run_captured(std::move(args), envp.data(), dir_);
  }

  fs::path dir_;
};

// What the application shows of an output: split at "=", piece 1, cut before its ".".
std::string gigaflops_shown(const std::string& output) {
  // For output ending in "=2097.15\n", piece 1 is "2097.15\n" and the result is "2097".
  const std::vector<std::string> pieces = text::split(output, "=");
  return pieces.size() < 2 ? "<no piece 1>" : text::field(pieces[1], ".", 1);
}

void expect_failure(const Captured& c, const std::string& says) {
  ASSERT_TRUE(WIFEXITED(c.status));
  EXPECT_EQ(WEXITSTATUS(c.status), 1);
  EXPECT_NE(c.err.find("RIduz-Aruvu: " + says), std::string::npos) << c.err;
  // Neither stream may contain '=', so the application finds no figure in a failed run.
  EXPECT_EQ(c.out.find('='), std::string::npos) << c.out;
  EXPECT_EQ(c.err.find('='), std::string::npos) << c.err;
}

TEST_F(Program, ABriefRunPrintsTheFigureRightAfterItsFirstEqualsSign) {
  const Captured c = run({"--bodies", "1024", "--seconds", "0.3"});
  ASSERT_TRUE(WIFEXITED(c.status));
  EXPECT_EQ(WEXITSTATUS(c.status), 0) << c.err;
  EXPECT_EQ(c.err, "");  // nothing on standard error, so no "=" before the figure there
  const std::size_t equals = c.out.find('=');
  ASSERT_NE(equals, std::string::npos) << c.out;
  // The figure follows the first '=' with exactly two decimals, and it ends the output.
  EXPECT_TRUE(std::regex_match(c.out.substr(equals), std::regex("=[0-9]+\\.[0-9]{2}\n")))
      << c.out;
  EXPECT_TRUE(std::regex_match(gigaflops_shown(c.out), std::regex("[1-9][0-9]*"))) << c.out;
  EXPECT_NE(c.out.find("1024 bodies"), std::string::npos) << c.out;
}

TEST_F(Program, AStepLimitEndsTheRunBeforeTheBudget) {
  const Captured c = run({"--bodies", "256", "--steps", "3", "--seconds", "600"});
  EXPECT_EQ(WEXITSTATUS(c.status), 0) << c.err;
  // Of the three steps only two are timed: one step falls outside the timing.
  EXPECT_NE(c.out.find("256 bodies, 3 steps, 2 of them timed"), std::string::npos) << c.out;
}

TEST_F(Program, BadOptionsFailWithTheUsage) {
  const Captured c = run({"--bodies", "100"});
  expect_failure(c, "--bodies takes a multiple of 256");
  EXPECT_NE(c.err.find("usage: RIduz-Aruvu [--bodies N]"), std::string::npos) << c.err;
  EXPECT_EQ(c.out, "");
}

struct Output {
  const char* redirection;  // of the program's standard output, in the shell
  const char* says;
};

class UnwritableOutput : public Program, public ::testing::WithParamInterface<Output> {};

TEST_P(UnwritableOutput, FailsTheProgram) {
  // The shell applies the redirection, and exec makes the program itself the process whose status
  // is captured. The program path arrives as $0, so it is never quoted into the command string.
  // /dev/full fails every write, and >&- starts the program with standard output closed.
  const Captured c = run_captured(
      {"/bin/sh", "-c", std::string("exec \"$0\" --bodies 256 --steps 3 ") + GetParam().redirection,
       NBODY_PATH},
      environ, dir_);
  expect_failure(c, GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(Table, UnwritableOutput,
                         ::testing::Values(Output{">/dev/full", "cannot write the report"},
                                           Output{">&-", "standard output is closed"}));

class FaultyDevice : public Program, public ::testing::WithParamInterface<const char*> {};

TEST_P(FaultyDevice, FailsTheFirstStepsCheck) {
  // The preloaded library comes before the sanitizer's runtime in the sanitizer build.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Keeps any inherited ASAN_OPTIONS and appends the new option after a colon.
  const std::string asan = (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
                           "verify_asan_link_order=0";
  // NBODY_FAULT hands the preloaded library its parameter, "skip" or "gravity". Either way the run
  // must stop with the accuracy-check failure and print nothing.
  const Captured c = run({"--bodies", "1024", "--seconds", "0.3"},
                         {std::string("LD_PRELOAD=") + KERNEL_FAULT_PATH,
                          std::string("NBODY_FAULT=") + GetParam(), "ASAN_OPTIONS=" + asan});
  expect_failure(c, "the simulation failed its accuracy check");
  EXPECT_EQ(c.out, "");
}

INSTANTIATE_TEST_SUITE_P(Table, FaultyDevice, ::testing::Values("skip", "gravity"));

TEST_F(Program, WithoutAnOpenCLPlatformItFailsWithAClearMessage) {
  // The loader finds no driver in an empty vendor folder.
  expect_failure(run({}, {"OCL_ICD_VENDORS=" + dir_.string()}), "no OpenCL platform found");
}

// The one run with the default budget, started as the application starts it: through
// the shell, from the Resources folder, standard error joined to standard output.
TEST(Application, TheDefaultRunEndsWithExitCodeZeroAndAFigure) {
  // Four parents up from the executable, past MacOS, Contents and the .app folder, is the folder
  // that the command line below starts from.
  const platform::FolderItem resources =
      platform::FolderItem(NBODY_PATH).parent().parent().parent().parent();
  // A runner is synchronous unless set otherwise, so run returns only once the program has ended.
  platform::PosixCommandRunner runner;
  runner.run("cd " + resources.shellPath() + ";./RIduz-Aruvu.app/Contents/MacOS/RIduz-Aruvu");
  EXPECT_EQ(runner.exitCode(), 0) << runner.output();
  EXPECT_TRUE(std::regex_match(gigaflops_shown(runner.output()), std::regex("[1-9][0-9]*")))
      << runner.output();
  // 32768 is the default body count that the options give.
  EXPECT_NE(runner.output().find("32768 bodies"), std::string::npos) << runner.output();
}

}  // namespace
