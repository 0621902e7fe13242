/*
 * Host double-precision gravity that the device is checked against: gravity sums every pair's
 * acceleration and potential across threads, totals turns velocities and the potential into energy
 * and momentum, and kick adds an acceleration to float velocities.
 */
#include "physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <thread>

namespace nbody {

Gravity gravity(const std::vector<Float4>& pos, double eps2) {
  const std::size_t n = pos.size();
  // Four partial sums let the compiler run four pairs at once in vector registers; the
  // arrays are padded to a multiple of four with massless bodies, which add nothing.
  constexpr std::size_t lanes = 4;
  const std::size_t padded = (n + lanes - 1) / lanes * lanes;
  std::vector<double> x(padded), y(padded), z(padded), m(padded);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = pos[i].x;
    y[i] = pos[i].y;
    z[i] = pos[i].z;
    m[i] = pos[i].w;
  }
  Gravity result{std::vector<Vec3>(n), 0};
  std::vector<double> energy(n);  // each body's share of the potential energy, twice
  const auto rows = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      std::array<double, lanes> ax{}, ay{}, az{}, phi{};
      for (std::size_t j = 0; j < padded; j += lanes) {
        for (std::size_t l = 0; l < lanes; ++l) {
          // The pair with j equal to i adds no acceleration, since dx, dy and dz are zero, but
          // does add -m/sqrt(eps2) to phi.
          const double dx = x[j + l] - x[i], dy = y[j + l] - y[i], dz = z[j + l] - z[i];
          const double inv = 1 / std::sqrt(dx * dx + dy * dy + dz * dz + eps2);
          const double mj_inv = m[j + l] * inv;
          const double s = mj_inv * inv * inv;
          ax[l] += dx * s;
          ay[l] += dy * s;
          az[l] += dz * s;
          phi[l] -= mj_inv;
        }
      }
      Vec3& a = result.acc[i];
      double potential = m[i] / std::sqrt(eps2);  // the body's own term, taken out again
      for (std::size_t l = 0; l < lanes; ++l) {
        a = {a.x + ax[l], a.y + ay[l], a.z + az[l]};
        potential += phi[l];
      }
      energy[i] = m[i] * potential;
    }
  };
  const std::size_t workers =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(n / 64, 1));
  std::vector<std::jthread> threads;
  for (std::size_t w = 0; w < workers; ++w)
    threads.emplace_back(rows, n * w / workers, n * (w + 1) / workers);
  threads.clear();  // joins
  for (const double e : energy) result.potential += e;
  // Each pair was counted from both ends, so the sum is halved.
  result.potential /= 2;
  return result;
}

Totals totals(const Bodies& bodies, const Gravity& gravity, double lag) {
  Totals t;
  double kinetic = 0;
  for (std::size_t i = 0; i < bodies.pos.size(); ++i) {
    const double m = bodies.pos[i].w;
    const Vec3& a = gravity.acc[i];
    // lag moves each stored velocity by its acceleration times lag before the sums, for velocities
    // kept behind the positions.
    const Vec3 v{bodies.vel[i].x + a.x * lag, bodies.vel[i].y + a.y * lag,
                 bodies.vel[i].z + a.z * lag};
    const double v2 = v.x * v.x + v.y * v.y + v.z * v.z;
    kinetic += m * v2 / 2;
    t.momentum = {t.momentum.x + m * v.x, t.momentum.y + m * v.y, t.momentum.z + m * v.z};
    t.momentum_scale += m * std::sqrt(v2);
  }
  t.energy = kinetic + gravity.potential;
  return t;
}

void kick(std::vector<Float4>& vel, const std::vector<Vec3>& acc, double dt) {
  for (std::size_t i = 0; i < vel.size(); ++i) {
    // Each result is stored back as float, so every kick rounds the velocity.
    vel[i].x = static_cast<float>(vel[i].x + acc[i].x * dt);
    vel[i].y = static_cast<float>(vel[i].y + acc[i].y * dt);
    vel[i].z = static_cast<float>(vel[i].z + acc[i].z * dt);
  }
}

}  // namespace nbody
