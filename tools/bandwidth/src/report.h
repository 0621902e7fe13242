// The report that oclZeveradorTest prints. The application reads fixed lines of it
// (counted from 0, split at line feeds) and cuts the last few characters of each, so
// every rate is a right-aligned field at the very end of its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bandwidth {

// Where the application reads the rates, and how many characters it cuts.
inline constexpr std::size_t kHostToDeviceLine = 12;
inline constexpr std::size_t kDeviceToHostLine = 16;
inline constexpr std::size_t kPcieRateWidth = 7;
inline constexpr std::size_t kDeviceToDeviceLine = 91;
inline constexpr std::size_t kDeviceToDeviceRateWidth = 8;
// The sweep's table ends on kDeviceToDeviceLine with the largest size.
inline constexpr std::size_t kSweepSizes = 80;

struct Transfer {
  std::uint64_t bytes = 0;
  double megabytesPerSecond = 0;  // 1 MB = 10^6 bytes
  int runs = 0;                   // timed runs, of which the fastest counts
};

struct DeviceNames {
  std::string device;
  std::string platform;
};

struct PcieResult {
  DeviceNames names;
  Transfer hostToDevice;
  Transfer deviceToHost;
};

struct SweepResult {
  DeviceNames names;
  std::uint64_t cacheBytes = 0;  // the device's global memory cache
  int maxCommandsPerCopy = 1;
  std::vector<Transfer> sizes;  // kSweepSizes, ascending
};

// A rate that no field of the report can carry (not finite, negative, too large).
struct UnprintableRate : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The rate right-aligned in `width` characters: one decimal while it fits, none when
// the whole number needs the room; nullopt when even that does not fit.
std::optional<std::string> rateField(double megabytesPerSecond, std::size_t width);

// A driver's text made safe for one report line: up to its first NUL, control
// characters as blanks, at most 200 bytes.
std::string oneLine(std::string_view driverText);

// Both throw UnprintableRate; SweepResult must hold kSweepSizes sizes
// (std::invalid_argument otherwise).
std::string pcieReport(const PcieResult& result);
std::string sweepReport(const SweepResult& result);

}  // namespace bandwidth
