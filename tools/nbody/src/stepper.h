// What the measured run drives: one leapfrog step at a time.
#pragma once

#include "bodies.h"

namespace nbody {

class Stepper {
 public:
  virtual ~Stepper() = default;
  // One whole step, finished when it returns.
  virtual void step() = 0;
  // The bodies as they are now.
  virtual Bodies read() = 0;
};

}  // namespace nbody
