// The two measurements: host <-> device transfers and the device-to-device sweep.
// Both throw cl::Error for a failing OpenCL call, DeviceTooSmall and std::bad_alloc.
#pragma once

#include "cl_setup.h"
#include "report.h"

namespace bandwidth {

PcieResult measurePcie(const cl::Device& device);
SweepResult measureSweep(const cl::Device& device);

}  // namespace bandwidth
