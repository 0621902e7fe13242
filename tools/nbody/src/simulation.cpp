/*
 * Builds the embedded OpenCL source for one device, keeps the bodies in device memory between
 * steps and runs one kernel launch per step. shape_of picks either step_cpu, with several bodies
 * per work-item in one-item groups, or step_tiled, with one body per item and a local-memory tile
 * whose size tile_size chooses. The constructor uploads the bodies and sets kernel arguments 2 to
 * 5 (and 6 when tiled) once. step then sets only arguments 0 and 1, swaps the two position buffers
 * through now_ and waits for the kernel to finish. read copies back the current positions and the
 * velocities.
 */
#include "simulation.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "driver_text.h"
#include "failure.h"
#include "kernel_source.h"

namespace nbody {
namespace {

// step_cpu's bodies per work-item, given to the kernel source at build time: four
// blocks of 16 keep a CPU core's vector units busiest (see bench/nbody).
constexpr std::size_t cpu_bodies_per_item = 64;

// The tile of step_tiled: the largest power of two up to 256 that the kernel, the
// device and its local memory allow.
std::size_t tile_size(const cl::Kernel& kernel, const cl::Device& device) {
  // The local memory term counts how many Float4s fit, because each work-item of a group stores
  // one Float4 in the tile.
  const std::size_t limit =
      std::min({std::size_t{256}, kernel.getWorkGroupInfo<CL_KERNEL_WORK_GROUP_SIZE>(device),
                static_cast<std::size_t>(device.getInfo<CL_DEVICE_MAX_WORK_GROUP_SIZE>()),
                static_cast<std::size_t>(device.getInfo<CL_DEVICE_LOCAL_MEM_SIZE>() / sizeof(Float4))});
  // Rounds the limit down to a power of two: a limit of 192 gives 1, 2, …, 128 and stops, because
  // 256 > 192.
  std::size_t size = 1;
  while (size * 2 <= limit) size *= 2;
  return size;
}

}  // namespace

KernelShape shape_of(Variant variant) {
  if (variant == Variant::Cpu)
    return {nbody_kernel_source, "step_cpu", cpu_bodies_per_item, false};
  return {nbody_kernel_source, "step_tiled", 1, true};
}

cl::Program build_program(const cl::Context& context, const cl::Device& device,
                          const char* source) {
  cl::Program program(context, std::string(source));
  // The same per-item count is compiled into the source, so step_cpu and the global range below
  // agree on it.
  const std::string options =
      "-cl-fast-relaxed-math -DSTEP_CPU_BODIES=" + std::to_string(cpu_bodies_per_item);
  try {
    program.build({device}, options.c_str());
  } catch (const cl::BuildError& error) {
    std::string message = "the OpenCL kernels did not build (" + std::string(error.what()) +
                          " error " + std::to_string(error.err()) + ")";
    for (const auto& [built_for, log] : error.getBuildLog())
      message += "\nbuild log (equals signs shown as ~):\n" + shown(log, 64 * 1024);
    throw Failure(message);
  }
  return program;
}

Simulation::Simulation(const cl::Device& device, const KernelShape& shape,
                       const Bodies& start, const Parameters& parameters)
    : n_(start.pos.size()), context_(device), queue_(context_, device) {
  // A multiple of 256 divides exactly by any bodies_per_item (a divisor of body_multiple) and by
  // any tile (a power of two of at most 256), so the NDRanges below are whole.
  if (n_ == 0 || n_ % body_multiple != 0 || start.vel.size() != n_)
    throw std::invalid_argument("the body count is not a positive multiple of 256");
  kernel_ = cl::Kernel(build_program(context_, device, shape.source), shape.name);
  const std::size_t bytes = n_ * sizeof(Float4);
  // The buffers copy the bodies at once; the casts only satisfy the C interface.
  pos_[0] = cl::Buffer(context_, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes,
                       const_cast<Float4*>(start.pos.data()));
  // Left uninitialised: the first step writes it before anything reads it.
  pos_[1] = cl::Buffer(context_, CL_MEM_READ_WRITE, bytes);
  vel_ = cl::Buffer(context_, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes,
                    const_cast<Float4*>(start.vel.data()));
  kernel_.setArg(2, vel_);
  kernel_.setArg(3, parameters.dt);
  kernel_.setArg(4, parameters.eps2);
  kernel_.setArg(5, static_cast<cl_int>(n_));
  if (shape.tiled) {
    const std::size_t tile = tile_size(kernel_, device);
    kernel_.setArg(6, cl::Local(tile * sizeof(Float4)));
    global_ = cl::NDRange(n_);
    local_ = cl::NDRange(tile);
  } else {
    // For example, 1024 bodies at 64 per item launch 16 work-items, each in a group of its own.
    global_ = cl::NDRange(n_ / shape.bodies_per_item);
    local_ = cl::NDRange(1);
  }
}

void Simulation::step() {
  // Reads from pos_[now_] and writes pos_[1 - now_]. Velocities stay in one buffer and are updated
  // in place.
  kernel_.setArg(0, pos_[now_]);
  kernel_.setArg(1, pos_[1 - now_]);
  queue_.enqueueNDRangeKernel(kernel_, cl::NullRange, global_, local_);
  // Waiting here makes step return only once the step has finished, as Stepper requires.
  queue_.finish();
  // After the swap, now_ names the buffer the kernel just wrote.
  now_ = 1 - now_;
}

Bodies Simulation::read() {
  Bodies bodies{std::vector<Float4>(n_), std::vector<Float4>(n_)};
  const std::size_t bytes = n_ * sizeof(Float4);
  // Both reads block, so the returned bodies are complete.
  queue_.enqueueReadBuffer(pos_[now_], CL_TRUE, 0, bytes, bodies.pos.data());
  queue_.enqueueReadBuffer(vel_, CL_TRUE, 0, bytes, bodies.vel.data());
  return bodies;
}

}  // namespace nbody
