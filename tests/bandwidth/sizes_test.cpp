/*
 * Tests the choice of the largest transfer size from a device's cache, largest-allocation and
 * global-memory answers, and the ladder of sweep sizes that ends at it. Each size case gives the
 * three answers and the expected size, or nothing when the device cannot hold a transfer. The
 * sweep tests check four sizes per octave, sizes in multiples of 4, and that a small largest size
 * never yields a copy shorter than 4 bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "sizes.h"

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = MiB << 10;
// A device that answers the largest possible value for every query.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct LargestCase {
  const char* what;
  std::uint64_t cache, maxAlloc, global;
  std::optional<std::uint64_t> largest;
};

class Largest : public testing::TestWithParam<LargestCase> {};

TEST_P(Largest, CoversTheCacheWithinTheDevicesMemory) {
  const LargestCase c = GetParam();
  EXPECT_EQ(bandwidth::largestTransfer(c.cache, c.maxAlloc, c.global), c.largest) << c.what;
}

// The cases show rounding: a 100 MiB + 1 cache gives 101 MiB (rounded up), a 100 MiB + 5
// allocation limit gives 100 MiB (rounded down), and 200 MiB of global memory gives 50 MiB.
INSTANTIATE_TEST_SUITE_P(
    Devices, Largest,
    testing::Values(LargestCase{"this machine's PoCL", 480 * MiB, 8 * GiB, 21 * GiB, 480 * MiB},
                    LargestCase{"a small cache", 4 * MiB, 8 * GiB, 8 * GiB, 64 * MiB},
                    LargestCase{"no cache", 0, 8 * GiB, 8 * GiB, 64 * MiB},
                    LargestCase{"an odd cache", 100 * MiB + 1, 8 * GiB, 8 * GiB, 101 * MiB},
                    LargestCase{"a huge cache", 3 * GiB, 8 * GiB, 64 * GiB, GiB},
                    LargestCase{"absurd answers", kMax, kMax, kMax, GiB},
                    LargestCase{"one buffer is limited", 480 * MiB, 100 * MiB + 5, 8 * GiB,
                                100 * MiB},
                    LargestCase{"little memory", 480 * MiB, 8 * GiB, 200 * MiB, 50 * MiB},
                    LargestCase{"too little memory", 0, 8 * GiB, 3 * MiB, std::nullopt},
                    LargestCase{"no allocation", 0, 0, 8 * GiB, std::nullopt}));

TEST(SweepSizes, FourToAnOctaveEndingAtTheLargest) {
  for (const std::uint64_t largest : {64 * MiB, 480 * MiB, GiB}) {
    const auto sizes = bandwidth::sweepSizes(largest, 80);
    ASSERT_EQ(sizes.size(), 80u);
    EXPECT_EQ(sizes.back(), largest);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      // Four sizes per octave: index 75 is one octave below, so it should be near largest / 2.
      const double octavesBelow = static_cast<double>(79 - i) / 4;
      EXPECT_EQ(sizes[i] % 4, 0u);
      EXPECT_NEAR(static_cast<double>(sizes[i]),
                  static_cast<double>(largest) / std::exp2(octavesBelow), 2.0)
          << i;
    }
  }
}

// With 1 MiB and 80 sizes, the smallest would be 1048576 / 2^19.75, about 1.2 bytes, so the low
// sizes are raised to 4 and may repeat; hence GE, not GT.
TEST(SweepSizes, TinyLargestGivesNoEmptyCopy) {
  const auto sizes = bandwidth::sweepSizes(MiB, 80);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_GE(sizes[i], 4u);
    if (i > 0) {
      EXPECT_GE(sizes[i], sizes[i - 1]);
    }
  }
}

}  // namespace
