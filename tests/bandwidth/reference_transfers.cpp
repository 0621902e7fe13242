/*
 * Times host-to-device writes, device-to-host reads and device-to-device copies using only OpenCL
 * C API calls and a steady clock. Queue owns a context and a command queue on one device, and
 * records whether out-of-order execution is offered and how many compute units there are.
 * HostDeviceTransfers and DeviceCopies each hold a Queue, declared before their buffers so that it
 * is built first and released last, and each runs one warm-up transfer in its constructor. Every
 * timed call enqueues non-blocking commands, waits for them with clFinish, and is passed to
 * `fastest`, which keeps the shortest wall time. Failures surface as std::runtime_error through
 * `check`.
 */
#include "reference_transfers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

#include "sizes.h"

namespace reference {

namespace {

// Host memory is aligned to and rounded up to this size, and each part of a split copy is rounded
// down to it.
constexpr std::uint64_t kPage = 4096;
// The upper limit on compute units counted, which is also the most copy commands one copy()
// enqueues.
constexpr cl_uint kMaxParts = 64;

// Turns any status other than CL_SUCCESS into an exception whose text names the call and gives its
// numeric code.
void check(cl_int error, const char* call) {
  if (error != CL_SUCCESS)
    throw std::runtime_error(std::string(call) + " failed with error " + std::to_string(error));
}

// T must have the exact size of the queried property, because sizeof T is passed as the buffer
// size; a query that fails throws instead of returning the zero that `value` starts as.
template <typename T>
T deviceInfo(cl_device_id device, cl_device_info what) {
  T value{};
  check(clGetDeviceInfo(device, what, sizeof value, &value, nullptr), "clGetDeviceInfo");
  return value;
}

// Returns a non-null buffer or throws, so callers never hold a failed allocation.
cl_mem newBuffer(cl_context context, std::uint64_t bytes) {
  cl_int error = CL_SUCCESS;
  cl_mem buffer = clCreateBuffer(context, CL_MEM_READ_WRITE, bytes, nullptr, &error);
  check(error, "clCreateBuffer");
  return buffer;
}

// The wall time of the fastest call of `once`.
template <typename Once>
double fastest(const Sampling& sampling, Once&& once) {
  double best = std::numeric_limits<double>::infinity();
  double spent = 0;
  // Loops until `most` runs, or sooner once `least` runs are done and `spent` has reached
  // `seconds`; with {3, 20, 0.5} and 0.1 s per call it stops after 5 runs, and with `most` at 0 it
  // returns infinity.
  for (int runs = 0; runs < sampling.most && (runs < sampling.least || spent < sampling.seconds);
       ++runs) {
    const auto start = std::chrono::steady_clock::now();
    once();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, took);
    spent += took;
  }
  return best;
}

// Exactly one run (least 1, most 1, no time budget), used for the warm-ups.
constexpr Sampling kOnce{1, 1, 0};

// Varied bytes, so that no page is the kernel's shared zero page.
void fillVaried(unsigned char* data, std::uint64_t bytes) {
  // Each value wraps to 8 bits, and the i >> 12 term shifts the pattern on every 4096-byte page:
  // byte 0 gets 0 and byte 4096 gets 1.
  for (std::uint64_t i = 0; i < bytes; ++i)
    data[i] = static_cast<unsigned char>(i * 131 + (i >> 12));
}

}  // namespace

// Asks for the platform count before the list, then makes two passes: a GPU on any platform first,
// then a device of any type. Any failure returns nullptr instead of throwing.
cl_device_id firstDevice() {
  cl_uint count = 0;
  if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0) return nullptr;
  std::vector<cl_platform_id> platforms(count);
  if (clGetPlatformIDs(count, platforms.data(), nullptr) != CL_SUCCESS) return nullptr;
  for (cl_device_type type :
       {cl_device_type{CL_DEVICE_TYPE_GPU}, cl_device_type{CL_DEVICE_TYPE_ALL}}) {
    for (cl_platform_id platform : platforms) {
      cl_device_id device = nullptr;
      if (clGetDeviceIDs(platform, type, 1, &device, nullptr) == CL_SUCCESS) return device;
    }
  }
  return nullptr;
}

std::string deviceName(cl_device_id device) {
  char name[1024] = {};
  // Passing one byte less than the array keeps its last byte zero, so the text always ends; the
  // status is not checked, and a call that writes nothing leaves an empty name.
  clGetDeviceInfo(device, CL_DEVICE_NAME, sizeof name - 1, name, nullptr);
  return name;
}

// Queries cache, largest allocation and global memory, then maps the shared size rule's empty
// answer to 0. A failed query throws.
std::uint64_t largestTransfer(cl_device_id device) {
  return bandwidth::largestTransfer(deviceInfo<cl_ulong>(device, CL_DEVICE_GLOBAL_MEM_CACHE_SIZE),
                                    deviceInfo<cl_ulong>(device, CL_DEVICE_MAX_MEM_ALLOC_SIZE),
                                    deviceInfo<cl_ulong>(device, CL_DEVICE_GLOBAL_MEM_SIZE))
      .value_or(0);
}

