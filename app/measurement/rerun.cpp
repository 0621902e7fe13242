// The "RUN again" button: the N-body step once more, with a runner of its own. The
// button comes back only with a new value.
#include "app/main_window.h"
#include "app/measurement/steps.h"

namespace measurement {

void RunAgain(class Window1& window) {
  window.runagain().setVisible(false);
  RunnerSlot runner;
  MeasureNBody(window, runner);
}

}  // namespace measurement
