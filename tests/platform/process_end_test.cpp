// How the application's process starts and ends with its tools, through a stand-in
// application (process_probe.cpp).
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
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

// What the probe inherits from whoever starts it.
struct Inherited {
  std::vector<int> closed = {};   // descriptors
  std::vector<int> ignored = {};  // signals
  std::vector<int> blocked = {};  // signals
  // A terminal's path: the probe leads a session with it as its controlling terminal
  // and standard streams, and `stty tostop` set.
  std::string terminal = {};
};

// Only async-signal-safe calls: this runs between fork and exec.
[[noreturn]] void becomeProbe(char* const argv[], const Inherited& inherited, const sigset_t& mask) {
  for (int fd : inherited.closed) close(fd);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (int signal : inherited.ignored) sigaction(signal, &ignore, nullptr);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (!inherited.terminal.empty()) {
    if (setsid() < 0) _exit(127);
    const int fd = open(inherited.terminal.c_str(), O_RDWR);  // becomes the controlling one
    termios modes {};
    if (fd < 0 || tcgetattr(fd, &modes) != 0) _exit(127);
    modes.c_lflag |= TOSTOP;
    if (tcsetattr(fd, TCSANOW, &modes) != 0) _exit(127);
    for (int stream = 0; stream <= 2; ++stream) dup2(fd, stream);
    if (fd > 2) close(fd);
  }
  execve(argv[0], argv, environ);
  _exit(127);
}

// -1 when it does not start.
pid_t startProbe(const std::string& mode, const std::string& argument, const Inherited& inherited = {}) {
  std::string program = QUILLON_PROCESS_PROBE;
  std::string modeArg = mode;
  std::string arg = argument;
  char* argv[] = {program.data(), modeArg.data(), arg.data(), nullptr};
  sigset_t mask;
  sigemptyset(&mask);
  for (int signal : inherited.blocked) sigaddset(&mask, signal);
  const pid_t pid = fork();
  if (pid == 0) becomeProbe(argv, inherited, mask);
  return pid;
}

// -1 when the probe has not ended within `seconds`; it is killed then.
int waitStatus(pid_t pid, int seconds = 10) {
  for (int i = 0; i < seconds * 200; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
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

// Also when they were blocked at start: a launcher's signal mask survives exec.
TEST(TerminationSignals, EndTheApplicationWithExitCodeZeroAndItsToolsWithIt) {
  const std::vector<int> ending = {SIGTERM, SIGINT, SIGHUP};
  for (const bool blocked : {false, true}) {
    for (const char* mode : {"signals-sync", "signals-async"}) {
      for (int signal : ending) {
        SCOPED_TRACE(std::string(mode) + ", signal " + std::to_string(signal) + (blocked ? ", blocked at start" : ""));
        const WaitingTool tool;
        const pid_t probe = startProbe(mode, tool.line(), {.blocked = blocked ? ending : std::vector<int>{}});
        ASSERT_GT(probe, 0);
        ASSERT_GT(readPidFile(tool.pids), 0);
        kill(probe, signal);
        const int status = waitStatus(probe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        tool.expectEnded();
      }
    }
  }
}

// nohup's SIGHUP, say.
TEST(TerminationSignals, ASignalIgnoredAtStartStaysIgnored) {
  const WaitingTool tool;
  const pid_t probe = startProbe("signals-async", tool.line(), {.ignored = {SIGHUP}});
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

// A launcher that ignores SIGCHLD: ignored, the system would reap the tools itself.
TEST(ChildSignal, IgnoredAtStartTheToolsExitCodesAreStillRead) {
  for (const char* line : {"exit 5", "sleep 0.2; exit 5"}) {
    SCOPED_TRACE(line);
    const pid_t probe = startProbe("status", line, {.ignored = {SIGCHLD}});
    ASSERT_GT(probe, 0);
    const int status = waitStatus(probe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 5) << "status " << status;
  }
}

// The test keeps the terminal's slave side open as well: with no slave open, the
// master reports a hang-up at once, and a reader would spin instead of waiting.
struct Pty {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  int slave = -1;
  Pty() {
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
      slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    if (slave < 0 && master >= 0) {
      close(master);
      master = -1;
    }
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  std::string slavePath() const { return ptsname(master); }
};

// Appends what the terminal shows within `milliseconds`; false when nothing came.
bool readShown(const Pty& pty, int milliseconds, std::string& shown) {
  pollfd fd{pty.master, POLLIN, 0};
  if (poll(&fd, 1, milliseconds) <= 0 || (fd.revents & POLLIN) == 0) return false;
  char buffer[4096];
  const ssize_t n = read(pty.master, buffer, sizeof buffer);
  if (n <= 0) return false;
  shown.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Reads what the terminal shows until the probe ends, for at most a minute; -1 when it
// does not end by then (and is killed).
int readTerminalUntilEnd(const Pty& pty, pid_t probe, std::string& shown) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    readShown(pty, 100, shown);
    int status = 0;
    if (waitpid(probe, &status, WNOHANG) == probe) {
      // What the probe wrote last may still wait in the terminal.
      while (readShown(pty, 0, shown)) {
      }
      return status;
    }
  }
  kill(probe, SIGKILL);
  waitStatus(probe);
  return -1;
}

// Its tools are background jobs to the terminal that started it: with `stty tostop`
// their first warning would stop them, and the run would never end.
TEST(Terminal, WithTostopAToolsWarningReachesItAndTheRunEnds) {
  const Pty pty;
  ASSERT_GE(pty.master, 0) << "no pseudo-terminal";
  const pid_t probe = startProbe("status", "echo a tool warning >&2; exit 4", {.terminal = pty.slavePath()});
  ASSERT_GT(probe, 0);
  std::string shown;
  const int status = readTerminalUntilEnd(pty, probe, shown);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << "status " << status;
  EXPECT_NE(shown.find("a tool warning"), std::string::npos) << shown;
}

TEST(StandardStreams, ClosedOnesAreOpenedOnDevNull) {
  const std::vector<std::vector<int>> cases = {{0, 1, 2}, {2}, {0}, {1, 2}, {}};
  for (const auto& closed : cases) {
    platform_test::TempFolder temp;
    const fs::path out = temp.path() / "streams";
    std::string name;
    for (int fd : closed) name += std::to_string(fd) + " ";
    SCOPED_TRACE("closed: " + name);
    const pid_t probe = startProbe("streams", out.string(), {.closed = closed});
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