Queue::Queue(cl_device_id device) {
  outOfOrder_ = (deviceInfo<cl_command_queue_properties>(device, CL_DEVICE_QUEUE_PROPERTIES) &
                 CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE) != 0;
  // Clamped to 1..64, so a device that reports 0 units still gets one part, and one that reports
  // 200 gets 64.
  computeUnits_ =
      std::clamp<cl_uint>(deviceInfo<cl_uint>(device, CL_DEVICE_MAX_COMPUTE_UNITS), 1, kMaxParts);
  cl_int error = CL_SUCCESS;
  context_ = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &error);
  check(error, "clCreateContext");
  queue_ = clCreateCommandQueue(context_, device,
                                outOfOrder_ ? CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE : 0, &error);
  // The destructor does not run for an object whose constructor throws, so the context must be
  // released here before `check` throws.
  if (error != CL_SUCCESS) clReleaseContext(context_);
  check(error, "clCreateCommandQueue");
}

// Waits for all queued commands before releasing the queue and the context they belong to.
Queue::~Queue() {
  clFinish(queue_);
  clReleaseCommandQueue(queue_);
  clReleaseContext(context_);
}

HostDeviceTransfers::HostDeviceTransfers(cl_device_id device, std::uint64_t bytes)
    : queue_(device), bytes_(bytes) {
  // aligned_alloc needs a size that is a multiple of the alignment, so 5000 bytes becomes 8192;
  // only the first `bytes` are filled.
  host_ = std::aligned_alloc(kPage, (bytes + kPage - 1) / kPage * kPage);
  if (host_ == nullptr) throw std::runtime_error("no host memory for the reference");
  fillVaried(static_cast<unsigned char*>(host_), bytes);
  try {
    buffer_ = newBuffer(queue_.context(), bytes);
    // The write comes first, so that the read that follows takes back data the device really
    // holds.
    fastestWrite(kOnce);  // the warm-up: the device's memory exists, both ways have run
    fastestRead(kOnce);
  } catch (...) {
    clFinish(queue_.queue());  // no transfer may still use the host memory
    // buffer_ is still null here if newBuffer itself threw. queue_ is already complete, so it is
    // destroyed automatically as the exception leaves.
    if (buffer_ != nullptr) clReleaseMemObject(buffer_);
    std::free(host_);
    throw;
  }
}

HostDeviceTransfers::~HostDeviceTransfers() {
  clFinish(queue_.queue());
  clReleaseMemObject(buffer_);
  std::free(host_);
}

// The write is non-blocking and has no event; clFinish makes the timed span cover the whole
// transfer.
double HostDeviceTransfers::fastestWrite(const Sampling& sampling) {
  return fastest(sampling, [&] {
    check(clEnqueueWriteBuffer(queue_.queue(), buffer_, CL_FALSE, 0, bytes_, host_, 0, nullptr,
                               nullptr),
          "clEnqueueWriteBuffer");
    check(clFinish(queue_.queue()), "clFinish");
  });
}

// Overwrites host_ with the buffer's contents, which are the same bytes the warm-up wrote.
double HostDeviceTransfers::fastestRead(const Sampling& sampling) {
  return fastest(sampling, [&] {
    check(clEnqueueReadBuffer(queue_.queue(), buffer_, CL_FALSE, 0, bytes_, host_, 0, nullptr,
                              nullptr),
          "clEnqueueReadBuffer");
    check(clFinish(queue_.queue()), "clFinish");
  });
}

DeviceCopies::DeviceCopies(cl_device_id device, std::uint64_t bytes)
    : queue_(device), bytes_(bytes) {
  try {
    source_ = newBuffer(queue_.context(), bytes);
    target_ = newBuffer(queue_.context(), bytes);
    // clEnqueueFillBuffer requires a size that is a multiple of the 4-byte pattern; the fill is
    // not waited on here but by the clFinish in the warm-up copy.
    const cl_uint pattern = 0x9E3779B9u;
    check(clEnqueueFillBuffer(queue_.queue(), source_, &pattern, sizeof pattern, 0, bytes, 0,
                              nullptr, nullptr),
          "clEnqueueFillBuffer");
    copy();  // the warm-up: the target's memory exists
  } catch (...) {
    clFinish(queue_.queue());
    if (target_ != nullptr) clReleaseMemObject(target_);
    if (source_ != nullptr) clReleaseMemObject(source_);
    throw;
  }
}

DeviceCopies::~DeviceCopies() {
  clFinish(queue_.queue());
  clReleaseMemObject(target_);
  clReleaseMemObject(source_);
}

void DeviceCopies::copy() {
  // An in-order queue would run the parts one after another, so it gets a single command.
  const std::uint64_t parts = queue_.outOfOrder() ? queue_.computeUnits() : 1;
  // Rounded down to whole pages: 10000 bytes in 2 parts gives 4096 for the first part and 5904 for
  // the last.
  const std::uint64_t part = bytes_ / parts / kPage * kPage;
  std::uint64_t offset = 0;
  for (std::uint64_t i = 0; i < parts; ++i) {
    // The last part takes the remainder, so the parts always add up to exactly bytes_.
    const std::uint64_t length = i + 1 == parts ? bytes_ - offset : part;
    check(clEnqueueCopyBuffer(queue_.queue(), source_, target_, offset, offset, length, 0,
                              nullptr, nullptr),
          "clEnqueueCopyBuffer");
    offset += length;
  }
  // One wait covers every part, so a timed copy ends only when the slowest part is done.
  check(clFinish(queue_.queue()), "clFinish");
}

double DeviceCopies::fastestCopy(const Sampling& sampling) {
  return fastest(sampling, [&] { copy(); });
}

}  // namespace reference
