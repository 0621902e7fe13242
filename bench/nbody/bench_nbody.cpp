// The N-body step kernels next to the device's FP32 peak and the textbook tiled kernel,
// measured in one run on the device that the program chooses. The measurements take
// turns in many short rounds and each shows its best round, with the median and the
// worst beside it: on a machine that others load too, every measurement gets its share
// of the quiet moments, and the spread shows how few there were. GFLOPS count 20 FLOPs
// per interaction.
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
  long count = 1;                 // units per round, about `round_seconds`
  std::vector<double> per_unit{}; // seconds per unit in each round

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
  void round() { per_unit.push_back(seconds(count) / static_cast<double>(count)); }
  // The rounds' GFLOPS, best first.
  std::vector<double> sorted_gflops() const {
    std::vector<double> result;
    for (const double seconds : per_unit) result.push_back(flops / seconds / 1e9);
    std::sort(result.begin(), result.end(), std::greater<>());
    return result;
  }
  double gflops() const { return sorted_gflops().front(); }
  // Median and slowest round, after the best: how much the load moved the figure.
  std::string spread() const {
    const std::vector<double> g = sorted_gflops();
    char text[64];
    std::snprintf(text, sizeof text, "(median %.1f, worst %.1f)", g[g.size() / 2], g.back());
    return text;
  }
};

// The peak kernel's shape for the device: vectors of its native float width, the
// largest work-group up to 256 that is a multiple of the kernel's preferred size (so a
// graphics processor's SIMD units run full), eight work-groups per compute unit, and
// as many rounds as make a launch of about 1e10 FLOPs.
struct PeakShape {
  unsigned width = 1;
  std::size_t local = 1, global = 1;
  cl_int rounds = 1;
};

constexpr int peak_chains = 12;  // as in peak.cl

unsigned native_width(const cl::Device& device) {
  const cl_uint reported = device.getInfo<CL_DEVICE_NATIVE_VECTOR_WIDTH_FLOAT>();
  unsigned width = 1;
  while (width * 2 <= std::min<cl_uint>(reported, 16)) width *= 2;
  return width;
}

PeakShape peak_shape(const cl::Device& device, const cl::Kernel& kernel, unsigned width) {
  PeakShape shape;
  shape.width = width;
  const std::size_t multiple = std::max<std::size_t>(
      1, kernel.getWorkGroupInfo<CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE>(device));
  const std::size_t most =
      std::min<std::size_t>(256, kernel.getWorkGroupInfo<CL_KERNEL_WORK_GROUP_SIZE>(device));
  shape.local = most >= multiple ? most / multiple * multiple : most;
  shape.global = shape.local * 8 * device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>();
  const double per_round = static_cast<double>(shape.global) * peak_chains * width * 2;
  shape.rounds = static_cast<cl_int>(std::clamp(1e10 / per_round, 100.0, 1e6));
  return shape;
}

// Independent FMA chains on every compute unit, in the device's shape.
class Peak {
 public:
  explicit Peak(const cl::Device& device) : context_(device), queue_(context_, device) {
    const unsigned width = native_width(device);
    cl::Program program(context_, std::string(bench_peak_source));
    program.build({device}, ("-cl-fast-relaxed-math -DWIDTH=" + std::to_string(width)).c_str());
    kernel_ = cl::Kernel(program, "fma_peak");
    shape_ = peak_shape(device, kernel_, width);
    out_ = cl::Buffer(context_, CL_MEM_WRITE_ONLY, shape_.global * sizeof(float));
    kernel_.setArg(0, out_);
    kernel_.setArg(1, 0.999999f);
    kernel_.setArg(2, 1e-6f);
    kernel_.setArg(3, shape_.rounds);
  }
  void run(long count) {
    for (long k = 0; k < count; ++k)
      queue_.enqueueNDRangeKernel(kernel_, cl::NullRange, cl::NDRange(shape_.global),
                                  cl::NDRange(shape_.local));
    queue_.finish();
  }
  double flops() const {
    return static_cast<double>(shape_.global) * shape_.rounds * peak_chains * shape_.width * 2;
  }
  std::string label() const {
    return "FP32 peak (float" + std::to_string(shape_.width) + " FMA, groups of " +
           std::to_string(shape_.local) + ")";
  }

 private:
  cl::Context context_;
  cl::CommandQueue queue_;
  cl::Kernel kernel_;
  PeakShape shape_;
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
    std::vector<Work> works{{peak.label(), [&](long count) { peak.run(count); }, peak.flops()}};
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
      std::printf("%-42s %8.1f GFLOPS %-28s", work.label.c_str(), work.gflops(),
                  work.spread().c_str());
      if (&work != &works[0])
        std::printf("  %5.1f %% of peak  %5.1f x textbook", 100 * work.gflops() / peak_gflops,
                    work.gflops() / textbook);
      std::printf("\n");
      if (work.label.ends_with("(chosen)")) chosen_gflops = work.gflops();
    }
    std::printf("\ngoal for the chosen kernel (at least 40 %% of peak and 5 x textbook): ");
    if (chosen_gflops > 0.9 * peak_gflops) {
      // A square root and a division per interaction cost more than the 20 FLOPs counted.
      std::printf("no verdict: the peak reading is suspect (the chosen kernel comes out at "
                  "%.0f %% of it)\n",
                  100 * chosen_gflops / peak_gflops);
    } else {
      const bool met = chosen_gflops >= 0.4 * peak_gflops && chosen_gflops >= 5 * textbook;
      std::printf("%s\n", met ? "met" : "missed");
    }
    std::printf("load average after: %s\n", load_average().c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_nbody: %s\n", error.what());
    return 1;
  }
}
