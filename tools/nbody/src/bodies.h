// The state of the simulation as host and device share it.
#pragma once

#include <vector>

namespace nbody {

// The layout of an OpenCL float4: a position with the mass in w, or a velocity (w
// unused).
struct Float4 {
  float x = 0, y = 0, z = 0, w = 0;
};
static_assert(sizeof(Float4) == 16);

struct Bodies {
  std::vector<Float4> pos;
  std::vector<Float4> vel;
};

// The step, as every stepper takes it. dt is a power of two, so that a velocity that
// starts at zero holds exactly dt times the acceleration after one step.
struct Parameters {
  float dt = 1.0f / 1024;
  float eps2 = 0.05f * 0.05f;  // Plummer softening length squared
};

}  // namespace nbody
