// RIduz-Aruvu: an all-pairs gravitational N-body simulation on the first OpenCL GPU
// (else the first device of any kind), run for a wall-clock budget; it checks its first
// step against the host and its conservation at the end, and prints the average GFLOPS
// after the output's first "=".
// Any failure: a message on standard error, no "=" anywhere, exit code 1.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "cl.h"
#include "device.h"
#include "driver_text.h"
#include "failure.h"
#include "measure.h"
#include "options.h"
#include "plummer.h"
#include "report.h"
#include "simulation.h"
#include "streams.h"

namespace {

int run(const nbody::Options& options) {
  using namespace nbody;
  const cl::Device device = find_device();
  const cl_device_type type = device.getInfo<CL_DEVICE_TYPE>();
  const Parameters parameters;
  const Start start = leapfrog_start(
      plummer_sphere(static_cast<std::size_t>(options.bodies), program_seed), parameters);
  const KernelShape shape = shape_of(variant_for(type));
  Simulation simulation(device, shape, start.bodies, parameters);
  const Limits limits;
  const Outcome outcome = measure(simulation, start, parameters, options.budget, limits);
  const Summary summary{device.getInfo<CL_DEVICE_NAME>(), kind_name(type), shape.name,
                        options.bodies, outcome, limits};
  return conclude(summary, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (!nbody::hold_standard_streams()) {
    std::cerr << "RIduz-Aruvu: standard output is closed: the report would go nowhere\n";
    return 1;
  }
  const nbody::Parsed parsed = nbody::parse_options({argv + 1, argv + argc});
  if (!parsed.ok) {
    std::cerr << "RIduz-Aruvu: " << parsed.error << "\n";
    return 1;
  }
  try {
    return run(parsed.options);
  } catch (const nbody::Failure& failure) {
    std::cerr << "RIduz-Aruvu: " << failure.what() << "\n";
  } catch (const cl::Error& error) {
    std::cerr << "RIduz-Aruvu: OpenCL call " << error.what() << " failed with error "
              << error.err() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "RIduz-Aruvu: " << nbody::shown(error.what(), 1024) << "\n";
  }
  return 1;
}
