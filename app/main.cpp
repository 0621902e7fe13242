// The process entry of Quillon.
#include "app/main_window.h"
#include "app/platform/process_setup.h"
#include "app/platform/services.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
  // Nothing to report on: standard error may be among the closed ones.
  if (!platform::openStandardStreams()) return 1;
  platform::keepChildrensEnds();
  platform::endOnTerminationSignals();
  toolkit::Runtime runtime(argc, argv);
  startup::UseServices(platform::realServices());
  startup::Main();
  startup::Finalise();
  return runtime.exitStep();
}
