#include "app/platform/running_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "app/platform/shell_spawn.h"
#include "app/platform/tool_groups.h"

namespace platform {

namespace {

[[noreturn]] void throwErrno(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

int exitCodeOf(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return info.si_status;
  return 128 + info.si_status;  // CLD_KILLED, CLD_DUMPED
}

// waitid() by pidfd (Linux 5.4), which glibc 2.36 has no name for yet. Unlike a wait
// by process id it can never take another child that got the same id.
constexpr auto kByPidfd = static_cast<idtype_t>(3);

// glibc 2.36 declares pidfd_open() without C linkage, so C++ cannot link it.
int openPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

int waitidRetrying(int pidfd, siginfo_t& info, int options) {
  for (;;) {
    const int r = waitid(kByPidfd, static_cast<id_t>(pidfd), &info, options);
    if (r == 0 || errno != EINTR) return r;
  }
}

void waitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

RunningCommand::RunningCommand(const std::string& commandLine, std::size_t outputLimit)
    : limit_(outputLimit) {
  stopEvent_ = UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (stopEvent_.get() < 0) throwErrno(errno, "eventfd");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throwErrno(errno, "pipe2");
  pipe_ = UniqueFd(fds[0]);
  UniqueFd writeEnd(fds[1]);
  // Only the reading end: the command writes to a normal, blocking pipe.
  if (fcntl(pipe_.get(), F_SETFL, O_NONBLOCK) != 0) throwErrno(errno, "fcntl");

  startGroup();
  try {
    // Standard error stays the application's: driver warnings reach a terminal and
    // never shift the lines of a tool's output.
    pid_ = spawnShell(commandLine, ShellStreams{-1, writeEnd.get(), false}, guard_);
  } catch (...) {
    endGroup();
    throw;
  }
  // Listed once the shell is in: a signal's ending meanwhile ends the application, and
  // with it the group, by its guard.
  listToolGroup(guard_);
  // The shell is this process's unreaped child, so the id is still its own, unless
  // the system reaps children itself (SIGCHLD ignored) and the shell has ended
  // already: then its status is lost, which supervise() reports.
  pidfd_ = UniqueFd(openPidfd(pid_));
  if (pidfd_.get() < 0 && errno != ESRCH) {
    const int error = errno;
    endGroup();
    waitForChild(pid_);
    throwErrno(error, "pidfd_open");
  }
}

void RunningCommand::startGroup() {
  guard_ = spawnGroupGuard();
  guardPidfd_ = UniqueFd(openPidfd(guard_));
  if (guardPidfd_.get() < 0) {
    const int error = errno;
    // It waits for the application's end, so its id is still this process's child's.
    kill(guard_, SIGKILL);
    waitForChild(guard_);
    throwErrno(error, "pidfd_open");
  }
}

void RunningCommand::endGroup() {
  killGroup();
  unlistToolGroup(guard_);
  siginfo_t info{};
  // Fails only when the system has reaped it already (SIGCHLD ignored).
  waitidRetrying(guardPidfd_.get(), info, WEXITED);
  guardPidfd_.reset();
}

RunningCommand::~RunningCommand() {
  if (!supervised_) {
    stop();
    supervise();
  }
}

void RunningCommand::stop() {
  const std::uint64_t one = 1;
  // Fails only when the counter is full, and then it is set already.
  [[maybe_unused]] const ssize_t written = write(stopEvent_.get(), &one, sizeof one);
}

void RunningCommand::supervise() {
  supervised_ = true;
  int code;
  if (pidfd_.get() >= 0) {
    waitForEnd();
    // The shell has ended (or is being ended): whatever it left running goes with it.
    endGroup();
    code = reap();
  } else {
    endGroup();
    code = statusLost(ECHILD);
  }
  drainLeftover();
  if (overflow_) {
    std::fprintf(stderr, "Quillon: a command wrote more than %zu bytes and was ended\n", limit_);
    code = kOutputLimitExitCode;
  }
  std::lock_guard lock(mutex_);
  exitCode_ = code;
  ended_ = true;
}

void RunningCommand::waitForEnd() {
  for (;;) {
    const bool reading = pipe_.get() >= 0 && !overflow_;
    pollfd fds[3] = {{pidfd_.get(), POLLIN, 0}, {stopEvent_.get(), POLLIN, 0}, {pipe_.get(), POLLIN, 0}};
    if (::poll(fds, reading ? 3 : 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;  // nothing to wait with: end the command rather than hang
    }
    if (fds[0].revents != 0 || fds[1].revents != 0) return;
    if (reading && fds[2].revents != 0) readSome(SIZE_MAX);
  }
}

std::size_t RunningCommand::readSome(std::size_t most) {
  char buffer[65536];
  // One byte past the limit tells a command that wrote exactly the limit from one
  // that wrote more.
  const std::size_t room = limit_ + 1 - collected_;
  const std::size_t wanted = std::min({most, room, sizeof buffer});
  ssize_t n;
  do {
    n = read(pipe_.get(), buffer, wanted);
  } while (n < 0 && errno == EINTR);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
    pipe_.reset();
    return 0;
  }
  if (n < 0) return 0;
  std::size_t count = static_cast<std::size_t>(n);
  collected_ += count;
  if (collected_ > limit_) {
    count -= collected_ - limit_;
    collected_ = limit_;
    overflow_ = true;
    killGroup();
  }
  std::lock_guard lock(mutex_);
  // Grown by doubling, but never past the limit (a vector's reserve is exact).
  if (output_.size() + count > output_.capacity()) {
    output_.reserve(std::min(limit_, std::max(output_.capacity() * 2, output_.size() + count)));
  }
  output_.insert(output_.end(), buffer, buffer + count);
  return static_cast<std::size_t>(n);
}

void RunningCommand::drainLeftover() {
  int pending = 0;
  if (pipe_.get() >= 0 && ioctl(pipe_.get(), FIONREAD, &pending) == 0) {
    auto left = static_cast<std::size_t>(std::max(pending, 0));
    while (left > 0 && !overflow_ && pipe_.get() >= 0) {
      const std::size_t n = readSome(left);
      if (n == 0) break;
      left -= std::min(n, left);
    }
  }
  pipe_.reset();
}

void RunningCommand::killGroup() {
  siginfo_t info{};
  // Succeeds while the guard, the group's leader, is not reaped: until endGroup().
  if (guardPidfd_.get() >= 0 && waitidRetrying(guardPidfd_.get(), info, WEXITED | WNOHANG | WNOWAIT) == 0) {
    killpg(guard_, SIGKILL);
  }
}

int RunningCommand::reap() {
  siginfo_t info{};
  if (waitidRetrying(pidfd_.get(), info, WEXITED) == 0) return exitCodeOf(info);
  return statusLost(errno);
}

int RunningCommand::statusLost(int error) {
  const std::string reason = std::generic_category().message(error);
  std::fprintf(stderr, "Quillon: the end of a command could not be read: %s\n", reason.c_str());
  return kStatusLostExitCode;
}

bool RunningCommand::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

std::string RunningCommand::output() const {
  std::lock_guard lock(mutex_);
  return std::string(output_.begin(), output_.end());
}

int RunningCommand::exitCode() const {
  std::lock_guard lock(mutex_);
  return exitCode_;
}

}  // namespace platform
