// The measurement run, the main window's open event, step by step; and the re-run of
// its last step, the "RUN again" button's handler.
//
// Each step reaches the window through the single-instance accessor Window1() and the
// machine through App(). An expected failure shows its message box and the run goes on
// where the run's routing says; any other failure (an absent object, a line or piece
// read past the end of a tool's output) leaves the step as an exception, which ends the
// handler: what it holds is dropped and the toolkit reports the failure.
#pragma once

#include <optional>

#include "app/measurement/pieces.h"
#include "app/measurement/tool_run.h"
#include "app/platform/folder_item.h"

class Window1;

namespace measurement {

// The whole run, in the order of its steps, holding one runner at a time.
void MeasurementRun(class Window1& window);

// Step 1. Runs devprobe from the Resources folder and writes the Log. No value when
// devprobe is missing (after its message box): the run goes on with the N-body step.
struct DevprobeReport {
  platform::FolderItem resources;
  Pieces lines;
};
std::optional<DevprobeReport> RunDevprobe(RunnerSlot& runner);

// Step 2. Takes the blocks "[Device 0]", "[Device 1]" and "[Device 2]", in that order,
// into the device arrays. False, after its message box, with fewer than two devices.
bool ParseDeviceReport(const Pieces& lines);

// Step 3. OS version text, the maker's logo, the device line; shows the window.
void ShowDeviceLine();

// Step 4. The three bandwidth runs on one runner, and their rates in the window.
void MeasureBandwidth(const platform::FolderItem& resources, RunnerSlot& runner);

// Step 5, also the re-run's. `window` is the handler's own window, whose runagain
// button comes back once a value is shown.
void MeasureNBody(class Window1& window, RunnerSlot& runner);

// The "RUN again" button's handler: hides the button, then the N-body step.
void RunAgain(class Window1& window);

}  // namespace measurement
