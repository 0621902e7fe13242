// oclZeveradorTest: measures OpenCL transfer rates and prints them as a report.
//   no argument            host to device and device to host
//   --dtod --mode=shmoo    device to device copies over a sweep of sizes
// The report goes to standard output only when the whole measurement has succeeded;
// every failure is one line on standard error. Exit codes: 0 done, 1 failed, 2 usage.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cl_setup.h"
#include "device.h"
#include "measure.h"
#include "report.h"

namespace {

enum class Mode { Pcie, Sweep };

constexpr const char* kUsage =
    "usage: oclZeveradorTest [--dtod --mode=shmoo]\n"
    "  no argument           host to device and device to host rates\n"
    "  --dtod --mode=shmoo   device to device rates over a sweep of sizes\n";

// nullopt after a usage message.
std::optional<Mode> modeOf(int argc, char** argv) {
  if (argc == 1) return Mode::Pcie;
  bool dtod = false;
  bool shmoo = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool& seen = arg == "--dtod" ? dtod : shmoo;
    if ((arg != "--dtod" && arg != "--mode=shmoo") || seen) {
      std::fprintf(stderr, "oclZeveradorTest: unexpected argument \"%s\"\n%s", argv[i], kUsage);
      return std::nullopt;
    }
    seen = true;
  }
  if (dtod && shmoo) return Mode::Sweep;
  std::fprintf(stderr, "oclZeveradorTest: --dtod and --mode=shmoo go together\n%s", kUsage);
  return std::nullopt;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "oclZeveradorTest: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Mode> mode = modeOf(argc, argv);
  if (!mode) return 2;
  try {
    const cl::Device device = bandwidth::pickDevice();
    const std::string report = *mode == Mode::Pcie
                                   ? bandwidth::pcieReport(bandwidth::measurePcie(device))
                                   : bandwidth::sweepReport(bandwidth::measureSweep(device));
    if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
        std::fflush(stdout) != 0)
      return fail("cannot write the report to standard output");
    return 0;
  } catch (const cl::Error& error) {
    return fail(std::string(error.what()) + " failed with error " + std::to_string(error.err()));
  } catch (const std::bad_alloc&) {
    return fail("out of host memory");
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}
