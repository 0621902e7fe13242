/*
 * Locates the tools' folder, builds the shell command lines that run there, and keeps one command
 * runner per slot.
 */
#include "app/measurement/tool_run.h"

#include "app/main_window.h"

namespace measurement {

platform::FolderItem ResourcesFolder() {
  return App().files().executableFile().parent().parent().child("Resources");
}

std::string ToolCommandLine(const platform::FolderItem& resources, std::string_view tail) {
  return "cd " + resources.shellPath() + std::string(tail);
}

platform::CommandRunner& RunnerSlot::replace(platform::CommandRunner::Mode mode) {
  // The old runner lives until the new one exists; a null from the factory throws and leaves the
  // old one in place.
  std::unique_ptr<platform::CommandRunner> created = App().runners().create();
  if (!created) throw toolkit::NilObjectException("no command runner");
  runner_ = std::move(created);
  runner_->setMode(mode);
  return *runner_;
}

}  // namespace measurement
