// The process entry of Quillon.
#include "app/main_window.h"
#include "app/platform/services.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
  toolkit::Runtime runtime(argc, argv);
  startup::UseServices(platform::realServices());
  startup::Main();
  startup::Finalise();
  return runtime.exitStep();
}
