// Time to create the main window's 21 controls (Window1's control-creation step), on
// Qt's offscreen platform. Usage: app_controls_bench RESOURCES_FOLDER [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QtGlobal>

#include "app/main_window.h"
#include "app/platform/doubles/doubles.h"
#include "toolkit/application.h"
#include "toolkit/picture.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_controls_bench RESOURCES_FOLDER [RUNS]\n");
    return 2;
  }
  // RUNS is raised to at least 2, because the first run is reported on its own and the median
  // needs at least one more; a RUNS of 1, or text that atoi reads as 0, gives 2.
  const int runs = argc > 2 ? std::max(2, std::atoi(argv[2])) : 30;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  // The runtime sees only the program name, so RESOURCES_FOLDER and RUNS are not passed on as
  // toolkit arguments.
  int qtArgc = 1;
  toolkit::Runtime runtime(qtArgc, argv);
  runtime.setUpBuiltInClasses();
  toolkit::BundlePictureLoader bundle(argv[1]);
  toolkit::setPictureLoader(&bundle);
  platform::doubles::DoubleServices machine;
  startup::UseServices(machine.services());
  startup::NewAppInstance();

  using Clock = std::chrono::steady_clock;
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    // Each run builds a fresh window; Layout runs outside the timed span, so only CreateControls
    // is measured.
    class Window1 window;
    window.Layout();
    const auto start = Clock::now();
    window.CreateControls();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const double first = ms.front();
  // The rest are sorted for the median, which takes the upper middle when the count is even: 29
  // values give index 14.
  std::vector<double> rest(ms.begin() + 1, ms.end());
  std::sort(rest.begin(), rest.end());
  std::printf("create the window's 21 controls: first %.2f ms (pictures loaded from the bundle), "
              "then median %.3f ms, min %.3f ms, max %.3f ms over %zu runs\n",
              first, rest[rest.size() / 2], rest.front(), rest.back(), rest.size());
  toolkit::setPictureLoader(nullptr);
  startup::Finalise();
  return 0;
}
