/*
 * Checks the host-side physics: the softened pairwise gravity, the totals of momentum and energy,
 * and the plummer_sphere starting state. The w of each position holds that body's mass.
 */
#include "physics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plummer.h"

namespace nbody {
namespace {

TEST(Gravity, TwoBodiesPullEachOtherAsThePlummerSoftenedLawSays) {
  const double eps2 = 0.0025;
  const std::vector<Float4> pos{{0, 0, 0, 0.25f}, {3, 4, 0, 0.75f}};
  const Gravity g = gravity(pos, eps2);
  // The pair is 5 apart, so r2 = 25.0025. Each body is pulled toward the other by the other's mass
  // times the offset over r2^1.5.
  const double r2 = 25 + eps2, cube = r2 * std::sqrt(r2);
  EXPECT_DOUBLE_EQ(g.acc[0].x, 0.75 * 3 / cube);
  EXPECT_DOUBLE_EQ(g.acc[0].y, 0.75 * 4 / cube);
  EXPECT_DOUBLE_EQ(g.acc[1].x, -0.25 * 3 / cube);
  EXPECT_DOUBLE_EQ(g.acc[1].y, -0.25 * 4 / cube);
  EXPECT_EQ(g.acc[0].z, 0);
  // Each pair once, no self-energy (which the sum takes out again: hence not to the bit).
  EXPECT_NEAR(g.potential, -0.25 * 0.75 / std::sqrt(r2), 1e-15);
}

TEST(Totals, BringTheLaggingVelocitiesUpToThePositionsTime) {
  const Bodies bodies{{{0, 0, 0, 0.25f}, {3, 4, 0, 0.75f}}, {{1, 0, 0, 0}, {0, -2, 0, 0}}};
  const Gravity g = gravity(bodies.pos, 0.0025);
  // The last argument is how far the velocities lag the positions. Each velocity is advanced by
  // 0.5 times its acceleration before the sums, and 0.125 and 0.375 are half of each mass.
  const Totals t = totals(bodies, g, 0.5);
  const double v0x = 1 + 0.5 * g.acc[0].x, v0y = 0.5 * g.acc[0].y;
  const double v1x = 0.5 * g.acc[1].x, v1y = -2 + 0.5 * g.acc[1].y;
  EXPECT_DOUBLE_EQ(t.momentum.x, 0.25 * v0x + 0.75 * v1x);
  EXPECT_DOUBLE_EQ(t.momentum.y, 0.25 * v0y + 0.75 * v1y);
  EXPECT_DOUBLE_EQ(t.energy,
                   0.125 * (v0x * v0x + v0y * v0y) + 0.375 * (v1x * v1x + v1y * v1y) + g.potential);
}

TEST(PlummerSphere, HasUnitMassQuarterNegativeEnergyAndRestsAtTheOrigin) {
  const Bodies b = plummer_sphere(4096, 7);
  const Totals t = totals(b, gravity(b.pos, 0.0025), 0);
  double mass = 0;
  Vec3 centre;
  for (const Float4& p : b.pos) {
    mass += p.w;
    centre = {centre.x + p.w * p.x, centre.y + p.w * p.y, centre.z + p.w * p.z};
  }
  EXPECT_NEAR(mass, 1, 1e-6);
  // The tolerance, 0.0125, is 5% of the expected -0.25.
  EXPECT_NEAR(t.energy, -0.25, 0.0125);
  EXPECT_LT(std::hypot(centre.x, centre.y, centre.z), 1e-6);
  EXPECT_LT(std::hypot(t.momentum.x, t.momentum.y, t.momentum.z), 1e-6 * t.momentum_scale);
}

TEST(PlummerSphere, TheSeedDecides) {
  // Compares only position x and velocity z of each body, which is enough to tell two samplings
  // apart.
  const auto same = [](const Bodies& a, const Bodies& b) {
    for (std::size_t i = 0; i < a.pos.size(); ++i)
      if (a.pos[i].x != b.pos[i].x || a.vel[i].z != b.vel[i].z) return false;
    return true;
  };
  EXPECT_TRUE(same(plummer_sphere(256, 1), plummer_sphere(256, 1)));
  EXPECT_FALSE(same(plummer_sphere(256, 1), plummer_sphere(256, 2)));
}

}  // namespace
}  // namespace nbody
