/*
 * Picks the largest transfer from the device's cache, buffer and memory limits, and spreads the
 * sweep's sizes below it, four to an octave.
 */
#include "sizes.h"

#include <algorithm>
#include <cmath>

namespace bandwidth {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kFloor = 64 * kMiB;
constexpr std::uint64_t kCeiling = 1024 * kMiB;

}  // namespace

std::optional<std::uint64_t> largestTransfer(std::uint64_t cacheBytes, std::uint64_t maxAllocBytes,
                                             std::uint64_t globalBytes) {
  // Capped before rounding up: a driver may answer anything.
  std::uint64_t wanted = std::clamp(cacheBytes, kFloor, kCeiling);
  wanted = (wanted + kMiB - 1) / kMiB * kMiB;
  // Example: a 48 MiB cache becomes 64 MiB; with 128 MiB of global memory its quarter, 32 MiB,
  // wins, and rounding down keeps whole MiB.
  const std::uint64_t allowed = std::min({wanted, maxAllocBytes, globalBytes / 4}) / kMiB * kMiB;
  if (allowed < kMiB) return std::nullopt;
  return allowed;
}

std::vector<std::uint64_t> sweepSizes(std::uint64_t largest, std::size_t count) {
  std::vector<std::uint64_t> sizes;
  sizes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double octavesBelow = static_cast<double>(count - 1 - i) / 4.0;
    const double size = static_cast<double>(largest) * std::exp2(-octavesBelow);
    // With 80 sizes up to 64 MiB, the smallest is 2^26 x 2^-19.75, about 76.1 bytes, which rounds
    // to 76.
    const auto rounded = static_cast<std::uint64_t>(std::llround(size / 4.0)) * 4;
    sizes.push_back(std::max<std::uint64_t>(rounded, 4));
  }
  // Set exactly, because the double arithmetic and the rounding to 4 need not give back largest
  // itself.
  if (!sizes.empty()) sizes.back() = largest;
  return sizes;
}

}  // namespace bandwidth
