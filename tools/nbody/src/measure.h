// The measured run: the first step checked against the host, steps for a wall-clock
// budget, then the conservation check.
#pragma once

#include <vector>

#include "bodies.h"
#include "physics.h"
#include "stepper.h"

namespace nbody {

struct Budget {
  double seconds = 10;       // of timed steps
  long max_steps = 1L << 40; // all steps, the untimed first one included
};

// Relative change of the total energy, and change of the total momentum relative to
// the sum of m |v| at the start.
struct Drift {
  double energy = 0, momentum = 0;
};

// Energy: the graphics processors' kernel (step_tiled with its build options, run on
// PoCL by bench_nbody_drift_runner) drifted at most 1.75e-9 sqrt(steps) in 20000 steps
// of 4096 bodies, 7e-10 sqrt(steps) with 8192 and 16384: 5e-7 at 80000 steps, more than
// the fastest graphics processor makes of 32768 bodies in ten seconds (164 TFLOPS / 20
// FLOPs / 32768^2 x 10 s = 76000). Fewer bodies meet more closely: 256 to 2048 drifted
// up to 3.5e-7 in up to 40000 steps. The limit is ten times the most. Momentum: at most
// 1.7e-7 in the same runs.
// Acceleration (first_step_error): the float rounding of the stored velocities alone
// gives 2e-5 on any device, a kernel's own rounding far less; a force 1 % off gives 1e-2.
struct Limits {
  double energy = 5e-6, momentum = 1e-5, acceleration = 1e-3;
};

bool within(const Drift& drift, const Limits& limits);
bool accurate(double acceleration_error, const Limits& limits);

struct Outcome {
  long steps = 0;           // all steps
  long timed_steps = 0;     // the steps after the first, which also warms the device up
  double timed_seconds = 0;
  double acceleration_error = 0;  // of the first step, see first_step_error
  Drift drift;
};

// The starting bodies of a run: the velocities kicked half a step back, as the leapfrog
// keeps them behind the positions; the totals that the run's end is checked against,
// and the accelerations at the start that the first step must apply.
struct Start {
  Bodies bodies;
  Totals totals;
  std::vector<Vec3> acc;
};
Start leapfrog_start(const Bodies& synchronised, const Parameters& parameters);

// How far the velocities after one step are from start.bodies kicked with start.acc in
// double precision: the root mean square of the difference over all bodies, relative
// to that of the kicks. Infinite when `after` holds another number of bodies.
double first_step_error(const Start& start, const Bodies& after, const Parameters& parameters);

// The drift of `now`, velocities half a step behind, from the start's totals.
Drift drift(const Start& start, const Bodies& now, const Parameters& parameters);

// Steps `stepper`, which holds start.bodies, once and checks that step; when it passes,
// on until the budget is spent (at least once more), then measures the drift.
Outcome measure(Stepper& stepper, const Start& start, const Parameters& parameters,
                const Budget& budget, const Limits& limits);

// Interactions per second in billions times 20 FLOPs: the usual count.
double gflops(const Outcome& outcome, long bodies);

}  // namespace nbody
