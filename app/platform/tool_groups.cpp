#include "app/platform/tool_groups.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <vector>

#include "app/platform/shell_spawn.h"

namespace platform {

namespace {

// Both ends stay open for the whole process; nothing is ever written.
struct Lifeline {
  int readEnd = -1;
  int error = 0;
};

const Lifeline& lifeline() {
  static const Lifeline pipe = [] {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Lifeline{-1, errno};
    return Lifeline{fds[0], 0};
  }();
  return pipe;
}

// The read ends with the pipe's end, that is with the application; `kill 0` is the
// guard's own group.
constexpr const char* kGuardScript = "read -r line; kill -s KILL 0";

struct GroupList {
  std::mutex lock;
  std::vector<pid_t> groups;
};

// Never destroyed: an exit() may come while a runner's thread still unlists its group.
GroupList& list() {
  static auto* groups = new GroupList;
  return *groups;
}

}  // namespace

pid_t spawnGroupGuard() {
  const Lifeline& pipe = lifeline();
  if (pipe.readEnd < 0) throw std::system_error(pipe.error, std::generic_category(), "pipe2");
  return spawnShell(kGuardScript, ShellStreams{pipe.readEnd, -1, true}, 0);
}

void listToolGroup(pid_t group) {
  std::lock_guard lock(list().lock);
  list().groups.push_back(group);
}

void unlistToolGroup(pid_t group) {
  std::lock_guard lock(list().lock);
  auto& groups = list().groups;
  groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
}

void endToolGroupsAndExit(int code) {
  // Never unlocked: no guard is reaped, so no listed id is reused, before the end.
  list().lock.lock();
  for (pid_t group : list().groups) killpg(group, SIGKILL);
  _exit(code);
}

}  // namespace platform
