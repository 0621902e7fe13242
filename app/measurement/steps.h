// The measurement run, the main window's open event, step by step; and the re-run of
// its last step, the "RUN again" button's handler.
//
// Each step reaches the window through the single-instance accessor Window1() and the
// machine through App(). An expected failure shows its message box and the run goes on
// where the run's routing says; any other failure (an absent object, a line or piece
// read past the end of a tool's output) leaves the step as an exception, which ends the
// handler: what it holds is dropped and the toolkit reports the failure.
#pragma once

#include "app/measurement/tool_run.h"

class Window1;

namespace measurement {

// Step 5, also the re-run's. `window` is the handler's own window, whose runagain
// button comes back once a value is shown.
void MeasureNBody(class Window1& window, RunnerSlot& runner);

// The "RUN again" button's handler: hides the button, then the N-body step.
void RunAgain(class Window1& window);

}  // namespace measurement
