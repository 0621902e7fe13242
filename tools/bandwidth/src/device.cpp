/*
 * Chooses the OpenCL device to measure, names it and its platform, and sizes its transfers from
 * its memory limits. planFor reads the cache, per-buffer and global memory sizes, passes them to
 * largestTransfer and turns an empty answer into DeviceTooSmall.
 */
#include "device.h"

#include <string>
#include <vector>

#include "sizes.h"

namespace bandwidth {

cl::Device pickDevice() {
  std::vector<cl::Platform> platforms;
  cl::Platform::get(&platforms);
  if (platforms.empty()) throw cl::Error(CL_PLATFORM_NOT_FOUND_KHR, "clGetPlatformIDs");
  // The GPU pass covers every platform before the any-type pass, so a GPU on the second platform
  // wins over a CPU on the first.
  for (const cl_device_type type :
       {cl_device_type{CL_DEVICE_TYPE_GPU}, cl_device_type{CL_DEVICE_TYPE_ALL}}) {
    for (const cl::Platform& platform : platforms) {
      std::vector<cl::Device> devices;
      platform.getDevices(type, &devices);
      if (!devices.empty()) return devices.front();
    }
  }
  throw cl::Error(CL_DEVICE_NOT_FOUND, "clGetDeviceIDs");
}

DeviceNames namesOf(const cl::Device& device) {
  const cl::Platform platform(device.getInfo<CL_DEVICE_PLATFORM>());
  return {device.getInfo<CL_DEVICE_NAME>(), platform.getInfo<CL_PLATFORM_NAME>()};
}

TransferPlan planFor(const cl::Device& device) {
  const std::uint64_t cache = device.getInfo<CL_DEVICE_GLOBAL_MEM_CACHE_SIZE>();
  const std::uint64_t maxAlloc = device.getInfo<CL_DEVICE_MAX_MEM_ALLOC_SIZE>();
  const std::uint64_t global = device.getInfo<CL_DEVICE_GLOBAL_MEM_SIZE>();
  const std::optional<std::uint64_t> largest = largestTransfer(cache, maxAlloc, global);
  if (!largest) {
    throw DeviceTooSmall("the device cannot hold two buffers of 1 MiB (" +
                         std::to_string(maxAlloc) + " bytes per buffer, " + std::to_string(global) +
                         " bytes in all)");
  }
  return {cache, *largest};
}

}  // namespace bandwidth
