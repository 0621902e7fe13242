// What every step that runs a tool shares: where the tools lie, how their command line
// is made, and the one command runner that a handler holds.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/platform/folder_item.h"
#include "app/platform/services.h"

namespace measurement {

// The folder "Resources" beside the application's executable's folder ("MacOS") in
// the bundle's "Contents": every tool lives and runs there.
platform::FolderItem ResourcesFolder();

// "cd " + the folder's path in shell notation + `tail` (";./tool args"), so that the
// tool runs with the Resources folder as its working folder.
std::string ToolCommandLine(const platform::FolderItem& resources, std::string_view tail);

// The one command runner a handler holds. A new one takes the place of the old, which
// is dropped at that moment; the last one goes with the slot when the handler ends.
class RunnerSlot {
 public:
  // A new runner from the application object's factory, set to `mode`.
  platform::CommandRunner& replace(platform::CommandRunner::Mode mode);

 private:
  std::unique_ptr<platform::CommandRunner> runner_;
};

}  // namespace measurement
