// The transfers that oclZeveradorTest measures, timed again with nothing but the OpenCL C
// API and the wall clock: none of the tool's measuring code, so that a fault in it cannot
// move the reference along with the tool's figure.
#pragma once

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <cstdint>
#include <string>

namespace reference {

// The first GPU device of any platform, else the first device of any type; nullptr when
// there is none.
cl_device_id firstDevice();

std::string deviceName(cl_device_id device);

// The size of the tool's largest transfer on `device`, from what the device answers;
// 0 when the device cannot hold it.
std::uint64_t largestTransfer(cl_device_id device);

// How often a reference transfer runs, the tool's way: at least `least` times, then
// until `seconds` have passed, at most `most` times. Like sides, like chances under load.
struct Sampling {
  int least;
  int most;
  double seconds;
};

// A context and a queue on one device; out of order when the device offers it.
class Queue {
 public:
  // All constructors here throw std::runtime_error naming the failing call.
  explicit Queue(cl_device_id device);
  ~Queue();
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  cl_context context() const { return context_; }
  cl_command_queue queue() const { return queue_; }
  bool outOfOrder() const { return outOfOrder_; }
  cl_uint computeUnits() const { return computeUnits_; }

 private:
  cl_context context_ = nullptr;
  cl_command_queue queue_ = nullptr;
  bool outOfOrder_ = false;
  cl_uint computeUnits_ = 1;
};

// One device buffer and as much page-aligned host memory holding varied bytes.
class HostDeviceTransfers {
 public:
  HostDeviceTransfers(cl_device_id device, std::uint64_t bytes);
  ~HostDeviceTransfers();
  HostDeviceTransfers(const HostDeviceTransfers&) = delete;
  HostDeviceTransfers& operator=(const HostDeviceTransfers&) = delete;

  // Seconds of the fastest transfer, each enqueued and finished.
  double fastestWrite(const Sampling& sampling);
  double fastestRead(const Sampling& sampling);

 private:
  Queue queue_;
  std::uint64_t bytes_;
  void* host_ = nullptr;
  cl_mem buffer_ = nullptr;
};

// Two device buffers; a copy is split into one command per compute unit on an
// out-of-order queue, so that the device copies on all its units at once.
class DeviceCopies {
 public:
  DeviceCopies(cl_device_id device, std::uint64_t bytes);
  ~DeviceCopies();
  DeviceCopies(const DeviceCopies&) = delete;
  DeviceCopies& operator=(const DeviceCopies&) = delete;

  double fastestCopy(const Sampling& sampling);

 private:
  void copy();

  Queue queue_;
  std::uint64_t bytes_;
  cl_mem source_ = nullptr;
  cl_mem target_ = nullptr;
};

}  // namespace reference
