// The leapfrog step on the host, computed in double precision and stored in float as
// the device stores it, with flaws to order: the stepper that the device is compared
// with, and the broken steps that the conservation check must catch.
#pragma once

#include "bodies.h"
#include "physics.h"
#include "stepper.h"

namespace nbody::testing {

struct Flaw {
  double gravity = 1;       // -1 makes gravity push
  Vec3 push;                // a uniform acceleration added to every body
  bool frozen = false;      // the step does nothing, as a skipped kernel launch
  std::size_t sources = 0;  // when not 0, only the first `sources` bodies pull (the
                            // kernel given a wrong body count)
  long from_step = 1;       // the first step that has the flaw
};

class ReferenceStepper final : public Stepper {
 public:
  ReferenceStepper(Bodies bodies, const Parameters& parameters, const Flaw& flaw = {})
      : bodies_(std::move(bodies)), parameters_(parameters), flaw_(flaw) {}

  void step() override {
    const bool flawed = ++steps_ >= flaw_.from_step;
    if (flawed && flaw_.frozen) return;
    Gravity g = gravity(pulling(flawed), parameters_.eps2);
    if (flawed)
      for (Vec3& a : g.acc)
        a = {flaw_.gravity * a.x + flaw_.push.x, flaw_.gravity * a.y + flaw_.push.y,
             flaw_.gravity * a.z + flaw_.push.z};
    kick(bodies_.vel, g.acc, parameters_.dt);
    for (std::size_t i = 0; i < bodies_.pos.size(); ++i) {
      const Float4& v = bodies_.vel[i];
      Float4& p = bodies_.pos[i];
      p.x = static_cast<float>(p.x + double{v.x} * parameters_.dt);
      p.y = static_cast<float>(p.y + double{v.y} * parameters_.dt);
      p.z = static_cast<float>(p.z + double{v.z} * parameters_.dt);
    }
  }
  Bodies read() override { return bodies_; }

 private:
  // The bodies as the step sees them: past a flawed body count, massless.
  std::vector<Float4> pulling(bool flawed) const {
    std::vector<Float4> pos = bodies_.pos;
    for (std::size_t i = flaw_.sources; flawed && flaw_.sources != 0 && i < pos.size(); ++i)
      pos[i].w = 0;
    return pos;
  }

  Bodies bodies_;
  long steps_ = 0;
  Parameters parameters_;
  Flaw flaw_;
};

}  // namespace nbody::testing
