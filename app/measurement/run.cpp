// The run frame: the order of the steps and where each expected failure leads.
//
//   devprobe missing                 -> message, N-body step
//   fewer than two devices           -> message, N-body step
//   bandwidth output too short       -> message, the next bandwidth run or N-body step
//   N-body program missing or failed -> message, end
#include "app/main_window.h"
#include "app/measurement/steps.h"

namespace measurement {

void MeasurementRun(class Window1& window) {
  RunnerSlot runner;
  if (std::optional<DevprobeReport> report = RunDevprobe(runner)) {
    if (ParseDeviceReport(report->lines)) {
      ShowDeviceLine();
      MeasureBandwidth(report->resources, runner);
    }
  }
  MeasureNBody(window, runner);
}

}  // namespace measurement
