// Both shapes of the step, built from the embedded source, on the machine's OpenCL
// device (PoCL's CPU device here) against the host's double-precision reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "device.h"
#include "failure.h"
#include "measure.h"
#include "physics.h"
#include "plummer.h"
#include "reference.h"
#include "simulation.h"

namespace nbody {
namespace {

// Found once per test process and shared by every test, so each test builds on the same device.
const cl::Device& device() {
  static const cl::Device chosen = find_device();
  return chosen;
}

double length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

class Kernel : public ::testing::TestWithParam<Variant> {};

TEST_P(Kernel, AccelerationsAreWithinARelativeErrorOf1e5) {
  // Bodies at rest: after one step a velocity is dt (a power of two) times the
  // acceleration, exactly.
  const Parameters parameters;
  Bodies bodies = plummer_sphere(1024, 3);
  std::fill(bodies.vel.begin(), bodies.vel.end(), Float4{});
  Simulation simulation(device(), shape_of(GetParam()), bodies, parameters);
  simulation.step();
  const Bodies after = simulation.read();
  // The double-precision reference accelerations, computed from the same positions and softening
  // eps2.
  const Gravity reference = gravity(bodies.pos, parameters.eps2);
  double worst = 0;
  // Relative error per body is the distance between v/dt and the reference acceleration, divided
  // by the reference's length. For example, a reference of length 2 off by 1e-5 gives 5e-6; the
  // worst body decides.
  for (std::size_t i = 0; i < bodies.pos.size(); ++i) {
    const Vec3& a = reference.acc[i];
    const Float4& v = after.vel[i];
    worst = std::max(worst, length(v.x / parameters.dt - a.x, v.y / parameters.dt - a.y,
                                   v.z / parameters.dt - a.z) /
                                length(a.x, a.y, a.z));
  }
  EXPECT_LT(worst, 1e-5);
}

TEST_P(Kernel, TenStepsKeepThePositionsWithin1e6OfTheReference) {
  // The sphere's scale is 1: positions agree to about six digits.
  const Parameters parameters;
  const Start start = leapfrog_start(plummer_sphere(1024, 5), parameters);
  Simulation simulation(device(), shape_of(GetParam()), start.bodies, parameters);
  // The host reference steps from the same leapfrog start, so after ten steps the two should
  // differ only by the device's arithmetic.
  testing::ReferenceStepper reference(start.bodies, parameters);
  for (int k = 0; k < 10; ++k) {
    simulation.step();
    reference.step();
  }
  const Bodies got = simulation.read(), want = reference.read();
  // worst measures device against reference, while moved measures how far the reference carried a
  // body from its start, so a step that changes nothing cannot pass.
  double worst = 0, moved = 0;
  for (std::size_t i = 0; i < got.pos.size(); ++i) {
    const Float4 &p = got.pos[i], &q = want.pos[i], &s = start.bodies.pos[i];
    worst = std::max(worst, length(double{p.x} - q.x, double{p.y} - q.y, double{p.z} - q.z));
    moved = std::max(moved, length(double{q.x} - s.x, double{q.y} - s.y, double{q.z} - s.z));
    // The w component must come back exactly as the reference holds it.
    EXPECT_EQ(p.w, q.w);
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_GT(moved, 1e-3);  // the bodies did move
}

// Each instance is named after its variant's shape name.
INSTANTIATE_TEST_SUITE_P(Both, Kernel, ::testing::Values(Variant::Cpu, Variant::Tiled),
                         [](const auto& info) { return std::string(shape_of(info.param).name); });

// Both 300 bodies and an empty set of bodies must be rejected with std::invalid_argument.
TEST(Simulation, TakesOnlyMultiplesOf256Bodies) {
  const Bodies bodies = plummer_sphere(300, 1);
  EXPECT_THROW(Simulation(device(), shape_of(Variant::Cpu), bodies, {}), std::invalid_argument);
  EXPECT_THROW(Simulation(device(), shape_of(Variant::Cpu), {}, {}), std::invalid_argument);
}

// The #error line makes the build fail. The message must carry the clBuildProgram code and the
// build log with every equals sign shown as ~, and no '=' may appear anywhere in it, including the
// one from the source line.
TEST(Build, AFailedBuildGivesTheLogWithoutAnEqualsSign) {
  const cl::Context context(device());
  try {
    build_program(context, device(), "#error the tile = 0\n__kernel void k() {}\n");
    FAIL() << "the build passed";
  } catch (const Failure& failure) {
    const std::string message = failure.what();
    EXPECT_NE(message.find("the OpenCL kernels did not build (clBuildProgram error -11)"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("build log (equals signs shown as ~):\n"), std::string::npos);
    EXPECT_NE(message.find("the tile ~ 0"), std::string::npos) << message;
    EXPECT_EQ(message.find('='), std::string::npos);
  }
}

}  // namespace
}  // namespace nbody
