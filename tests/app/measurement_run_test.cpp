// The whole run of the main window's open event: its order, its routing after each
// expected failure, its runners, its redraws and show.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "measurement_fixture.h"
#include "tool_outputs.h"

namespace app_test {
namespace {

using platform::doubles::CallLog;
using platform::doubles::ScriptedRun;

// These must match the shown texts byte for byte.
constexpr const char* kDevprobeMissing = "\"devprobe tool\" not found";
constexpr const char* kOnlyCpu =
    "ERROR: Only CPU as OpenCL device found = your gpu (hardware) can\xC2\xB4t do OpenCL at all "
    "OR OpenCL drivers didnt know gpu";
constexpr const char* kBandwidth = "ERROR in  bandwidth measure task";
constexpr const char* kNBodyMissing = "\"RiduzAruvu.app\" not found";
constexpr const char* kNBodyFailed = "ERROR: Failed to start RiduzAruvu.app";

// A CPU at 2600 MHz and a GPU that leaves its other fields at Device's defaults.
const std::string kTwoDevices = deviceReport({{.name = "Intel CPU", .type = "CPU ", .clockMHz = "2600", .cpu = true},
                                              {.name = "AMD Radeon Pro 560 Compute Engine"}});
// The rates are shown as 12.80 GB/s and 13.10 GB/s, and the larger one also fills maxPCILabel.
const std::string kPcie = pcieOutput("12800.0", "13100.5");
const std::string kDeviceToDevice = deviceToDeviceOutput("185000.3");
// Gives the value " 812", leading space included, which is how Label14 and the Log show it.
const std::string kNBody = "avg GFLOPS = 812.4\n";

class MeasurementRunTest : public MeasurementFixture {
 protected:
  // The tools' command lines, by their tails.
  std::string line(const std::string& tail) const { return "cd " + bundle.quotedResources() + tail; }
  // The bundle path holds a quote and a "$", so these lines check the shell quoting of the
  // Resources folder. Both bandwidth steps run the same tool, with different flags.
  std::string devprobe() const { return line(";./devprobe"); }
  std::string pcie() const { return line(";./oclZeveradorTest"); }
  std::string deviceToDevice() const { return line(";./oclZeveradorTest --dtod --mode=shmoo"); }
  std::string nbody() const { return line(";./RIduz-Aruvu.app/Contents/MacOS/RIduz-Aruvu"); }

