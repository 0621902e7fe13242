// How far the graphics processors' step drifts: step_tiled, built as for a GPU, on the
// device that the program chooses (PoCL's CPU device here), from Plummer spheres of
// several seeds, with the run's energy and momentum drift at eleven points along the way
// (STEPS/1024, STEPS/512, ..., STEPS), and the energy drift over the square root of the
// steps, on which the energy limit in measure.h rests. "cpu" runs the processors'
// step_cpu instead, for comparison.
// Usage: bench_nbody_drift_runner BODIES STEPS [SEEDS [cpu]]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cl.h"
#include "device.h"
#include "measure.h"
#include "plummer.h"
#include "simulation.h"

namespace {

constexpr int points = 11;

void run(const cl::Device& device, nbody::Variant variant, long bodies, long steps,
         std::uint64_t seed) {
  using Clock = std::chrono::steady_clock;
  const nbody::Parameters parameters;
  const nbody::Start start = nbody::leapfrog_start(
      nbody::plummer_sphere(static_cast<std::size_t>(bodies), seed), parameters);
  nbody::Simulation simulation(device, nbody::shape_of(variant), start.bodies,
                               parameters);
  const Clock::time_point begin = Clock::now();
  long done = 0;
  double worst = 0;  // per root step
  for (int k = points - 1; k >= 0; --k) {
    for (const long until = steps >> k; done < until; ++done) simulation.step();
    const nbody::Drift drift = nbody::drift(start, simulation.read(), parameters);
    const double per_root_step = drift.energy / std::sqrt(static_cast<double>(done));
    worst = std::max(worst, per_root_step);
    std::printf("seed %-9llu %6ld steps  energy %.3e (%.2e per root step)  momentum %.3e  "
                "(%.0f s)\n",
                static_cast<unsigned long long>(seed), done, drift.energy, per_root_step,
                drift.momentum, std::chrono::duration<double>(Clock::now() - begin).count());
    std::fflush(stdout);
  }
  std::printf("seed %-9llu energy drift at most %.2e per root step\n\n",
              static_cast<unsigned long long>(seed), worst);
}

}  // namespace

int main(int argc, char** argv) {
  const long bodies = argc > 1 ? std::atol(argv[1]) : 0;
  const long steps = argc > 2 ? std::atol(argv[2]) : 0;
  const int seeds = argc > 3 ? std::atoi(argv[3]) : 1;
  const bool cpu = argc > 4 && std::string(argv[4]) == "cpu";
  if (argc < 3 || argc > 5 || (argc == 5 && !cpu) || bodies <= 0 || bodies > 131072 ||
      bodies % static_cast<long>(nbody::body_multiple) != 0 || steps < 1024 ||
      steps > (1L << 30) || seeds < 1 || seeds > 100) {
    std::fprintf(stderr,
                 "usage: bench_nbody_drift_runner BODIES (a multiple of 256 up to 131072) "
                 "STEPS (1024 to 2^30) [SEEDS (1 to 100) [cpu]]\n");
    return 1;
  }
  try {
    const cl::Device device = nbody::find_device();
    const nbody::Variant variant = cpu ? nbody::Variant::Cpu : nbody::Variant::Tiled;
    std::printf("device: %s; %s, %ld bodies, dt 1/1024\n",
                device.getInfo<CL_DEVICE_NAME>().c_str(), nbody::shape_of(variant).name, bodies);
    for (int s = 0; s < seeds; ++s) run(device, variant, bodies, steps, nbody::program_seed + s);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_nbody_drift: %s\n", error.what());
    return 1;
  }
}
