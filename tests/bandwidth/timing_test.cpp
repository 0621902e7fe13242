#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "timing.h"

namespace {

using bandwidth::Budget;
using bandwidth::fastestTime;

TEST(FastestTime, InstantRunsStopAtTheMostRuns) {
  int calls = 0;
  const auto timed = fastestTime(Budget{3, 40, 3600}, [&] { ++calls; });
  EXPECT_EQ(calls, 40);
  EXPECT_EQ(timed.runs, 40);
}

TEST(FastestTime, SlowRunsStopAtTheLeastRunsOnceTheBudgetIsSpent) {
  int calls = 0;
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
    std::this_thread::sleep_for(std::chrono::milliseconds(++call == 2 ? 1 : 100));
  });
  EXPECT_GE(timed.seconds, 0.001);
  EXPECT_LT(timed.seconds, 0.100);
}

}  // namespace
