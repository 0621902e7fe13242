#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/platform/folder_item.h"
#include "app/platform/real.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using platform::CommandRunner;
using platform::FolderItem;
using platform::PosixCommandRunner;
using Mode = CommandRunner::Mode;

// Runs to the end in either mode; asynchronous runs are waited for the way the
// application does it, by asking stillRunning() (without poll).
void runToEnd(CommandRunner& runner, Mode mode, const std::string& commandLine) {
  runner.setMode(mode);
  runner.run(commandLine);
  if (mode == Mode::Asynchronous) {
    while (runner.stillRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits until the file exists; the guard only turns a hang into a failure.
bool waitForFile(const fs::path& path) {
  for (int i = 0; i < 20000; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

constexpr Mode kBothModes[] = {Mode::Synchronous, Mode::Asynchronous};

const char* modeName(Mode mode) { return mode == Mode::Synchronous ? "synchronous" : "asynchronous"; }

TEST(RunnerInBothModes, ExitCodes) {
  for (Mode mode : kBothModes) {
    SCOPED_TRACE(modeName(mode));
    struct Case {
      std::string commandLine;
      int exitCode;
    };
    const std::vector<Case> cases = {
        {"true", 0},
        {"exit 1", 1},
        {"false", 1},
        {"exit 255", 255},
        {"no-such-command-quillon-test", 127},
        {"./no-such-file-quillon-test", 127},
        {"kill -TERM $$", 128 + SIGTERM},  // a signal ends the shell itself
        {"kill -KILL $$", 128 + SIGKILL},
        {"sh -c 'kill -SEGV $$'", 128 + SIGSEGV},  // a command of the line, as the shell reports it
        {"true; exit 3", 3},
        {"exit 4 | true", 0},  // the status of the command line, as the shell has it
    };
    PosixCommandRunner runner;
    for (const Case& c : cases) {
      runToEnd(runner, mode, c.commandLine);
      EXPECT_EQ(runner.exitCode(), c.exitCode) << c.commandLine;
      EXPECT_FALSE(runner.stillRunning()) << c.commandLine;
    }
  }
}

// Bytes kept exactly; standard input is empty, so a command that reads it does not
// wait.
TEST(RunnerInBothModes, OutputIsWhatTheCommandWrote) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(printf 'a\000b\r\n\377\376\303\244\n')", "a\0b\r\n\xFF\xFE\xC3\xA4\n"s},
      {"echo one; echo two", "one\ntwo\n"},
      {"cat; echo done", "done\n"},
      {"true", ""},
  };
  PosixCommandRunner runner;
  for (Mode mode : kBothModes) {
    for (const auto& [commandLine, expected] : cases) {
      runToEnd(runner, mode, commandLine);
      EXPECT_EQ(runner.output(), expected) << modeName(mode) << ": " << commandLine;
    }
  }
}

// Points this process's standard error at a file for as long as it lives.
class StandardErrorToFile {
 public:
  explicit StandardErrorToFile(const fs::path& path) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  StandardErrorToFile(const StandardErrorToFile&) = delete;
  StandardErrorToFile& operator=(const StandardErrorToFile&) = delete;
  ~StandardErrorToFile() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
  }

 private:
  int saved_ = -1;
};

// A driver's warning on standard error never shifts the lines of the output, and is
// not lost either: it reaches the application's own standard error.
TEST(RunnerInBothModes, StandardErrorIsTheApplicationsOwn) {
  for (Mode mode : kBothModes) {
    SCOPED_TRACE(modeName(mode));
    platform_test::TempFolder temp;
    const fs::path errors = temp.path() / "stderr";
    PosixCommandRunner runner;
    {
      StandardErrorToFile redirect(errors);
      runToEnd(runner, mode, "echo out; echo 'libEGL warning: invalid EGL_PLATFORM given' >&2; echo out2");
    }
    EXPECT_EQ(runner.output(), "out\nout2\n");
    EXPECT_EQ(readFile(errors), "libEGL warning: invalid EGL_PLATFORM given\n");
  }
}

TEST(RunnerInBothModes, SixtyFourMebibytesWithoutDeadlock) {
  for (Mode mode : kBothModes) {
    SCOPED_TRACE(modeName(mode));
    constexpr std::size_t size = 64u << 20;
    PosixCommandRunner runner;
    runToEnd(runner, mode, "yes 0123456789abcde | head -c " + std::to_string(size));
    ASSERT_EQ(runner.output().size(), size);
    const std::string output = runner.output();
    for (std::size_t at : {std::size_t{0}, size / 2, size - 16}) {
      EXPECT_EQ(output.substr(at, 16), "0123456789abcde\n") << at;
    }
    EXPECT_EQ(runner.exitCode(), 0);
  }
}

TEST(RunnerInBothModes, SeveralRunsOnOneRunnerEachGiveTheirOwnOutput) {
  for (Mode mode : kBothModes) {
    SCOPED_TRACE(modeName(mode));
    PosixCommandRunner runner;
    runToEnd(runner, mode, "printf first; exit 2");
    EXPECT_EQ(runner.output(), "first");
    EXPECT_EQ(runner.exitCode(), 2);
    runToEnd(runner, mode, "printf second");
    EXPECT_EQ(runner.output(), "second");
    EXPECT_EQ(runner.exitCode(), 0);
    runToEnd(runner, mode, "true");
    EXPECT_EQ(runner.output(), "");
  }
}

// A command may leave something in the background that holds the output open, and
// that may even go on writing to it; the run has ended when the command line has.
TEST(RunnerInBothModes, EndsWithTheShellNotWithItsBackgroundChildren) {
  struct Case {
    std::string background;
    std::string rest;
    int exitCode;
    std::optional<std::string> output;  // none: whatever the child wrote meanwhile
  };
  const std::vector<Case> cases = {
      {"sleep 1000", "printf done", 0, "done"},
      {"while :; do echo x; done", "sleep 0.1; exit 3", 3, std::nullopt},
  };
  for (Mode mode : kBothModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(modeName(mode)) + ": " + c.background);
      platform_test::TempFolder temp;
      const fs::path pidFile = temp.path() / "pid";
      PosixCommandRunner runner;
      runToEnd(runner, mode,
               c.background + " & echo $! > " + FolderItem(pidFile).shellPath() + "; " + c.rest);
      EXPECT_EQ(runner.exitCode(), c.exitCode);
      if (c.output) {
        EXPECT_EQ(runner.output(), *c.output);
      }
      kill(std::stoi(readFile(pidFile)), SIGKILL);
    }
  }
}

