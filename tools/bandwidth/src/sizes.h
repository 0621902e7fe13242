// Transfer sizes: the one that the PCIe run moves and the sweep's sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bandwidth {

// The largest transfer: as large as the device's global memory cache and at least
// 64 MiB, so that a transfer's source and destination together are twice what the cache
// holds and memory, not the cache, answers; a whole number of MiB. At most what one
// buffer may hold, a quarter of the device's memory (a run holds two buffers) and 1 GiB
// (the application's window waits for every run). nullopt below 1 MiB.
std::optional<std::uint64_t> largestTransfer(std::uint64_t cacheBytes, std::uint64_t maxAllocBytes,
                                             std::uint64_t globalBytes);

// `count` sizes, four to an octave, ascending, ending at `largest`; each rounded to a
// multiple of 4 bytes, at least 4.
std::vector<std::uint64_t> sweepSizes(std::uint64_t largest, std::size_t count);

}  // namespace bandwidth
