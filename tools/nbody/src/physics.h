// The same physics as the kernels, in double precision on the host: the reference that
// the run's conservation check and the tests measure the device against.
#pragma once

#include <vector>

#include "bodies.h"

namespace nbody {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

struct Gravity {
  std::vector<Vec3> acc;   // softened acceleration of each body
  double potential = 0;    // softened potential energy of the whole set
};

// All pairs, as the kernels count them, spread over the machine's cores; eps2 > 0.
Gravity gravity(const std::vector<Float4>& pos, double eps2);

struct Totals {
  double energy = 0;
  Vec3 momentum;
  double momentum_scale = 0;  // the sum of m |v|: what a momentum error is measured by
};

// Energy and momentum of bodies whose velocities lag `lag` time units behind their
// positions (half a step in the leapfrog, 0 at the start): each velocity is first
// brought up to the positions' time with its acceleration.
Totals totals(const Bodies& bodies, const Gravity& gravity, double lag);

// v += a * dt for every body.
void kick(std::vector<Float4>& vel, const std::vector<Vec3>& acc, double dt);

}  // namespace nbody
