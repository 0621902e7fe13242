// oclZeveradorTest as the application runs it, on the machine's OpenCL (PoCL here):
// the rates stand where the application's cuts read them. And its failures: a clear
// line on standard error, nothing on standard output, a non-zero exit code.
#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/text.h"
#include "spawn_capture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

Captured run(std::vector<std::string> args) {
  char pattern[] = "/tmp/bandwidth-run-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  Captured captured = run_captured(std::move(args), environ, dir);
  fs::remove_all(dir);
  return captured;
}

// The application's way: through the shell, from the Resources folder.
Captured runFromResources(const std::string& arguments) {
  const fs::path tool = BANDWIDTH_TOOL;
  return run(
      {"/bin/sh", "-c",
       "cd '" + tool.parent_path().string() + "';./" + tool.filename().string() + arguments});
}

int exitCode(const Captured& captured) {
  return WIFEXITED(captured.status) ? WEXITSTATUS(captured.status) : -1;
}

std::vector<std::string> outputLines(const std::string& output) {
  return text::split(output, text::charFromCode(10));
}

// The first GPU device of any platform, else the first device of any type, as the
// C API lists them.
std::string expectedDeviceName() {
  cl_uint count = 0;
  if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS) return "";
  std::vector<cl_platform_id> platforms(count);
  clGetPlatformIDs(count, platforms.data(), nullptr);
  for (cl_device_type type :
       {cl_device_type{CL_DEVICE_TYPE_GPU}, cl_device_type{CL_DEVICE_TYPE_ALL}}) {
    for (cl_platform_id platform : platforms) {
      cl_device_id device = nullptr;
      if (clGetDeviceIDs(platform, type, 1, &device, nullptr) != CL_SUCCESS) continue;
      char name[1024] = {};
      clGetDeviceInfo(device, CL_DEVICE_NAME, sizeof name - 1, name, nullptr);
      return name;
    }
  }
  return "";
}

// The rate that the application reads from a line, checked to be the whole figure
// that the line ends with.
double rateRead(const std::string& line, std::int64_t count) {
  const std::string cut = text::rightPart(line, count);
  EXPECT_EQ(text::trim(cut), line.substr(line.find_last_of(' ') + 1)) << line;
  return text::numberFromText(cut);
}

// The lines of a run that has succeeded quietly on the expected device; none when it
// has not.
std::vector<std::string> successfulRun(const std::string& arguments) {
  const Captured run = runFromResources(arguments);
  EXPECT_EQ(exitCode(run), 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto lines = outputLines(run.out);
  if (exitCode(run) != 0 || lines.size() < 3) return {};
  EXPECT_EQ(lines[2], "Device:        " + expectedDeviceName());
  return lines;
}

TEST(RealRun, PcieRatesStandWhereTheApplicationReadsThem) {
  const auto lines = successfulRun("");
  ASSERT_GT(lines.size(), 16u);  // the application's line-count test: highest index above 15
  EXPECT_GT(rateRead(lines[12], 7), 0);
  EXPECT_GT(rateRead(lines[16], 7), 0);
}

TEST(RealRun, SweepRateStandsOnLine91) {
  const auto lines = successfulRun(" --dtod --mode=shmoo");
  ASSERT_GT(lines.size(), 91u);  // also passes the line-count test: highest index above 20
  // Ascending sizes, the largest on line 91, every rate positive.
  for (std::size_t i = 12; i <= 91; ++i) {
    EXPECT_GT(rateRead(lines[i], 8), 0) << lines[i];
    if (i > 12) {
      EXPECT_GT(text::numberFromText(lines[i]), text::numberFromText(lines[i - 1]));
    }
  }
}

TEST(Arguments, AnythingElseGivesTheUsageAndExitCode2) {
  const std::vector<std::vector<std::string>> cases = {{"--help"},
                                                       {"--dtod"},
                                                       {"--mode=shmoo"},
                                                       {"--dtod", "--dtod"},
                                                       {"--dtod", "--mode=shmoo", "--dtod"},
                                                       {"--dtod --mode=shmoo"},
                                                       {""}};
  for (const auto& arguments : cases) {
    std::vector<std::string> argv{BANDWIDTH_TOOL};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const Captured run = ::run(argv);
    EXPECT_EQ(exitCode(run), 2) << argv.size();
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: oclZeveradorTest [--dtod --mode=shmoo]\n"), std::string::npos)
        << run.err;
  }
}

void expectFailure(const std::string& message) {
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{BANDWIDTH_TOOL},
        std::vector<std::string>{BANDWIDTH_TOOL, "--dtod", "--mode=shmoo"}}) {
    const Captured run = ::run(argv);
    EXPECT_EQ(exitCode(run), 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, message);
  }
}

TEST(Failure, NoPlatform) {
  expectFailure("oclZeveradorTest: clGetPlatformIDs failed with error -1001\n");
}

TEST(Failure, NoDevice) {
  expectFailure("oclZeveradorTest: clGetDeviceIDs failed with error -1\n");
}

}  // namespace
