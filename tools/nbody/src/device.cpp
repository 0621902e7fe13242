/*
 * Picks the OpenCL device and names its kind: find_device gathers every platform's devices and
 * their types in two parallel lists, and choose, which sees only the types, returns indices into
 * both.
 */
#include "device.h"

#include "failure.h"

namespace nbody {

Variant variant_for(cl_device_type type) {
  return (type & CL_DEVICE_TYPE_CPU) != 0 ? Variant::Cpu : Variant::Tiled;
}

const char* kind_name(cl_device_type type) {
  // GPU is tested first, so a device that reports more than one type bit is named by the first
  // match in this order.
  if ((type & CL_DEVICE_TYPE_GPU) != 0) return "GPU";
  if ((type & CL_DEVICE_TYPE_CPU) != 0) return "CPU";
  if ((type & CL_DEVICE_TYPE_ACCELERATOR) != 0) return "accelerator";
  return "other";
}

std::optional<Choice> choose(const std::vector<std::vector<cl_device_type>>& types) {
  // Example: {{CPU}, {CPU, GPU}} gives platform 1, device 1; with no GPU, {{}, {CPU}} gives
  // platform 1, device 0.
  for (std::size_t p = 0; p < types.size(); ++p)
    for (std::size_t d = 0; d < types[p].size(); ++d)
      if ((types[p][d] & CL_DEVICE_TYPE_GPU) != 0) return Choice{p, d};
  for (std::size_t p = 0; p < types.size(); ++p)
    if (!types[p].empty()) return Choice{p, 0};
  return std::nullopt;
}

cl::Device find_device() {
  std::vector<cl::Platform> platforms;
  try {
    cl::Platform::get(&platforms);
  } catch (const cl::Error& error) {
    // The loader's answer when no driver is installed at all.
    if (error.err() == CL_PLATFORM_NOT_FOUND_KHR) throw Failure("no OpenCL platform found");
    // Any other error goes on as a cl::Error.
    throw;
  }
  std::vector<std::vector<cl::Device>> devices;
  std::vector<std::vector<cl_device_type>> types;
  for (const cl::Platform& platform : platforms) {
    platform.getDevices(CL_DEVICE_TYPE_ALL, &devices.emplace_back());  // none is no error
    auto& kinds = types.emplace_back();
    for (const cl::Device& device : devices.back()) kinds.push_back(device.getInfo<CL_DEVICE_TYPE>());
  }
  const std::optional<Choice> choice = choose(types);
  if (!choice) throw Failure("no OpenCL device found");
  return devices[choice->platform][choice->device];
}

}  // namespace nbody
