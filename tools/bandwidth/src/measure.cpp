#include "measure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "device.h"
#include "host_memory.h"
#include "sizes.h"
#include "timing.h"

namespace bandwidth {

namespace {

// Other work on the machine slows single runs a lot: the figures that the application
// reads get runs for a good part of a second, the rest of the sweep far less (the
// application's window waits for every run).
constexpr Budget kPcieBudget{3, 20, 0.5};
constexpr Budget kSweepBudget{2, 40, 0.005};
constexpr Budget kLargestCopyBudget{3, 20, 0.3};
// A copy is split only into parts of at least this size: below it, the extra
// commands cost more than they gain.
constexpr std::uint64_t kMinPart = std::uint64_t{1} << 20;
constexpr int kMaxParts = 64;
constexpr std::uint64_t kPartAlignment = 4096;

// Waits for the queue on every way out of its scope, an exception's too, so that no
// command still uses memory that is freed after it.
class QueueDrain {
 public:
  explicit QueueDrain(const cl::CommandQueue& queue) : queue_(queue) {}
  QueueDrain(const QueueDrain&) = delete;
  QueueDrain& operator=(const QueueDrain&) = delete;
  ~QueueDrain() { ::clFinish(queue_()); }

 private:
  const cl::CommandQueue& queue_;
};

std::uint64_t randomSeed() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) ^ device();
}

Transfer transfer(std::uint64_t bytes, const Timed& timed) {
  return {bytes, megabytesPerSecond(bytes, timed.seconds), timed.runs};
}

// Calls enqueue(offset, length) for `parts` pieces that cover [0, bytes).
template <typename Enqueue>
void inParts(std::uint64_t bytes, int parts, Enqueue&& enqueue) {
  const std::uint64_t part =
      bytes / static_cast<std::uint64_t>(parts) / kPartAlignment * kPartAlignment;
  std::uint64_t offset = 0;
  for (int i = 1; i < parts && part > 0; ++i, offset += part) enqueue(offset, part);
  enqueue(offset, bytes - offset);
}

int partsFor(std::uint64_t bytes, int maxParts) {
  return static_cast<int>(
      std::clamp<std::uint64_t>(bytes / kMinPart, 1, static_cast<std::uint64_t>(maxParts)));
}

}  // namespace

PcieResult measurePcie(const cl::Device& device) {
  const std::uint64_t bytes = planFor(device).largest;
  HostMemory host(bytes);
  fillRandom(host.data(), bytes, randomSeed());
  const cl::Context context(device);
  const cl::Buffer buffer(context, CL_MEM_READ_WRITE, bytes);
  const cl::CommandQueue queue(context, device);
  const QueueDrain drain(queue);
  const auto write = [&] {
    queue.enqueueWriteBuffer(buffer, CL_FALSE, 0, bytes, host.data());
    queue.finish();
  };
  const auto read = [&] {
    queue.enqueueReadBuffer(buffer, CL_FALSE, 0, bytes, host.data());
    queue.finish();
  };
  // The warm-up: the device's memory exists and both paths have run once.
  write();
  read();
  const Timed written = fastestTime(kPcieBudget, write);
  const Timed readBack = fastestTime(kPcieBudget, read);
  return {namesOf(device), transfer(bytes, written), transfer(bytes, readBack)};
}

SweepResult measureSweep(const cl::Device& device) {
  const TransferPlan plan = planFor(device);
  const cl::Context context(device);
  const cl::Buffer source(context, CL_MEM_READ_WRITE, plan.largest);
  const cl::Buffer target(context, CL_MEM_READ_WRITE, plan.largest);
  // Independent parts of one copy may run side by side where the queue allows it.
  const bool outOfOrder =
      (device.getInfo<CL_DEVICE_QUEUE_PROPERTIES>() & CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE) != 0;
  const int maxParts = outOfOrder
                           ? static_cast<int>(std::clamp<cl_uint>(
                                 device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>(), 1, kMaxParts))
                           : 1;
  const cl::CommandQueue queue(context, device,
                               outOfOrder ? CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE : 0);
  const QueueDrain drain(queue);

  // A random pattern in every page of the source: none is the kernel's shared zero page.
  std::array<cl_uchar, 128> pattern{};
  fillRandom(pattern.data(), pattern.size(), randomSeed());
  inParts(plan.largest, partsFor(plan.largest, maxParts),
          [&](std::uint64_t offset, std::uint64_t length) {
            queue.enqueueFillBuffer(source, pattern, offset, length);
          });
  queue.finish();

  const auto copy = [&](std::uint64_t bytes) {
    inParts(bytes, partsFor(bytes, maxParts), [&](std::uint64_t offset, std::uint64_t length) {
      queue.enqueueCopyBuffer(source, target, offset, offset, length);
    });
    queue.finish();
  };
  copy(plan.largest);  // the warm-up: the target's memory exists

  SweepResult result{namesOf(device), plan.cacheBytes, maxParts, {}};
  const std::vector<std::uint64_t> sizes = sweepSizes(plan.largest, kSweepSizes);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const Budget& budget = i + 1 == sizes.size() ? kLargestCopyBudget : kSweepBudget;
    result.sizes.push_back(transfer(sizes[i], fastestTime(budget, [&] { copy(sizes[i]); })));
  }
  return result;
}

}  // namespace bandwidth
