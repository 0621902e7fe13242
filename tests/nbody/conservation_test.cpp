// The run's own checks, driven by the host reference: a sound leapfrog passes them,
// broken steps fail the program, from its first step on or only later.
#include <gtest/gtest.h>

#include <sstream>

#include "measure.h"
#include "plummer.h"
#include "reference.h"
#include "report.h"

namespace nbody {
namespace {

using testing::Flaw;
using testing::ReferenceStepper;

Summary run_with(const Flaw& flaw) {
  const Parameters parameters;
  const Start start = leapfrog_start(plummer_sphere(256, 11), parameters);
  ReferenceStepper stepper(start.bodies, parameters, flaw);
  Summary run;
  run.bodies = 256;
  run.outcome = measure(stepper, start, parameters, Budget{600, 100}, run.limits);
  return run;
}

TEST(Conservation, ASoundLeapfrogPassesTheChecks) {
  const Summary run = run_with({});
  std::ostringstream out, err;
  EXPECT_EQ(conclude(run, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("100 steps, 99 of them timed"), std::string::npos) << out.str();
  // Only the float rounding of the stored state: the host steps in double.
  EXPECT_LT(run.outcome.acceleration_error, 1e-4);
  // The half kick at the start goes the right way: the wrong one drifts 9e-5 here.
  EXPECT_LT(run.outcome.drift.energy, 1e-7);
}

struct Broken {
  Flaw flaw;
  const char* check;  // the one that fails the run
  long steps;         // that the run made
};

class BrokenStep : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenStep, FailsTheProgram) {
  const Summary run = run_with(GetParam().flaw);
  std::ostringstream out, err;
  EXPECT_EQ(conclude(run, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("failed its " + std::string(GetParam().check) + " check"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(run.outcome.steps, GetParam().steps);
}

// Flaw: gravity, push, frozen, sources, from_step.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenStep,
    ::testing::Values(Broken{{-1, {}}, "accuracy", 1},                   // gravity pushes
                      Broken{{256, {}}, "accuracy", 1},                  // the mass left out
                      Broken{{1, {0, 0, 0.01}}, "accuracy", 1},          // a uniform pull
                      Broken{{2, {}}, "accuracy", 1},                    // each pair counted twice
                      Broken{{1.01, {}}, "accuracy", 1},                 // a force 1 % off
                      Broken{{1, {}, true}, "accuracy", 1},              // a skipped launch
                      Broken{{1, {}, false, 255}, "accuracy", 1},        // one body short
                      Broken{{-1, {}, false, 0, 2}, "conservation", 100},  // later on
                      Broken{{2, {}, false, 0, 2}, "conservation", 100},
                      // 4e-5: between the limit and a hundred times the limit.
                      Broken{{1.005, {}, false, 0, 2}, "conservation", 100}));  // 0.5 % off

TEST(Conservation, TheLimitLeavesTenTimesTheWorstDriftMeasuredForTheDefaultRun) {
  // The graphics processors' kernel, extrapolated to 80000 steps of 32768 bodies (see
  // Limits): a false failure would leave the user without a figure.
  EXPECT_TRUE(within({10 * 5e-7, 0}, Limits{}));
}

}  // namespace
}  // namespace nbody
