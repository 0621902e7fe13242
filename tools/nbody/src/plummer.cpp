#include "plummer.h"

#include <cmath>
#include <numbers>

namespace nbody {
namespace {

// splitmix64: small, fast and the same on every platform, unlike the standard
// library's distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  double next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

struct Vec {
  double x, y, z;
};

Vec on_sphere(Random& random, double radius) {
  const double z = 2 * random.next() - 1;
  const double phi = 2 * std::numbers::pi * random.next();
  const double ring = std::sqrt(1 - z * z) * radius;
  return {ring * std::cos(phi), ring * std::sin(phi), z * radius};
}

}  // namespace

Bodies plummer_sphere(std::size_t n, std::uint64_t seed) {
  // Aarseth, Henon and Wielen (1974), with scale radius 1, then scaled to units of
  // total energy -1/4.
  const double length = 3 * std::numbers::pi / 16;
  const double speed = 1 / std::sqrt(length);
  Random random(seed);
  std::vector<Vec> pos(n), vel(n);
  Vec centre{0, 0, 0}, drift{0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    double r = 0;
    do {  // the few far outliers would only slow the first steps' check down
      r = 1 / std::sqrt(std::pow(random.next() + 0x1.0p-53, -2.0 / 3) - 1);
    } while (r > 10);
    double q = 0;
    do {  // von Neumann rejection for the speed as a fraction of the escape speed
      q = random.next();
    } while (0.1 * random.next() > q * q * std::pow(1 - q * q, 3.5));
    const double escape = std::sqrt(2.0) * std::pow(1 + r * r, -0.25);
    pos[i] = on_sphere(random, r * length);
    vel[i] = on_sphere(random, q * escape * speed);
    centre = {centre.x + pos[i].x, centre.y + pos[i].y, centre.z + pos[i].z};
    drift = {drift.x + vel[i].x, drift.y + vel[i].y, drift.z + vel[i].z};
  }
  const double mass = 1.0 / static_cast<double>(n);
  Bodies bodies;
  bodies.pos.resize(n);
  bodies.vel.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    bodies.pos[i] = {static_cast<float>(pos[i].x - centre.x * mass),
                     static_cast<float>(pos[i].y - centre.y * mass),
                     static_cast<float>(pos[i].z - centre.z * mass), static_cast<float>(mass)};
    bodies.vel[i] = {static_cast<float>(vel[i].x - drift.x * mass),
                     static_cast<float>(vel[i].y - drift.y * mass),
                     static_cast<float>(vel[i].z - drift.z * mass), 0};
  }
  return bodies;
}

}  // namespace nbody
