/*
 * Builds the text printed at the end of a run from a Summary: the success report with its timing,
 * accuracy, drift and GFLOPS lines, or a failure message. The accuracy and drift lines are shared
 * by the report and the failure messages, so both show the same figures against the same limits.
 * conclude checks first-step accuracy, then conservation drift, then that the GFLOPS figure is
 * finite. The first check that fails writes its message to err and returns 1; only a run passing
 * all three gets the report on out.
 */
#include "report.h"

#include <cmath>
#include <cstdio>

#include "driver_text.h"

namespace nbody {
namespace {

// printf in the "C" locale, which this program never changes: a "." before the
// fraction whatever the user's locale.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // snprintf cuts a longer line short at 511 characters and always ends it with a terminating
  // zero, so the buffer never overflows.
  char line[512];
  std::snprintf(line, sizeof line, pattern, args...);
  return line;
}

std::string accuracy_line(const Summary& run) {
  return format("first step: accelerations off by %.2e RMS (limit %.0e)\n",
                run.outcome.acceleration_error, run.limits.acceleration);
}

std::string drift_line(const Summary& run) {
  return format("energy drift %.2e (limit %.0e), momentum drift %.2e (limit %.0e)\n",
                run.outcome.drift.energy, run.limits.energy, run.outcome.drift.momentum,
                run.limits.momentum);
}

}  // namespace

std::string report(const Summary& run) {
  const Outcome& o = run.outcome;
  // The GFLOPS line is appended last, which keeps the header's promise that it is the report's
  // final line.
  return "RIduz-Aruvu: all-pairs gravitational N-body simulation, single precision\n"
         "device: " + shown(run.device, 256) + " (" + run.kind + "), kernel " + run.kernel + "\n" +
         format("%ld bodies, %ld steps, %ld of them timed in %.2f s\n", run.bodies, o.steps,
                o.timed_steps, o.timed_seconds) +
         accuracy_line(run) + drift_line(run) + "20 FLOPs per interaction\n" +
         format("average GFLOPS=%.2f\n", gflops(o, run.bodies));
}

std::string accuracy_failure(const Summary& run) {
  return "RIduz-Aruvu: the simulation failed its accuracy check against the host's "
         "double-precision step on " + shown(run.device, 256) + "\n" + accuracy_line(run);
}

std::string check_failure(const Summary& run) {
  return "RIduz-Aruvu: the simulation failed its conservation check after " +
         std::to_string(run.outcome.steps) + " steps on " + shown(run.device, 256) + "\n" +
         drift_line(run);
}

int conclude(const Summary& run, std::ostream& out, std::ostream& err) {
  if (!accurate(run.outcome.acceleration_error, run.limits)) {
    err << accuracy_failure(run);
    return 1;
  }
  if (!within(run.outcome.drift, run.limits)) {
    err << check_failure(run);
    return 1;
  }
  // This comes after the accuracy and drift checks, so a run that also failed one of those reports
  // that failure instead.
  if (!std::isfinite(gflops(run.outcome, run.bodies))) {
    err << "RIduz-Aruvu: the steps took no measurable time\n";
    return 1;
  }
  // Flushing before testing the stream makes a failed write show in its state now, not unnoticed
  // at exit.
  out << report(run) << std::flush;
  if (!out) {
    err << "RIduz-Aruvu: cannot write the report to standard output\n";
    return 1;
  }
  return 0;
}

}  // namespace nbody
