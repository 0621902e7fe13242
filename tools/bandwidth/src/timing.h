// Repeated timed runs of one transfer, each enqueued and finished.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace bandwidth {

// How often a transfer runs: at least minRuns, at most maxRuns, and no further run
// once the timed ones have taken `seconds`. Always bounded by maxRuns.
struct Budget {
  int minRuns;
  int maxRuns;
  double seconds;
};

struct Timed {
  double seconds = 0;  // the fastest run
  int runs = 0;
};

// Other work on the machine only ever adds time to a run, so the fastest run is the
// steadiest measure of what the device does.
template <typename Once>
Timed fastestTime(const Budget& budget, Once&& once) {
  Timed timed;
  double spent = 0;
  while (timed.runs < budget.maxRuns && (timed.runs < budget.minRuns || spent < budget.seconds)) {
    const auto start = std::chrono::steady_clock::now();
    once();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    timed.seconds = timed.runs == 0 ? took.count() : std::min(timed.seconds, took.count());
    ++timed.runs;
    spent += took.count();
  }
  return timed;
}

inline double megabytesPerSecond(std::uint64_t bytes, double seconds) {
  return static_cast<double>(bytes) / seconds / 1e6;
}

}  // namespace bandwidth
