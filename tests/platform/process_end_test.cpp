// How the application's process starts and ends with its tools, through a stand-in
// application (process_probe.cpp).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/folder_item.h"
#include "tests/platform/processes.h"
#include "tests/platform/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform_test::processAlive;
using platform_test::readFile;
using platform_test::readPidFile;
using platform_test::waitUntilGone;

// Starts the probe with the descriptors `closed` closed; -1 when it does not start.
pid_t startProbe(const std::string& mode, const std::string& argument, const std::vector<int>& closed = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
  std::string program = QUILLON_PROCESS_PROBE;
  std::string modeArg = mode;
  std::string arg = argument;
  char* argv[] = {program.data(), modeArg.data(), arg.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int waitStatus(pid_t pid) {
  int status = -1;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// A tool that runs until it is ended, with a second process of its group, and writes
// both ids; the first output tells the probe that it runs.
struct WaitingTool {
  platform_test::TempFolder temp;
  fs::path pids = temp.path() / "pids";
  std::string line() const {
    return "sleep 1000 & echo $$ $! > " + platform::FolderItem(pids).shellPath() + "; echo running; wait";
  }
  // Waits for the ids, then for both processes' end; kills what stays.
  void expectEnded() const {
    const pid_t shell = readPidFile(pids);
    ASSERT_GT(shell, 0) << "the tool did not start";
    std::istringstream ids(readFile(pids));
    pid_t first = 0;
    pid_t background = 0;
    ids >> first >> background;
    for (pid_t pid : {shell, background}) {
      EXPECT_TRUE(waitUntilGone(pid)) << "process " << pid << " of the tool's group lives on";
      kill(pid, SIGKILL);
    }
  }
};

TEST(TerminationSignals, EndTheApplicationWithExitCodeZeroAndItsToolsWithIt) {
  for (const char* mode : {"signals-sync", "signals-async"}) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(mode) + ", signal " + std::to_string(signal));
      const WaitingTool tool;
      const pid_t probe = startProbe(mode, tool.line());
      ASSERT_GT(probe, 0);
      ASSERT_GT(readPidFile(tool.pids), 0);
      kill(probe, signal);
      const int status = waitStatus(probe);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      tool.expectEnded();
    }
  }
}

// nohup's SIGHUP, say.
TEST(TerminationSignals, ASignalIgnoredAtStartStaysIgnored) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);
  const WaitingTool tool;
  const pid_t probe = startProbe("signals-async", tool.line());
  sigaction(SIGHUP, &previous, nullptr);
  ASSERT_GT(probe, 0);
  ASSERT_GT(readPidFile(tool.pids), 0);
  kill(probe, SIGHUP);
  // Had it ended the probe, that would take a moment, not this long.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(processAlive(probe));
  kill(probe, SIGTERM);
  const int status = waitStatus(probe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  tool.expectEnded();
}

// The ends that no handler sees: the tools' groups end all the same, by their guards.
TEST(ToolGroups, EndWhenTheApplicationEndsWithoutEndingThem) {
  struct Case {
    const char* mode;
    int signal;  // sent once the tool runs; 0: none
  };
  for (const Case& c : {Case{"plain", SIGKILL}, Case{"exit", 0}}) {
    SCOPED_TRACE(std::string(c.mode) + ", signal " + std::to_string(c.signal));
    const WaitingTool tool;
    const pid_t probe = startProbe(c.mode, tool.line());
    ASSERT_GT(probe, 0);
    ASSERT_GT(readPidFile(tool.pids), 0);
    if (c.signal != 0) kill(probe, c.signal);
    const int status = waitStatus(probe);
    if (c.signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "status " << status;
    }
    tool.expectEnded();
  }
}

TEST(StandardStreams, ClosedOnesAreOpenedOnDevNull) {
  const std::vector<std::vector<int>> cases = {{0, 1, 2}, {2}, {0}, {1, 2}, {}};
  for (const auto& closed : cases) {
    platform_test::TempFolder temp;
    const fs::path out = temp.path() / "streams";
    std::string name;
    for (int fd : closed) name += std::to_string(fd) + " ";
    SCOPED_TRACE("closed: " + name);
    const pid_t probe = startProbe("streams", out.string(), closed);
    ASSERT_GT(probe, 0);
    const int status = waitStatus(probe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::istringstream lines(readFile(out));
    for (int fd = 0; fd <= 2; ++fd) {
      std::string target;
      std::getline(lines, target);
      const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
      if (wasClosed) {
        EXPECT_EQ(target, "/dev/null") << "descriptor " << fd;
      } else {
        EXPECT_EQ(target, fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string()) << "descriptor " << fd;
      }
    }
    int next = -1;
    lines >> next;
    EXPECT_GE(next, 3);
  }
}

}  // namespace
