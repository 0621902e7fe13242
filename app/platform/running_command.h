// One command line started through /bin/sh -c, from its start to the reaping of its
// shell. The shell runs in a process group of its own, led by a guard that ends the
// group should the application end first (tool_groups.h), and its standard output is
// a pipe that supervise() drains all the time, so the command never waits on it.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Closes the descriptor it holds.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  int release();
  void reset();

 private:
  int fd_ = -1;
};

class RunningCommand {
 public:
  // The exit code when the command wrote more than the output limit and was ended.
  static constexpr int kOutputLimitExitCode = 128 + SIGKILL;  // as if it ended the shell
  // The exit code when the shell's status could not be read (someone else reaped it).
  static constexpr int kStatusLostExitCode = 255;

  // Starts the command line (which must hold no NUL byte). Standard input is
  // /dev/null, standard error the application's own. Throws std::system_error when
  // no process starts.
  RunningCommand(const std::string& commandLine, std::size_t outputLimit);
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;
  // Not while supervise() runs. A command that was never supervised is ended here.
  ~RunningCommand();

  // Collects the output until the shell has ended (or stop() was called), then kills
  // what is left of the process group and reaps the shell. Call once, on any thread.
  // A command that writes more than the output limit is ended at once; the bytes up
  // to the limit are kept.
  void supervise();
  // Makes supervise() end the command now. Safe from any thread.
  void stop();

  // True once supervise() has published the exit code and the whole output.
  bool ended() const;
  // What has been collected so far.
  std::string output() const;
  // -1 until ended().
  int exitCode() const;

 private:
  // Collects the output until the shell has ended or stop() was called.
  void waitForEnd();
  // Reads at most `most` bytes into the output; the count read, 0 when the pipe holds
  // nothing now or has ended (then it is closed).
  std::size_t readSome(std::size_t most);
  // What the pipe holds at this moment, then the pipe is closed: a writer that has
  // left the process group gets SIGPIPE instead of feeding the runner for ever.
  void drainLeftover();
  // Starts the group's guard.
  void startGroup();
  // SIGKILL to the whole group, as long as its guard is not reaped, so that a reused
  // process id is never hit.
  void killGroup();
  // Kills the group, takes it off the list and reaps its guard.
  void endGroup();
  // Waits for the shell's end and takes its exit code.
  int reap();
  // Says so on standard error; the exit code for a shell whose status is lost.
  static int statusLost(int error);

  const std::size_t limit_;
  pid_t pid_ = -1;
  UniqueFd pidfd_;
  pid_t guard_ = -1;
  UniqueFd guardPidfd_;
  UniqueFd pipe_;
  UniqueFd stopEvent_;
  // Touched by the supervising thread only.
  std::size_t collected_ = 0;
  bool overflow_ = false;
  bool supervised_ = false;

  mutable std::mutex mutex_;
  std::vector<char> output_;
  int exitCode_ = -1;
  bool ended_ = false;
};

}  // namespace platform
