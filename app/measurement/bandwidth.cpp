// Step 4: three runs of the bandwidth tool on one runner: the PCIe rates in both
// directions, then twice the rate inside the graphics memory. The tool prints MB/s;
// the window shows GB/s.
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/main_window.h"
#include "app/measurement/steps.h"
#include "app/platform/text.h"

namespace measurement {
namespace {

constexpr const char* kTooShort = "ERROR in  bandwidth measure task";
constexpr double kBarPointsPerGBs = 3.703;

// The rate a line ends with: its last `characters`, and their leading number in GB/s.
struct Rate {
  std::string text;
  double gbs;
};
Rate rateAtEnd(const Pieces& lines, std::int64_t line, std::int64_t characters) {
  std::string cut = text::rightPart(lines.at(line), characters);
  const double gbs = text::numberFromText(cut) / 1000.0;
  return Rate{std::move(cut), gbs};
}

std::string gbsText(double gbs, const char* mask) { return text::formatWithMask(gbs, mask) + " GB/s"; }

// Truncated toward zero; a rate below 0 or past the int range is held at its end.
int barWidth(double gbs) {
  const double points = std::trunc(kBarPointsPerGBs * gbs);
  if (!(points > 0)) return 0;
  if (points >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(points);
}

void showPcieRates(const Pieces& lines) {
  const Rate toDevice = rateAtEnd(lines, 12, 7);
  ::Window1().str_host_dev = toDevice.text;
  const Rate toHost = rateAtEnd(lines, 16, 7);
  ::Window1().str_dev_host = toHost.text;

  class Window1& window = ::Window1();
  window.Label6().setTextSize(20);
  window.Label6().setText(gbsText(toDevice.gbs, "##.00"));
  window.Label8().setText(gbsText(toHost.gbs, "##.00"));
  window.Label10().setText("PCIe to GPU transferspeed");
  window.Label11().setText("GPU to PCIe transferspeed");
  // Equal rates give the host-to-device rate.
  const double larger = toHost.gbs <= toDevice.gbs ? toDevice.gbs : toHost.gbs;
  window.BalkenGBS().setWidth(barWidth(larger));
  window.BalkenGBS().setVisible(true);
  window.maxPCILabel().setText(gbsText(larger, "##.00"));
  window.redrawNow();
}

// Line 91 of a device-to-device run; stored before it is read as a number.
double deviceToDeviceRate(const Pieces& lines) {
  const Rate rate = rateAtEnd(lines, 91, 8);
  ::Window1().str_dev_dev = rate.text;
  return rate.gbs;
}

}  // namespace

void MeasureBandwidth(const platform::FolderItem& resources, RunnerSlot& runner) {
  platform::CommandRunner& tool = runner.replace(platform::CommandRunner::Mode::Synchronous);

  tool.run(ToolCommandLine(resources, ";./oclZeveradorTest"));
  ::Window1().Label6().setVisible(false);
  ::Window1().redrawNow();
  const Pieces pcie = OutputLines(tool.output());
  if (pcie.highestIndex() <= 15) {
    App().messages().show(kTooShort);
  } else {
    showPcieRates(pcie);
  }

  const std::string deviceToDevice = ToolCommandLine(resources, ";./oclZeveradorTest --dtod --mode=shmoo");
  tool.run(deviceToDevice);
  ::Window1().redrawNow();
  const Pieces first = OutputLines(tool.output());
  if (first.highestIndex() <= 20) {
    App().messages().show(kTooShort);
    return;
  }
  const double x = deviceToDeviceRate(first);

  tool.run(deviceToDevice);
  const Pieces second = OutputLines(tool.output());
  if (second.highestIndex() <= 20) {
    App().messages().show(kTooShort);
    return;
  }
  const double y = deviceToDeviceRate(second);

  class Window1& window = ::Window1();
  window.Label6().setTextSize(20);
  window.Label9().setText(gbsText(x > y ? x : y, "###.0"));
  window.Label12().setText("VRAM speed");
  window.Label6().setVisible(true);
  window.redrawNow();
}

}  // namespace measurement
