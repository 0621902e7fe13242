#include "measure.h"

#include <chrono>
#include <cmath>

namespace nbody {

bool within(const Drift& drift, const Limits& limits) {
  // Written so that a NaN fails.
  return drift.energy <= limits.energy && drift.momentum <= limits.momentum;
}

Start leapfrog_start(const Bodies& synchronised, const Parameters& parameters) {
  const Gravity g = gravity(synchronised.pos, parameters.eps2);
  Start start{synchronised, totals(synchronised, g, 0)};
  kick(start.bodies.vel, g.acc, parameters.dt / 2.0);
  return start;
}

Outcome measure(Stepper& stepper, const Totals& start, const Parameters& parameters,
                const Budget& budget) {
  using Clock = std::chrono::steady_clock;
  Outcome outcome;
  stepper.step();
  outcome.steps = 1;
  const Clock::time_point begin = Clock::now();
  do {
    stepper.step();
    ++outcome.steps;
    ++outcome.timed_steps;
    outcome.timed_seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  } while (outcome.timed_seconds < budget.seconds && outcome.steps < budget.max_steps);

  const Bodies end = stepper.read();
  const Gravity g = gravity(end.pos, parameters.eps2);
  const Totals now = totals(end, g, parameters.dt / 2.0);
  const Vec3 dp{now.momentum.x - start.momentum.x, now.momentum.y - start.momentum.y,
                now.momentum.z - start.momentum.z};
  outcome.drift.energy = std::abs((now.energy - start.energy) / start.energy);
  outcome.drift.momentum =
      std::sqrt(dp.x * dp.x + dp.y * dp.y + dp.z * dp.z) / start.momentum_scale;
  return outcome;
}

double gflops(const Outcome& outcome, long bodies) {
  const double interactions = static_cast<double>(bodies) * static_cast<double>(bodies) *
                              static_cast<double>(outcome.timed_steps);
  return interactions * 20 / outcome.timed_seconds / 1e9;
}

}  // namespace nbody
