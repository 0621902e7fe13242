// The simulation on an OpenCL device: the embedded kernels built for it, the bodies in
// its memory, one step per call.
#pragma once

#include <cstddef>

#include "bodies.h"
#include "cl.h"
#include "device.h"
#include "stepper.h"

namespace nbody {

// Every body count that the kernels take is a multiple of this.
inline constexpr std::size_t body_multiple = 256;

// A kernel that makes one step. Its arguments: the positions now, the positions of the
// next step, the velocities, dt, eps2 and the body count (then, when tiled, the local
// tile of one float4 per work-item).
struct KernelShape {
  const char* source;
  const char* name;
  std::size_t bodies_per_item;  // a divisor of body_multiple
  bool tiled;                   // one body per work-item, a local-memory tile per group
};

// The shapes of the embedded source.
KernelShape shape_of(Variant variant);

// Builds `source` for the device with the options the kernels are written for; a failed
// build throws Failure with the device's build log.
cl::Program build_program(const cl::Context& context, const cl::Device& device,
                          const char* source);

class Simulation final : public Stepper {
 public:
  // `start` holds a positive multiple of body_multiple bodies (std::invalid_argument
  // otherwise). OpenCL failures throw cl::Error, a failed build Failure.
  Simulation(const cl::Device& device, const KernelShape& shape, const Bodies& start,
             const Parameters& parameters);

  void step() override;
  Bodies read() override;

 private:
  std::size_t n_;
  cl::Context context_;
  cl::CommandQueue queue_;
  cl::Kernel kernel_;
  cl::Buffer pos_[2];  // the positions now, and those of the next step
  cl::Buffer vel_;
  int now_ = 0;
  cl::NDRange global_, local_;
};

}  // namespace nbody
