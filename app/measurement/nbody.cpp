// Step 5, and the re-run's only step: the N-body program's gigaflops.
#include <string>
#include <utility>

#include "app/main_window.h"
#include "app/measurement/log_entry.h"
#include "app/measurement/pieces.h"
#include "app/measurement/steps.h"
#include "app/platform/text.h"

namespace measurement {
namespace {

constexpr std::int64_t kFirstSleepMs = 29000;
constexpr std::int64_t kPassSleepMs = 400;

platform::FolderItem nbodyExecutable() {
  return App().files().executableFile().parent().parent().child("Resources")
      .child("RIduz-Aruvu.app").child("Contents").child("MacOS").child("RIduz-Aruvu");
}

// However early the program ends, the first question comes after the first sleep;
// then a pass every 400 ms, without a limit.
void waitForTheEnd(platform::CommandRunner& program) {
  App().sleep().sleepMilliseconds(kFirstSleepMs);
  bool running = program.stillRunning();
  while (running) {
    program.poll();
    App().sleep().sleepMilliseconds(kPassSleepMs);
    App().sleep().yieldLoop();
    running = program.stillRunning();
  }
}

// The text between the first and the second "=" (or the end), cut before its first
// ".". Nothing is trimmed; an output without "=" has no piece 1.
std::string gigaflopsValue(std::string output) {
  const Pieces pieces(std::move(output), "=", "N-body output piece");
  return text::field(pieces.at(1), ".", 1);
}

void publish(class Window1& window, const std::string& value) {
  ::Window1().str_OpenCL_OceanFPS = value;
  // Appended: the Log's earlier text is neither read back nor set again.
  ::Window1().TextArea1_console().append(LogEntry("Gigaflops:", value));
  ::Window1().Label14().setVisible(true);
  ::Window1().Label15().setVisible(true);
  ::Window1().Label14().setBold(true);
  ::Window1().Label14().setTextSize(42.0);
  // A label lays its whole text out at once: an absurd value shows as the Log does it.
  ::Window1().Label14().setText(LogEntry("", ::Window1().str_OpenCL_OceanFPS));
  window.runagain().setVisible(true);
  ::Window1().redrawNow();
}

}  // namespace

void MeasureNBody(class Window1& window, RunnerSlot& runner) {
  const platform::FolderItem executable = nbodyExecutable();
  const platform::FolderItem resources = ResourcesFolder();
  if (!executable.exists()) {
    App().messages().show("\"RiduzAruvu.app\" not found");
    return;
  }
  ::Window1().Label14().setVisible(false);
  ::Window1().Label15().setVisible(false);

  platform::CommandRunner& program = runner.replace(platform::CommandRunner::Mode::Asynchronous);
  program.run(ToolCommandLine(resources, ";./RIduz-Aruvu.app/Contents/MacOS/RIduz-Aruvu"));
  waitForTheEnd(program);

  std::string output = program.output();
  if (program.exitCode() != 0) {
    App().messages().show("ERROR: Failed to start RiduzAruvu.app");
    return;
  }
  publish(window, gigaflopsValue(std::move(output)));
}

}  // namespace measurement
