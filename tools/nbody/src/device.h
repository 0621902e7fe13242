// Which device runs the simulation, and which shape of the kernel suits it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "cl.h"

namespace nbody {

// step_cpu on a processor (the caches do the tiling), step_tiled with local memory on
// a graphics processor and every other kind.
enum class Variant { Cpu, Tiled };
Variant variant_for(cl_device_type type);
// "GPU", "CPU", "accelerator" or "other", for the report.
const char* kind_name(cl_device_type type);

struct Choice {
  std::size_t platform = 0, device = 0;
  bool operator==(const Choice&) const = default;
};
// The device types of each platform's devices, in the platforms' order: the first GPU
// of any platform, else the first device of any type; none without devices.
std::optional<Choice> choose(const std::vector<std::vector<cl_device_type>>& types);

// The chosen device of this machine; throws Failure when there is none.
cl::Device find_device();

}  // namespace nbody
