/*
 * Tests fastestTime's stopping rule under a Budget of least runs, most runs and seconds, its
 * keeping of the fastest run, and the conversion to decimal megabytes per second.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "timing.h"

namespace {

using bandwidth::Budget;
using bandwidth::fastestTime;

TEST(FastestTime, InstantRunsStopAtTheMostRuns) {
  int calls = 0;
  // A 3600-second budget is never spent by empty calls, so only the 40-run limit ends the loop.
  const auto timed = fastestTime(Budget{3, 40, 3600}, [&] { ++calls; });
  EXPECT_EQ(calls, 40);
  EXPECT_EQ(timed.runs, 40);
}

TEST(FastestTime, SlowRunsStopAtTheLeastRunsOnceTheBudgetIsSpent) {
  int calls = 0;
  // The first 2 ms call already spends the 1 ms budget, so the loop stops at the 3-run minimum.
  const auto timed = fastestTime(Budget{3, 40, 0.001}, [&] {
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(timed.runs, 3);
  EXPECT_GE(timed.seconds, 0.002);
}

TEST(FastestTime, TheFastestRunCounts) {
  int call = 0;
  const auto timed = fastestTime(Budget{3, 3, 0}, [&] {
    // Only the second call is short; a result under 100 ms shows that the minimum is kept, not an
    // average.
    std::this_thread::sleep_for(std::chrono::milliseconds(++call == 2 ? 1 : 100));
  });
  EXPECT_GE(timed.seconds, 0.001);
  EXPECT_LT(timed.seconds, 0.100);
}

struct RateCase {
  std::uint64_t bytes;
  double seconds;
  double megabytesPerSecond;  // 1 MB = 10^6 bytes; a byte moved counts once
};

class Conversion : public testing::TestWithParam<RateCase> {};

TEST_P(Conversion, DecimalMegabytesPerSecond) {
  const RateCase c = GetParam();
  EXPECT_NEAR(bandwidth::megabytesPerSecond(c.bytes, c.seconds), c.megabytesPerSecond,
              c.megabytesPerSecond * 1e-12);
}

// 503316480 bytes / 0.04 s / 10^6 = 12582.912.
INSTANTIATE_TEST_SUITE_P(
    BytesOverSeconds, Conversion,
    testing::Values(RateCase{1000000, 1, 1},
                    RateCase{1048576, 1, 1.048576},          // a MiB is not a MB
                    RateCase{503316480, 0.04, 12582.912},    // this machine's transfer
                    RateCase{1073741824, 0.5, 2147.483648},
                    RateCase{4096, 1e-6, 4096}));

}  // namespace