TEST(RunnerInBothModes, ACommandLineWithANulByteIsRefused) {
  for (Mode mode : kBothModes) {
    SCOPED_TRACE(modeName(mode));
    platform_test::TempFolder temp;
    const fs::path marker = temp.path() / "ran";
    PosixCommandRunner runner;
    runner.setMode(mode);
    const std::string line = ": > " + FolderItem(marker).shellPath() + "\0; rm -rf /nothing"s;
    EXPECT_THROW(runner.run(line), std::system_error);
    EXPECT_FALSE(runner.stillRunning());
    EXPECT_FALSE(fs::exists(marker));  // not even the part before the NUL byte ran
  }
}

TEST(CommandRunner, SynchronousIsDefaultAndEndsInRun) {
  PosixCommandRunner runner;
  EXPECT_EQ(runner.exitCode(), -1);
  EXPECT_FALSE(runner.stillRunning());
  runner.run("printf hello");
  EXPECT_FALSE(runner.stillRunning());
  EXPECT_EQ(runner.output(), "hello");
  EXPECT_EQ(runner.exitCode(), 0);
}

TEST(CommandRunner, AsynchronousReturnsAtOnceAndPollCollectsSoFar) {
  platform_test::TempFolder temp;
  const fs::path fifo = temp.path() / "go";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  PosixCommandRunner runner;
  runner.setMode(Mode::Asynchronous);
  runner.run("printf early; read x < " + FolderItem(fifo).shellPath() + "; printf late; exit 5");
  EXPECT_TRUE(runner.stillRunning());
  EXPECT_EQ(runner.exitCode(), -1);
  for (int i = 0; i < 20000 && runner.output() != "early"; ++i) {
    runner.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(runner.output(), "early");
  EXPECT_TRUE(runner.stillRunning());

  std::ofstream(fifo) << "go\n";
  while (runner.stillRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(runner.output(), "earlylate");
  EXPECT_EQ(runner.exitCode(), 5);
}

TEST(CommandRunner, CommandThatEndsBeforeTheFirstQuestion) {
  platform_test::TempFolder temp;
  const fs::path marker = temp.path() / "ended";
  PosixCommandRunner runner;
  runner.setMode(Mode::Asynchronous);
  runner.run("printf 'all of it'; : > " + FolderItem(marker).shellPath() + "; exit 3");
  ASSERT_TRUE(waitForFile(marker));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // No poll ever: the first question finds it ended and the output complete.
  EXPECT_FALSE(runner.stillRunning());
  EXPECT_EQ(runner.output(), "all of it");
  EXPECT_EQ(runner.exitCode(), 3);
}

TEST(CommandRunner, ModesMixOnOneRunner) {
  PosixCommandRunner runner;
  runToEnd(runner, Mode::Asynchronous, "printf async");
  EXPECT_EQ(runner.output(), "async");
  runToEnd(runner, Mode::Synchronous, "printf sync");
  EXPECT_EQ(runner.output(), "sync");
}

// Processes that the command line started; present in /proc until reaped.
bool processAlive(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return false;
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || stat.substr(close + 2, 1) != "Z";
}

TEST(CommandRunner, DroppingARunningRunnerEndsTheWholeCommand) {
  platform_test::TempFolder temp;
  const fs::path pids = temp.path() / "pids";
  auto runner = std::make_unique<PosixCommandRunner>();
  runner->setMode(Mode::Asynchronous);
  runner->run("sleep 1000 & echo $$ $! > " + FolderItem(pids).shellPath() + "; wait");
  ASSERT_TRUE(waitForFile(pids));
  std::string text;
  while ((text = readFile(pids)).find('\n') == std::string::npos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const pid_t shell = std::stoi(text);
  const pid_t background = std::stoi(text.substr(text.find(' ')));
  EXPECT_TRUE(processAlive(shell));
  EXPECT_TRUE(processAlive(background));

  runner.reset();
  EXPECT_FALSE(processAlive(shell));  // killed and reaped
  for (int i = 0; i < 20000 && processAlive(background); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(processAlive(background));
}

TEST(CommandRunner, ANewRunEndsTheRunningOne) {
  PosixCommandRunner runner;
  runner.setMode(Mode::Asynchronous);
  runner.run("sleep 1000");
  EXPECT_TRUE(runner.stillRunning());
  runner.setMode(Mode::Synchronous);
  runner.run("printf next");
  EXPECT_EQ(runner.output(), "next");
  EXPECT_EQ(runner.exitCode(), 0);
}

TEST(CommandRunner, CommandInheritsNoOtherDescriptors) {
  const int fd = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(fd, 3);
  PosixCommandRunner runner;
  runner.run("if [ -e /proc/$$/fd/" + std::to_string(fd) + " ]; then echo leaked; else echo clean; fi");
  EXPECT_EQ(runner.output(), "clean\n");
  close(fd);
}

// With SIGPIPE ignored here and inherited, `yes | head` would never end its `yes` by
// the signal; a blocked signal would never reach the command at all.
TEST(CommandRunner, IgnoredAndBlockedSignalsAreNormalInTheCommand) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  sigset_t block;
  sigset_t previousMask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &block, &previousMask);
  for (Mode mode : kBothModes) {
    SCOPED_TRACE(modeName(mode));
    PosixCommandRunner runner;
    runToEnd(runner, mode, "sed -n 's/^SigBlk:\t//p; s/^SigIgn:\t//p' /proc/self/status");
    const std::string masks = runner.output();
    ASSERT_EQ(masks.size(), 34u) << masks;
    const unsigned long long blocked = std::stoull(masks.substr(0, 16), nullptr, 16);
    const unsigned long long ignored = std::stoull(masks.substr(17, 16), nullptr, 16);
    EXPECT_EQ(blocked & (1ull << (SIGUSR1 - 1)), 0u);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  sigaction(SIGPIPE, &previous, nullptr);
}

TEST(CommandRunner, FactoryMakesIndependentRunners) {
  platform::PosixCommandRunnerFactory factory;
  auto a = factory.create();
  auto b = factory.create();
  a->run("printf a");
  b->run("printf b");
  EXPECT_EQ(a->output(), "a");
  EXPECT_EQ(b->output(), "b");
}

}  // namespace
