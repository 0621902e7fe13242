/*
 * Runs and judges the measurement: leapfrog_start prepares the bodies and reference totals on the
 * host, and measure steps the device once, checks that step with first_step_error, times further
 * steps, and ends with drift, which compares totals from a fresh host gravity pass. gflops turns
 * the timed steps into the figure.
 */
#include "measure.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace nbody {

// Both written so that a NaN fails.
bool within(const Drift& drift, const Limits& limits) {
  return drift.energy <= limits.energy && drift.momentum <= limits.momentum;
}

bool accurate(double acceleration_error, const Limits& limits) {
  return acceleration_error <= limits.acceleration;
}

Start leapfrog_start(const Bodies& synchronised, const Parameters& parameters) {
  Gravity g = gravity(synchronised.pos, parameters.eps2);
  // The totals are taken before the half kick back, while velocities are still in step with the
  // positions, hence lag 0.
  Start start{synchronised, totals(synchronised, g, 0), std::move(g.acc)};
  kick(start.bodies.vel, start.acc, -parameters.dt / 2.0);
  return start;
}

double first_step_error(const Start& start, const Bodies& after, const Parameters& parameters) {
  const std::size_t n = start.bodies.vel.size();
  // An infinite error fails accurate, so a stepper that returns another number of bodies is never
  // timed.
  if (after.vel.size() != n || start.acc.size() != n)
    return std::numeric_limits<double>::infinity();
  const double dt = parameters.dt;
  double error = 0, scale = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Float4 &v = start.bodies.vel[i], &w = after.vel[i];
    const Vec3& a = start.acc[i];
    const double ex = w.x - (v.x + a.x * dt), ey = w.y - (v.y + a.y * dt),
                 ez = w.z - (v.z + a.z * dt);
    error += ex * ex + ey * ey + ez * ez;
    scale += (a.x * a.x + a.y * a.y + a.z * a.z) * dt * dt;
  }
  return std::sqrt(error / scale);
}

Outcome measure(Stepper& stepper, const Start& start, const Parameters& parameters,
                const Budget& budget, const Limits& limits) {
  using Clock = std::chrono::steady_clock;
  Outcome outcome;
  stepper.step();
  outcome.steps = 1;
  outcome.acceleration_error = first_step_error(start, stepper.read(), parameters);
  if (!accurate(outcome.acceleration_error, limits)) return outcome;  // no figure comes of it
  const Clock::time_point begin = Clock::now();
  // A do loop, so at least one step is timed even when the budget is already spent; it stops at
  // whichever comes first, the seconds or max_steps counting the first step.
  do {
    stepper.step();
    ++outcome.steps;
    ++outcome.timed_steps;
    outcome.timed_seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  } while (outcome.timed_seconds < budget.seconds && outcome.steps < budget.max_steps);

  outcome.drift = drift(start, stepper.read(), parameters);
  return outcome;
}

Drift drift(const Start& start, const Bodies& now, const Parameters& parameters) {
  const Gravity g = gravity(now.pos, parameters.eps2);
  // Velocities run half a step behind, so lag dt/2 brings them to the positions' time before
  // kinetic energy and momentum are summed.
  const Totals end = totals(now, g, parameters.dt / 2.0);
  const Totals& first = start.totals;
  const Vec3 dp{end.momentum.x - first.momentum.x, end.momentum.y - first.momentum.y,
                end.momentum.z - first.momentum.z};
  return {std::abs((end.energy - first.energy) / first.energy),
          std::sqrt(dp.x * dp.x + dp.y * dp.y + dp.z * dp.z) / first.momentum_scale};
}

double gflops(const Outcome& outcome, long bodies) {
  // Example: 32768 bodies and 1000 timed steps in 10 s give 32768^2 x 1000 x 20 / 10 / 1e9, about
  // 2147 GFLOPS.
  const double interactions = static_cast<double>(bodies) * static_cast<double>(bodies) *
                              static_cast<double>(outcome.timed_steps);
  return interactions * 20 / outcome.timed_seconds / 1e9;
}

}  // namespace nbody
