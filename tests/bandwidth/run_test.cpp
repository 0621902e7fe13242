// oclZeveradorTest as the application runs it, on the machine's OpenCL (PoCL here):
// the rates stand where the application's cuts read them. And its failures: a clear
// line on standard error, nothing on standard output, a non-zero exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/platform/text.h"
#include "reference_transfers.h"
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

std::string expectedDeviceName() {
  const cl_device_id device = reference::firstDevice();
  return device != nullptr ? reference::deviceName(device) : "";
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

// The tool's rates against the same transfers on the same device, timed here
// (reference_transfers.h) before and after each of the tool's runs and sampled as the
// tool samples them; on both sides the fastest run counts. Other work on the machine
// slows either side at random, the less the more runs count: the tool runs twice, a
// third time while a ratio stands outside the band, and the reference runs again while
// the tool is still ahead of it. On two cores and beside a build the ratios mostly
// stayed within 0.55 to 1.45; a byte counted twice doubles them.
constexpr int kLeastToolRuns = 2;
constexpr int kMostToolRuns = 3;
constexpr int kExtraReferenceTimings = 5;
constexpr double kLowestRatio = 0.5;
constexpr double kHighestRatio = 1.5;
// The tool's own sampling of these transfers.
constexpr reference::Sampling kPcieSampling{3, 20, 0.5};
constexpr reference::Sampling kLargestCopySampling{3, 20, 0.3};

// Our own, not the tool's: a fault in the tool's conversion must not move the reference.
double megabytesPerSecond(std::uint64_t bytes, double seconds) {
  return static_cast<double>(bytes) / seconds / 1e6;
}

// A rate of the tool's report and the transfer that it is held against.
struct Comparison {
  const char* what;
  std::size_t line;
  std::int64_t rateWidth;
  std::function<double()> fastestSeconds;  // the reference
};

void expectAgreement(const std::string& arguments, std::uint64_t bytes,
                     const std::vector<Comparison>& comparisons) {
  const std::size_t n = comparisons.size();
  std::vector<double> tool(n, 0), referenceSeconds(n, std::numeric_limits<double>::infinity());
  const auto timeReference = [&] {
    for (std::size_t i = 0; i < n; ++i)
      referenceSeconds[i] =
          std::min(referenceSeconds[i], comparisons[i].fastestSeconds());
  };
  const auto ratio = [&](std::size_t i) {
    return tool[i] / megabytesPerSecond(bytes, referenceSeconds[i]);
  };
  const auto every = [&](auto&& holds) {
    for (std::size_t i = 0; i < n; ++i)
      if (!holds(ratio(i))) return false;
    return true;
  };
  const auto withinBand = [](double r) { return r >= kLowestRatio && r <= kHighestRatio; };
  const auto notAbove = [](double r) { return r <= kHighestRatio; };

  timeReference();
  int runs = 0;
  while (runs < kMostToolRuns && (runs < kLeastToolRuns || !every(withinBand))) {
    const auto lines = successfulRun(arguments);
    for (const Comparison& c : comparisons) ASSERT_GT(lines.size(), c.line);
    for (std::size_t i = 0; i < n; ++i) {
      const std::string& line = lines[comparisons[i].line];
      EXPECT_EQ(text::numberFromText(line), static_cast<double>(bytes)) << line;
      tool[i] = std::max(tool[i], rateRead(line, comparisons[i].rateWidth));
    }
    ++runs;
    timeReference();
  }
  for (int more = 0; more < kExtraReferenceTimings && !every(notAbove); ++more) timeReference();

  for (std::size_t i = 0; i < n; ++i) {
    std::printf("%s after %d runs: tool %.1f MB/s, reference %.1f MB/s, ratio %.3f\n",
                comparisons[i].what, runs, tool[i],
                megabytesPerSecond(bytes, referenceSeconds[i]), ratio(i));
    EXPECT_GE(ratio(i), kLowestRatio) << comparisons[i].what;
    EXPECT_LE(ratio(i), kHighestRatio) << comparisons[i].what;
  }
}

// The device that the tool measures and the size of its largest transfer there.
class AgainstReference : public testing::Test {
 protected:
  void SetUp() override {
    device_ = reference::firstDevice();
    ASSERT_NE(device_, nullptr);
    bytes_ = reference::largestTransfer(device_);
    ASSERT_GT(bytes_, 0u);
  }

  cl_device_id device_ = nullptr;
  std::uint64_t bytes_ = 0;
};

TEST_F(AgainstReference, PcieRatesAgreeWithTheSameTransfersTimedHere) {
  reference::HostDeviceTransfers transfers(device_, bytes_);
  expectAgreement(
      "", bytes_,
      {{"host to device", 12, 7, [&] { return transfers.fastestWrite(kPcieSampling); }},
       {"device to host", 16, 7, [&] { return transfers.fastestRead(kPcieSampling); }}});
}

TEST_F(AgainstReference, LargestCopyAgreesWithTheSameCopyTimedHere) {
  reference::DeviceCopies copies(device_, bytes_);
  expectAgreement(" --dtod --mode=shmoo", bytes_,
                  {{"device to device", 91, 8, [&] { return copies.fastestCopy(kLargestCopySampling); }}});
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
