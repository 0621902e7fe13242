#include <fcntl.h>
#include <signal.h>
#include <pthread.h>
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
#include "tests/platform/processes.h"
#include "tests/platform/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using platform::CommandRunner;
using platform::FolderItem;
using platform::PosixCommandRunner;
using Mode = CommandRunner::Mode;
using platform_test::processAlive;
using platform_test::readFile;
using platform_test::readPidFile;
using platform_test::waitUntilGone;

// Runs to the end in either mode; asynchronous runs are waited for the way the
// application does it, by asking stillRunning() (without poll).
void runToEnd(CommandRunner& runner, Mode mode, const std::string& commandLine) {
  runner.setMode(mode);
  runner.run(commandLine);
  if (mode == Mode::Asynchronous) {
    while (runner.stillRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Waits until the file exists; the guard only turns a hang into a failure.
bool waitForFile(const fs::path& path) {
  for (int i = 0; i < 20000; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The process whose id a command wrote into `pidFile` ends; one that stays is killed
// all the same, so that a failing test leaves nothing behind.
void expectProcessEnds(const fs::path& pidFile, const char* why) {
  const pid_t pid = readPidFile(pidFile);
  ASSERT_GT(pid, 0) << "no process id in " << pidFile;
  EXPECT_TRUE(waitUntilGone(pid)) << why;
  kill(pid, SIGKILL);
}

std::string repeated(const std::string& pattern, std::size_t size) {
  std::string text;
  text.reserve(size + pattern.size());
  while (text.size() < size) text += pattern;
  text.resize(size);
  return text;
}

// The most memory this process has held, in bytes.
std::size_t peakMemory() {
  const std::string status = readFile("/proc/self/status");
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::stoul(status.substr(at + 6)) * 1024;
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

// The tool writes all of it and notes that it has, while the application asks the
// runner nothing: a tool is never held up by output that nobody has collected yet.
TEST(RunnerInBothModes, AWriterIsNeverBlockedWhileNobodyAsks) {
  const std::string pattern = "0123456789abcde\n";
  for (std::size_t size : {std::size_t{1} << 20, PosixCommandRunner::kOutputLimit}) {
    for (Mode mode : kBothModes) {
      SCOPED_TRACE(std::string(modeName(mode)) + ", " + std::to_string(size) + " bytes");
      platform_test::TempFolder temp;
      const fs::path done = temp.path() / "done";
      const std::string doneTemp = FolderItem(temp.path() / "done.part").shellPath();
      PosixCommandRunner runner;
      runner.setMode(mode);
      // The writer times itself, for the record: ms from its first byte to its last.
      runner.run("t0=$(date +%s%N); yes 0123456789abcde | head -c " + std::to_string(size) +
                 "; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )) > " + doneTemp + "; mv " +
                 doneTemp + " " + FolderItem(done).shellPath());
      ASSERT_TRUE(waitForFile(done)) << "the writer never finished";
      RecordProperty(std::string("writer_ms_") + modeName(mode) + "_" + std::to_string(size),
                     readFile(done));
      while (runner.stillRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(runner.exitCode(), 0);
      const std::string output = runner.output();
      ASSERT_EQ(output.size(), size);
      EXPECT_TRUE(output == repeated(pattern, size)) << "output out of order";
    }
  }
}

// A command that never stops writing is ended once it has written more than the
// limit: what came up to the limit is kept, and the exit code says failure. Each
// call returns: a call that read on for ever would run into the test's time limit.
TEST(RunnerInBothModes, OutputPastTheLimitEndsTheCommand) {
  constexpr std::size_t limit = PosixCommandRunner::kOutputLimit;
  struct Case {
    std::string commandLine;
    std::string pattern;
  };
  const std::vector<Case> cases = {
      {"cat /dev/zero", "\0"s},
      {"yes", "y\n"},
      {"yes 0123456789abcde | head -c " + std::to_string(limit + 1), "0123456789abcde\n"},
      {"cat /dev/zero & wait", "\0"s},  // the writer in the background
  };
  for (Mode mode : kBothModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(modeName(mode)) + ": " + c.commandLine);
      PosixCommandRunner runner;
      runner.setMode(mode);
      runner.run(c.commandLine);
      while (runner.stillRunning()) {
        runner.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(runner.exitCode(), 128 + SIGKILL);
      const std::string output = runner.output();
      ASSERT_EQ(output.size(), limit);
      EXPECT_TRUE(output == repeated(c.pattern, limit));
    }
  }
  // Never more than a few times the limit, however much the commands offered.
  EXPECT_LT(peakMemory(), 16 * limit);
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

// A background process that waits until the shell has ended (until it is a zombie or
// gone) and only then runs `command`.
std::string onceTheShellHasEnded(const std::string& shellPid, const std::string& command) {
  return "while read -r s 2>/dev/null < /proc/" + shellPid +
         "/stat; do case \"$s\" in *') Z '*) break;; esac; done; exec " + command;
}

// A command may leave something in the background that holds the output open, and
// that may even go on writing to it, or start to only after the shell has ended. The
// run ends with the shell, and takes what the shell left running with it.
TEST(RunnerInBothModes, EndsWithTheShellAndEndsWhatItLeftRunning) {
  struct Case {
    std::string background;
    std::string rest;
    int exitCode;
    std::optional<std::string> output;  // none: whatever the child wrote meanwhile
  };
  const std::vector<Case> cases = {
      {"sleep 1000", "printf done", 0, "done"},
      {"(sleep 1000)", "printf done", 0, "done"},  // a subshell with a child of its own
      {"while :; do echo x; done", "sleep 0.1; exit 3", 3, std::nullopt},
      {"(" + onceTheShellHasEnded("$$", "cat /dev/zero") + ")", "exit 5", 5, std::nullopt},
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
      expectProcessEnds(pidFile, "left running by the shell");
    }
  }
}

// A process that has left the group is out of the runner's reach. If it floods the
// output after the shell has ended, the run still ends with the shell, and the writer
// meets a closed pipe.
TEST(RunnerInBothModes, AWriterThatLeftTheGroupCannotHoldTheRunOpen) {
  for (Mode mode : kBothModes) {
    SCOPED_TRACE(modeName(mode));
    platform_test::TempFolder temp;
    const fs::path pidFile = temp.path() / "pid";
    const fs::path script = temp.path() / "escape.sh";
    std::ofstream(script) << "echo $$ > " << FolderItem(pidFile).shellPath() << "\n"
                          << onceTheShellHasEnded("$1", "cat /dev/zero") << "\n";
    PosixCommandRunner runner;
    runToEnd(runner, mode,
             "setsid sh " + FolderItem(script).shellPath() + " $$ & while [ ! -s " +
                 FolderItem(pidFile).shellPath() + " ]; do sleep 0.01; done; exit 5");
    EXPECT_EQ(runner.exitCode(), 5);
    EXPECT_LE(runner.output().size(), PosixCommandRunner::kOutputLimit);
    expectProcessEnds(pidFile, "SIGPIPE should have ended it");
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

// With SIGCHLD ignored the system reaps the shell itself, so the runner can never
// read its status: the run ends anyway, with a failure.
TEST(RunnerInBothModes, AShellReapedElsewhereEndsTheRunWithAFailure) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &previous);
  for (Mode mode : kBothModes) {
    SCOPED_TRACE(modeName(mode));
    PosixCommandRunner runner;
    runToEnd(runner, mode, "printf kept; exit 0");
    EXPECT_EQ(runner.exitCode(), 255);
    EXPECT_EQ(runner.output(), "kept");
  }
  sigaction(SIGCHLD, &previous, nullptr);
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

TEST(CommandRunner, DroppingARunningRunnerEndsTheWholeCommand) {
  platform_test::TempFolder temp;
  const std::string pids = FolderItem(temp.path() / "pids").shellPath();
  const std::string grandchild = FolderItem(temp.path() / "grandchild").shellPath();
  auto runner = std::make_unique<PosixCommandRunner>();
  runner->setMode(Mode::Asynchronous);
  runner->run("(sleep 1000 & echo $! > " + grandchild + "; wait) & sleep 1000 & echo $$ $! > " + pids +
              "; wait");
  const pid_t shell = readPidFile(temp.path() / "pids");
  const pid_t grandchildPid = readPidFile(temp.path() / "grandchild");
  ASSERT_GT(shell, 0);
  ASSERT_GT(grandchildPid, 0);
  const pid_t background = std::stoi(readFile(temp.path() / "pids").substr(std::to_string(shell).size()));
  EXPECT_TRUE(processAlive(shell));
  EXPECT_TRUE(processAlive(background));
  EXPECT_TRUE(processAlive(grandchildPid));

  runner.reset();
  EXPECT_FALSE(processAlive(shell));  // killed and reaped
  EXPECT_TRUE(waitUntilGone(background));
  EXPECT_TRUE(waitUntilGone(grandchildPid));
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
