// The N-body step kernels next to the device's FP32 peak and the textbook tiled kernel,
// measured in one run on the device that the program chooses. The measurements take
// turns in many short rounds and each keeps its best round: on a machine that others
// load too, every measurement gets its share of the quiet moments. GFLOPS count 20 FLOPs per interaction.
// Usage: bench_nbody_runner [BODIES] [ROUNDS]   (the bench_nbody target pins PoCL's
// threads with POCL_AFFINITY=1)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cl.h"
#include "device.h"
#include "measure.h"
#include "plummer.h"
#include "simulation.h"

extern const char bench_peak_source[];
extern const char bench_textbook_source[];

namespace {

using Clock = std::chrono::steady_clock;

std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five;
  file >> one >> five;
  return one + " (1 min), " + five + " (5 min)";
}

// One kind of work: `run(count)` does `count` units of `flops` each and returns when
// the device has finished them.
struct Work {
  std::string label;
  std::function<void(long)> run;
  double flops = 0;
  long count = 1;         // units per round, about `round_seconds`
  double best = 1e300;    // seconds per unit

  double seconds(long units) const {
    const Clock::time_point start = Clock::now();
    run(units);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  void calibrate(double round_seconds) {
    run(1);  // builds the work-group function, fills the caches
    const double one = seconds(1);
    count = std::clamp(static_cast<long>(round_seconds / std::max(one, 1e-9)), 1L, 1L << 20);
  }
  void round() { best = std::min(best, seconds(count) / static_cast<double>(count)); }
  double gflops() const { return flops / best / 1e9; }
};

// Independent float16 FMA chains on every compute unit.
class Peak {
 public:
  explicit Peak(const cl::Device& device)
      : context_(device),
        queue_(context_, device),
        kernel_(nbody::build_program(context_, device, bench_peak_source), "fma_peak"),
        items_(64 * device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>()),
        out_(context_, CL_MEM_WRITE_ONLY, items_ * 16 * sizeof(float)) {
    kernel_.setArg(0, out_);
    kernel_.setArg(1, 0.999999f);
    kernel_.setArg(2, 1e-6f);
    kernel_.setArg(3, rounds_);
  }
  void run(long count) {
    for (long k = 0; k < count; ++k)
      queue_.enqueueNDRangeKernel(kernel_, cl::NullRange, cl::NDRange(items_), cl::NDRange(1));
    queue_.finish();
  }
  // 12 chains of 16 lanes, 2 FLOPs a lane.
  double flops() const { return static_cast<double>(items_) * rounds_ * 12 * 16 * 2; }

 private:
  static constexpr cl_int rounds_ = 20000;
  cl::Context context_;
  cl::CommandQueue queue_;
  cl::Kernel kernel_;
  std::size_t items_;
  cl::Buffer out_;
};

}  // namespace

int main(int argc, char** argv) {
  const long bodies = argc > 1 ? std::atol(argv[1]) : 32768;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 25;
  if (bodies <= 0 || bodies % static_cast<long>(nbody::body_multiple) != 0 || rounds < 1) {
    std::fprintf(stderr, "usage: bench_nbody_runner [BODIES (a multiple of 256)] [ROUNDS]\n");
    return 1;
  }
  try {
    const cl::Device device = nbody::find_device();
    const cl_device_type type = device.getInfo<CL_DEVICE_TYPE>();
    const char* const affinity = std::getenv("POCL_AFFINITY");
    std::printf("device: %s (%s), %u compute units\n", device.getInfo<CL_DEVICE_NAME>().c_str(),
                nbody::kind_name(type), device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>());
    std::printf("%ld bodies, best of %d rounds, POCL_AFFINITY %s, load average %s\n\n", bodies,
                rounds, affinity ? affinity : "unset", load_average().c_str());

    Peak peak(device);
    std::vector<Work> works{{"FP32 peak (float16 FMA chains)",
                             [&](long count) { peak.run(count); }, peak.flops()}};
    const nbody::Parameters parameters;
    const nbody::Start start = nbody::leapfrog_start(
        nbody::plummer_sphere(static_cast<std::size_t>(bodies), 1), parameters);
    const nbody::Variant chosen = nbody::variant_for(type);
    const std::vector<std::pair<nbody::KernelShape, std::string>> shapes{
        {{bench_textbook_source, "textbook_step", 1, true}, "textbook tiled kernel"},
        {nbody::shape_of(nbody::Variant::Cpu), ""},
        {nbody::shape_of(nbody::Variant::Tiled), ""}};
    std::vector<std::unique_ptr<nbody::Simulation>> simulations;
    for (const auto& [shape, label] : shapes) {
      nbody::Simulation* simulation =
          simulations.emplace_back(std::make_unique<nbody::Simulation>(device, shape, start.bodies,
                                                                       parameters))
              .get();
      const bool is_chosen = nbody::shape_of(chosen).name == std::string(shape.name);
      works.push_back({label.empty() ? std::string(shape.name) + (is_chosen ? " (chosen)" : "")
                                     : label,
                       [simulation](long count) {
                         for (long k = 0; k < count; ++k) simulation->step();
                       },
                       20.0 * static_cast<double>(bodies) * static_cast<double>(bodies)});
    }
    for (Work& work : works) work.calibrate(0.15);
    for (int r = 0; r < rounds; ++r)
      for (Work& work : works) work.round();

    const double peak_gflops = works[0].gflops(), textbook = works[1].gflops();
    double chosen_gflops = 0;
    for (const Work& work : works) {
      std::printf("%-34s %8.1f GFLOPS", work.label.c_str(), work.gflops());
      if (&work != &works[0])
        std::printf("  %5.1f %% of peak  %5.1f x textbook", 100 * work.gflops() / peak_gflops,
                    work.gflops() / textbook);
      std::printf("\n");
      if (work.label.ends_with("(chosen)")) chosen_gflops = work.gflops();
    }
    const bool met = chosen_gflops >= 0.4 * peak_gflops && chosen_gflops >= 5 * textbook;
    std::printf("\ngoal for the chosen kernel (at least 40 %% of peak and 5 x textbook): %s\n"
                "load average after: %s\n",
                met ? "met" : "missed", load_average().c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_nbody: %s\n", error.what());
    return 1;
  }
}
