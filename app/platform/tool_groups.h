// The tools' process groups end with the application, however it ends.
//
// Each command runs in a group led by a guard: a shell that reads a pipe whose writing
// end only this application holds (close-on-exec). When the application ends in any way
// (exit, crash, SIGKILL) the kernel closes that end, the guard's read meets its end,
// and the guard kills its own group. While a group lives it is also listed here, so
// that a termination signal ends every group before the application is gone.
#pragma once

#include <sys/types.h>

namespace platform {

// Starts a guard that leads a new process group, with standard output and error on
// /dev/null; its id is the group's. The caller reaps it. Throws std::system_error.
pid_t spawnGroupGuard();

// The groups a termination signal ends; a group leaves the list before its guard is
// reaped, so that its id is never reused while listed.
void listToolGroup(pid_t group);
void unlistToolGroup(pid_t group);

// SIGKILL to every listed group, then the process ends with `code` at once (no exit
// handlers). The list stays locked until then. Not for signal handlers: takes a mutex.
[[noreturn]] void endToolGroupsAndExit(int code);

}  // namespace platform