  // In the order the runs were made.
  std::vector<std::string> commandLines() const {
    std::vector<std::string> lines;
    for (const auto& run : machine.runners.runs()) lines.push_back(run.commandLine);
    return lines;
  }
  // The run's shows and redraws, in order.
  CallLog paints() const {
    CallLog shown;
    std::copy_if(machine.log.begin(), machine.log.end(), std::back_inserter(shown),
                 [](const std::string& call) { return call == "show" || call == "redraw"; });
    return shown;
  }
  // Devprobe, PCIe, device-to-device twice, then N-body.
  void scriptFullPath() {
    for (const std::string& output : {kTwoDevices, kPcie, kDeviceToDevice, kDeviceToDevice, kNBody}) {
      machine.runners.script({.output = output});
    }
  }
};

TEST_F(MeasurementRunTest, TheFullPathRunsEachToolInTurnOnOneRunnerAtATime) {
  scriptFullPath();
  window.construct();

  // The number of yields depends on the report's length, so they are left out of the list.
  CallLog calls;  // the parser's yields left out
  std::copy_if(machine.log.begin(), machine.log.end(), std::back_inserter(calls),
               [](const std::string& call) { return call != "yield"; });
  EXPECT_EQ(calls, (CallLog{
      "executableFile", "executableFile", "redraw",
      "create runner", "setMode sync", "run sync " + devprobe(), "output",
      "osVersion sys1", "osVersion sys2", "osVersion sys3", "show",
      // A new runner takes the place of the one held, which goes at once.
      "create runner", "drop runner", "setMode sync",
      "run sync " + pcie(), "redraw", "output", "redraw",
      "run sync " + deviceToDevice(), "redraw", "output",
      "run sync " + deviceToDevice(), "output", "redraw",
      "executableFile", "executableFile",
      "create runner", "drop runner", "setMode async", "run async " + nbody(), "sleep 29000",
      "stillRunning false", "output", "exitCode", "redraw",
      "drop runner"}));
  EXPECT_TRUE(machine.messages.texts().empty());
  EXPECT_TRUE(uncaught.empty());
  EXPECT_EQ(machine.runners.runnersAlive(), 0u);

  // The report is copied whole after the head, and the Gigaflops entry follows it directly.
  EXPECT_EQ(window.TextArea1_console().text(), "INITIALISING: " + kTwoDevices + "Gigaflops: 812");
  // The GPU's name loses its tail, its clock follows, then the OS version read through the
  // osVersion calls, then the CPU.
  EXPECT_EQ(window.Text_Devices().text(),
            " \t\t\tAMD Radeon Pro 560 \t1200 MHz --- OS X 10.15.7 --- Intel CPU");
  EXPECT_EQ(window.GPULogo().backdrop(), RadeonLogo());
  EXPECT_EQ(window.Label6().text(), "12.80 GB/s");
  EXPECT_EQ(window.Label8().text(), "13.10 GB/s");
  EXPECT_EQ(window.maxPCILabel().text(), "13.10 GB/s");
  EXPECT_EQ(window.Label9().text(), "185.0 GB/s");
  EXPECT_EQ(window.Label14().text(), " 812");
  EXPECT_TRUE(window.runagain().visible());
}

// Where the run goes after each expected failure, and which tools it then runs.
struct Route {
  // Serves both as the printed case and as the test's name, so it may hold only letters and
  // digits.
  const char* name;
  bool devprobePresent = true;
  bool nbodyPresent = true;
  std::vector<ScriptedRun> outputs;
  // Keys into the byName map built in the test.
  std::vector<std::string> tools;  // "devprobe", "pcie", "dtod", "nbody"
  std::vector<std::string> messages;
  CallLog paints;
  // Whether the run-again button is visible at the end.
  bool published = true;
};
// Lets gtest print a route by its name rather than by its bytes.
void PrintTo(const Route& c, std::ostream* os) { *os << c.name; }

class RoutingTest : public MeasurementRunTest, public ::testing::WithParamInterface<Route> {};

TEST_P(RoutingTest, GoesOnWhereTheRoutingTableSays) {
  const Route& r = GetParam();
  bundle.place(TempBundle::kDevprobe, r.devprobePresent);
  bundle.place(TempBundle::kNBody, r.nbodyPresent);
  for (const ScriptedRun& run : r.outputs) machine.runners.script(run);
  window.construct();

  const std::map<std::string, std::string> byName{
      {"devprobe", devprobe()}, {"pcie", pcie()}, {"dtod", deviceToDevice()}, {"nbody", nbody()}};
  std::vector<std::string> expected;
  for (const auto& tool : r.tools) expected.push_back(byName.at(tool));
  EXPECT_EQ(commandLines(), expected);
  EXPECT_EQ(machine.messages.texts(), r.messages);
  EXPECT_EQ(paints(), r.paints);
  EXPECT_TRUE(uncaught.empty());
  // Each route scripts exactly the runs it makes, so a leftover entry means a step was skipped.
  EXPECT_EQ(machine.runners.unusedScript(), 0u);
  EXPECT_EQ(machine.runners.runnersAlive(), 0u);
  EXPECT_EQ(window.runagain().visible(), r.published);
  // Label14 ends up hidden only when N-body was present but did not publish.
  EXPECT_EQ(window.Label14().visible(), r.published || !r.nbodyPresent);
}

// One redraw before the show and five after it.
const CallLog kFullPaints{"redraw", "show", "redraw", "redraw", "redraw", "redraw", "redraw"};

// Of note: a missing devprobe goes straight to N-body and still publishes. One CPU-only device
// skips the bandwidth steps. An empty first device-to-device output skips the second. Two empty
// outputs give two messages.
INSTANTIATE_TEST_SUITE_P(
    Table, RoutingTest,
    ::testing::Values(
        Route{"FullPath", true, true,
              {{.output = kTwoDevices}, {.output = kPcie}, {.output = kDeviceToDevice},
               {.output = kDeviceToDevice}, {.output = kNBody}},
              {"devprobe", "pcie", "dtod", "dtod", "nbody"}, {}, kFullPaints, true},
        Route{"DevprobeMissing", false, true, {{.output = kNBody}}, {"nbody"}, {kDevprobeMissing},
              {"redraw", "redraw"}, true},
        Route{"OneDevice", true, true,
              {{.output = deviceReport({{.name = "cpu", .cpu = true}})}, {.output = kNBody}},
              {"devprobe", "nbody"}, {kOnlyCpu}, {"redraw", "redraw"}, true},
        Route{"PcieOutputTooShort", true, true,
              {{.output = kTwoDevices}, {.output = bandwidthOutput(15)}, {.output = kDeviceToDevice},
               {.output = kDeviceToDevice}, {.output = kNBody}},
              {"devprobe", "pcie", "dtod", "dtod", "nbody"}, {kBandwidth},
              {"redraw", "show", "redraw", "redraw", "redraw", "redraw"}, true},
        Route{"FirstDeviceToDeviceTooShort", true, true,
              {{.output = kTwoDevices}, {.output = kPcie}, {.output = bandwidthOutput(20)},
               {.output = kNBody}},
              {"devprobe", "pcie", "dtod", "nbody"}, {kBandwidth},
              {"redraw", "show", "redraw", "redraw", "redraw", "redraw"}, true},
        Route{"SecondDeviceToDeviceTooShort", true, true,
              {{.output = kTwoDevices}, {.output = kPcie}, {.output = kDeviceToDevice},
               {.output = ""}, {.output = kNBody}},
              {"devprobe", "pcie", "dtod", "dtod", "nbody"}, {kBandwidth},
              {"redraw", "show", "redraw", "redraw", "redraw", "redraw"}, true},
        Route{"AllThreeBandwidthOutputsTooShort", true, true,
              {{.output = kTwoDevices}, {.output = ""}, {.output = ""}, {.output = kNBody}},
              {"devprobe", "pcie", "dtod", "nbody"}, {kBandwidth, kBandwidth},
              {"redraw", "show", "redraw", "redraw", "redraw"}, true},
        Route{"NBodyMissing", true, false,
              {{.output = kTwoDevices}, {.output = kPcie}, {.output = kDeviceToDevice},
               {.output = kDeviceToDevice}},
              {"devprobe", "pcie", "dtod", "dtod"}, {kNBodyMissing},
              {"redraw", "show", "redraw", "redraw", "redraw", "redraw"}, false},
        Route{"NBodyExitCodeNotZero", true, true,
              {{.output = kTwoDevices}, {.output = kPcie}, {.output = kDeviceToDevice},
               {.output = kDeviceToDevice}, {.output = kNBody, .exitCode = 1}},
              {"devprobe", "pcie", "dtod", "dtod", "nbody"}, {kNBodyFailed},
              {"redraw", "show", "redraw", "redraw", "redraw", "redraw"}, false},
        Route{"NothingButMessages", false, false, {}, {}, {kDevprobeMissing, kNBodyMissing},
              {"redraw"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With no report there is no "INITIALISING: " head, no devices and no OS text. Label6 keeps the
// text it was created with, and "=812." gives "812".
TEST_F(MeasurementRunTest, WithoutDevprobeTheNBodyStepStartsFromTheWindowAsCreated) {
  bundle.place(TempBundle::kDevprobe, false);
  machine.runners.script({.output = "=812."});
  window.construct();
  EXPECT_EQ(window.TextArea1_console().text(), "Gigaflops:812");
  EXPECT_EQ(window.found_device, 0);
  EXPECT_EQ(window.Text_Devices().text(), "");
  EXPECT_EQ(window.OSX_string, "");
  EXPECT_EQ(window.Label6().text(), "zeverador test...  ");
  EXPECT_FALSE(window.BalkenGBS().visible());
}

// An empty report keeps the head and routes like a CPU-only machine: only N-body runs. The length
// check pins the message's byte count.
TEST_F(MeasurementRunTest, DevprobeWritingNothingGivesTheBareLogHeadAndTheOnlyCpuMessage) {
  machine.runners.script({.output = "", .exitCode = 3});
  machine.runners.script({.output = "=1"});
  window.construct();
  EXPECT_EQ(window.TextArea1_console().text(), "INITIALISING: Gigaflops:1");
  EXPECT_EQ(machine.messages.texts(), std::vector<std::string>{kOnlyCpu});
  EXPECT_EQ(std::string(kOnlyCpu).size(), 117u);
}

TEST_F(MeasurementRunTest, DevprobesExitCodeChangesNothing) {
  machine.runners.script({.output = kTwoDevices, .exitCode = 1});
  window.construct();
  EXPECT_EQ(window.found_device, 2);
  EXPECT_NE(window.Text_Devices().text(), "");
}

// The "s" literal keeps the NUL inside the std::string; a plain char pointer would stop there. The
// Log must keep the CR, the NUL and the high bytes.
TEST_F(MeasurementRunTest, TheLogHoldsTheReportAndNeverTheWordsBeforeIt) {
  using namespace std::string_literals;
  const std::string report = "\xff\xfe odd bytes\r\n\0 and a NUL\n"s;
  machine.runners.script({.output = report});
  machine.runners.script({.output = "=1"});
  window.construct();
  EXPECT_EQ(window.TextArea1_console().text(), "INITIALISING: " + report + "Gigaflops:1");
}

// The executable lookup fails before the first redraw, so the Log stays empty and nothing is
// painted.
TEST_F(MeasurementRunTest, AnAbsentExecutableFileEndsTheRunBeforeAnythingIsShown) {
  machine.files.setExecutable(std::nullopt);
  window.construct();
  EXPECT_EQ(uncaught, std::vector<std::string>{"NilObjectException: no executable file"});
  EXPECT_TRUE(machine.messages.texts().empty());
  EXPECT_EQ(window.TextArea1_console().text(), "");
  EXPECT_EQ(paints(), CallLog{});
}

// Fields are stored as they are read, so Device 1 has its name, with the tabs after "Name:", and
// its trimmed type, but no clock. The throw comes after the one devprobe run and its redraw.
TEST_F(MeasurementRunTest, AReportCutShortEndsTheRunWithoutMessageOrNBodyStep) {
  // Device 1's header among the last eight lines: its clock line is missing.
  const std::string report = deviceBlock(0, {.name = "cpu"}) + "[Device 1]\n\tName: \t\t\tgpu\n"
                             "\tVendor: \t\tv\n\tType: \t\t\tGPU \n";
  machine.runners.script({.output = report});
  window.construct();
  ASSERT_EQ(uncaught.size(), 1u);
  EXPECT_EQ(uncaught[0], "OutOfBoundsException: line 26 read past the highest index 22");
  EXPECT_TRUE(machine.messages.texts().empty());
  EXPECT_EQ(machine.runners.runs().size(), 1u);
  EXPECT_EQ(window.found_device, 1);
  EXPECT_EQ(window.str_OpenCL_name[1], " \t\t\tgpu");
  EXPECT_EQ(window.str_OpenCL_Type[1], "GPU");
  EXPECT_EQ(window.str_OpenCL_Mhz[1], "");
  EXPECT_EQ(paints(), CallLog{"redraw"});
  EXPECT_EQ(machine.runners.runnersAlive(), 0u);
}

TEST_F(MeasurementRunTest, ADeviceToDeviceOutputWithoutLine91EndsTheRunBeforeTheNBodyStep) {
  for (const std::string& output : {kTwoDevices, kPcie, bandwidthOutput(90)}) {
    machine.runners.script({.output = output});
  }
  window.construct();
  EXPECT_EQ(uncaught, std::vector<std::string>{"OutOfBoundsException: line 91 read past the highest index 90"});
  EXPECT_EQ(commandLines(), (std::vector<std::string>{devprobe(), pcie(), deviceToDevice()}));
  EXPECT_FALSE(window.Label6().visible());
  EXPECT_EQ(window.Label9().text(), "");
  EXPECT_EQ(window.str_dev_dev, "");
  EXPECT_EQ(machine.runners.runnersAlive(), 0u);
}

// The sixth scripted output is used by the press, which reruns only the N-body step: one redraw,
// no show.
TEST_F(MeasurementRunTest, AfterTheRunRunAgainAppendsASecondEntry) {
  scriptFullPath();
  machine.runners.script({.output = "avg GFLOPS = 815.0\n"});
  window.construct();
  const std::size_t mark = machine.log.size();
  const WindowState before = snapshot(window);
  window.runagain().press();
  // The device line, the logo, the rates and the bar stay as the run left them.
  EXPECT_EQ(changed(before, snapshot(window)),
            (std::vector<std::string>{"Label14", "TextArea1_console", "str_OpenCL_OceanFPS"}));
  EXPECT_EQ(window.TextArea1_console().text(),
            "INITIALISING: " + kTwoDevices + "Gigaflops: 812Gigaflops: 815");
  EXPECT_EQ(window.Label14().text(), " 815");
  const CallLog rerun = callsSince(mark);
  EXPECT_EQ(std::count(rerun.begin(), rerun.end(), "redraw"), 1);
  EXPECT_EQ(std::count(rerun.begin(), rerun.end(), "show"), 0);
}

// 32 MiB of short lines, then a report: the Log shows the first 65536 lines and what was
// left out, the parser walks on to the report's blocks, and the run takes seconds, not the
// minutes that a text block and a string per line, or a yield per line, would cost.
TEST_F(MeasurementRunTest, AFloodOfLinesBeforeTheReportIsShownInPartAndWalkedInSeconds) {
  // Eight-byte lines up to 32 MiB, that is 4194304 lines.
  std::string flood;
  while (flood.size() < (std::size_t{32} << 20)) flood += "1234567\n";
  machine.runners.script({.output = flood + kTwoDevices});
  for (const std::string& output : {kPcie, kDeviceToDevice, kDeviceToDevice, kNBody}) {
    machine.runners.script({.output = output});
  }
  const auto start = std::chrono::steady_clock::now();
  window.construct();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took.count(), 30.0);

  EXPECT_TRUE(uncaught.empty());
  EXPECT_TRUE(machine.messages.texts().empty());
  EXPECT_EQ(window.found_device, 2);
  // 65536 lines of 8 bytes are 524288 bytes. Everything after them, the report included, is
  // counted in the note.
  const std::size_t shown = 65536 * 8;
  const std::size_t leftOut = flood.size() - shown + kTwoDevices.size();
  EXPECT_EQ(window.TextArea1_console().text(), "INITIALISING: " + flood.substr(0, shown) + "[... " +
                                                   std::to_string(leftOut) + " more bytes left out]\n" +
                                                   "Gigaflops: 812");
  // A yield after each of a report's lines, then one in 4096.
  EXPECT_LT(machine.sleep.yields(), 16384u + flood.size() / 8 / 4096 + 1);
}

}  // namespace
}  // namespace app_test
