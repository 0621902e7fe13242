// The measured run: steps for a wall-clock budget, then the conservation check.
#pragma once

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

struct Limits {
  double energy = 1e-3, momentum = 1e-5;
};

bool within(const Drift& drift, const Limits& limits);

struct Outcome {
  long steps = 0;           // all steps
  long timed_steps = 0;     // the steps after the first, which also warms the device up
  double timed_seconds = 0;
  Drift drift;
};

// The starting bodies of a run: the velocities kicked half a step ahead, as the
// leapfrog keeps them, and the totals that the run's end is checked against.
struct Start {
  Bodies bodies;
  Totals totals;
};
Start leapfrog_start(const Bodies& synchronised, const Parameters& parameters);

// Steps `stepper`, which holds start.bodies, at least twice and on until the budget is
// spent, then measures the drift.
Outcome measure(Stepper& stepper, const Totals& start, const Parameters& parameters,
                const Budget& budget);

// Interactions per second in billions times 20 FLOPs: the usual count.
double gflops(const Outcome& outcome, long bodies);

}  // namespace nbody
