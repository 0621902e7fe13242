// The run's own check, driven by the host reference: a sound leapfrog passes it, broken
// steps fail the program.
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

int run_with(const Flaw& flaw, std::ostream& out, std::ostream& err) {
  const Parameters parameters;
  const Start start = leapfrog_start(plummer_sphere(256, 11), parameters);
  ReferenceStepper stepper(start.bodies, parameters, flaw);
  Summary run;
  run.bodies = 256;
  run.outcome = measure(stepper, start.totals, parameters, Budget{600, 100});
  EXPECT_EQ(run.outcome.steps, 100);
  return conclude(run, out, err);
}

TEST(Conservation, ASoundLeapfrogPassesTheCheck) {
  std::ostringstream out, err;
  EXPECT_EQ(run_with({}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("100 steps, 99 of them timed"), std::string::npos) << out.str();
}

class BrokenStep : public ::testing::TestWithParam<Flaw> {};

TEST_P(BrokenStep, FailsTheProgram) {
  std::ostringstream out, err;
  EXPECT_EQ(run_with(GetParam(), out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("failed its conservation check"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenStep,
                         ::testing::Values(Flaw{-1, {}},           // gravity pushes
                                           Flaw{256, {}},          // the mass left out
                                           Flaw{1, {0, 0, 0.01}},  // a uniform pull
                                           Flaw{2, {}}));          // each pair counted twice

}  // namespace
}  // namespace nbody
