// Step 1: devprobe's report into the Log and into output lines.
#include <utility>

#include "app/main_window.h"
#include "app/measurement/log_entry.h"
#include "app/measurement/steps.h"

namespace measurement {

std::optional<DevprobeReport> RunDevprobe(RunnerSlot& runner) {
  const platform::FolderItem devprobe =
      App().files().executableFile().parent().parent().child("Resources").child("devprobe");
  platform::FolderItem resources = ResourcesFolder();
  ::Window1().redrawNow();
  if (!devprobe.exists()) {
    App().messages().show("\"devprobe tool\" not found");
    return std::nullopt;
  }
  ::Window1().TextArea1_console().setText("Here comes the log...");
  platform::CommandRunner& run = runner.replace(platform::CommandRunner::Mode::Synchronous);
  run.run(ToolCommandLine(resources, ";./devprobe"));
  // Whatever devprobe's exit code: a report without device blocks leads to the device
  // count's message.
  std::string output = run.output();
  ::Window1().TextArea1_console().setText(LogEntry("INITIALISING: ", output));
  return DevprobeReport{std::move(resources), OutputLines(std::move(output))};
}

}  // namespace measurement
