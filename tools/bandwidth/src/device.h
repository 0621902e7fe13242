// Which device oclZeveradorTest measures, and what it asks of it.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "cl_setup.h"
#include "report.h"

namespace bandwidth {

// The first GPU device of any platform, else the first device of any type. Throws
// cl::Error naming clGetPlatformIDs or clGetDeviceIDs when there is none.
cl::Device pickDevice();

DeviceNames namesOf(const cl::Device& device);

// What the device's memory cannot give (see largestTransfer).
struct DeviceTooSmall : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TransferPlan {
  std::uint64_t cacheBytes = 0;
  std::uint64_t largest = 0;
};

// Throws DeviceTooSmall.
TransferPlan planFor(const cl::Device& device);

}  // namespace bandwidth
