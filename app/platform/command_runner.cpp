#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "app/platform/real.h"

extern char** environ;

namespace platform {

namespace {

[[noreturn]] void throwErrno(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The synchronous wait asks whether the shell has ended after every read, and at
// least this often on a silent pipe. Only matters when something the command left
// in the background still holds the pipe open (and may go on writing to it); the
// usual end is noticed through the pipe at once.
constexpr int kQuietPipeCheckMs = 20;

// Owns the spawn attributes for the length of one posix_spawn call.
class SpawnSetup {
 public:
  explicit SpawnSetup(int pipeWrite) {
    if (int e = posix_spawn_file_actions_init(&actions_)) throwErrno(e, "posix_spawn_file_actions_init");
    if (int e = posix_spawnattr_init(&attr_)) {
      posix_spawn_file_actions_destroy(&actions_);
      throwErrno(e, "posix_spawnattr_init");
    }
    // Standard error stays the application's: driver warnings reach a terminal and
    // never shift the lines of a tool's output.
    int e = posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (!e) e = posix_spawn_file_actions_adddup2(&actions_, pipeWrite, 1);
    // Whatever else this process has open (Qt's sockets, files without O_CLOEXEC)
    // stays out of the command.
    if (!e) e = posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Signals the application ignores or blocks (SIGPIPE, say) are back to normal in
    // the command; its own process group lets the runner end all of it at once.
    if (!e) e = posix_spawnattr_setsigmask(&attr_, &none);
    if (!e) e = posix_spawnattr_setsigdefault(&attr_, &all);
    if (!e) e = posix_spawnattr_setpgroup(&attr_, 0);
    if (!e) {
      e = posix_spawnattr_setflags(
          &attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    if (e) {
      destroy();
      throwErrno(e, "posix_spawn set-up");
    }
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() { destroy(); }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attr() const { return &attr_; }

 private:
  void destroy() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

pid_t waitFor(pid_t pid, int& status, int options) {
  for (;;) {
    const pid_t r = waitpid(pid, &status, options);
    if (r >= 0 || errno != EINTR) return r;
  }
}

}  // namespace

PosixCommandRunner::~PosixCommandRunner() { killRunning(); }

void PosixCommandRunner::run(const std::string& commandLine) {
  // The shell would run only the part before it.
  if (commandLine.find('\0') != std::string::npos) {
    throw std::system_error(EINVAL, std::generic_category(), "a command line holds a NUL byte");
  }
  killRunning();
  output_.clear();
  exitCode_ = -1;
  start(commandLine);
  if (mode_ == Mode::Synchronous) waitForEnd();
}

void PosixCommandRunner::start(const std::string& commandLine) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throwErrno(errno, "pipe2");
  pid_t pid = -1;
  int error = 0;
  try {
    SpawnSetup setup(fds[1]);
    char shell[] = "/bin/sh";
    char name[] = "sh";
    char dashC[] = "-c";
    std::string line = commandLine;
    char* argv[] = {name, dashC, line.data(), nullptr};
    error = posix_spawn(&pid, shell, setup.actions(), setup.attr(), argv, environ);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  close(fds[1]);
  if (error != 0) {
    close(fds[0]);
    throwErrno(error, "posix_spawn /bin/sh");
  }
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  pipe_ = fds[0];
}

bool PosixCommandRunner::drain() {
  if (pipe_ < 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(pipe_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      close(pipe_);
      pipe_ = -1;
      return false;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return true;
    } else if (errno != EINTR) {
      close(pipe_);
      pipe_ = -1;
      return false;
    }
  }
}

void PosixCommandRunner::waitForEnd() {
  int status = 0;
  while (pipe_ >= 0) {
    pollfd p{pipe_, POLLIN, 0};
    if (::poll(&p, 1, kQuietPipeCheckMs) > 0) drain();
    if (waitFor(pid_, status, WNOHANG) == pid_) {
      finish(status);
      return;
    }
  }
  // The pipe has ended: the shell and everything it started have let go of it.
  waitFor(pid_, status, 0);
  finish(status);
}

bool PosixCommandRunner::stillRunning() {
  if (pid_ < 0) return false;
  drain();
  int status = 0;
  if (waitFor(pid_, status, WNOHANG) != pid_) return true;
  finish(status);
  return false;
}

void PosixCommandRunner::poll() { drain(); }

void PosixCommandRunner::finish(int status) {
  // Whatever the command wrote before it ended is in the pipe now.
  drain();
  if (pipe_ >= 0) {
    close(pipe_);
    pipe_ = -1;
  }
  pid_ = -1;
  exitCode_ = exitCodeOf(status);
}

void PosixCommandRunner::killRunning() {
  if (pid_ < 0) return;
  // The shell is not reaped yet, so its id still names its process group.
  killpg(pid_, SIGKILL);
  int status = 0;
  waitFor(pid_, status, 0);
  if (pipe_ >= 0) {
    close(pipe_);
    pipe_ = -1;
  }
  pid_ = -1;
  exitCode_ = exitCodeOf(status);
}

std::unique_ptr<CommandRunner> PosixCommandRunnerFactory::create() {
  return std::make_unique<PosixCommandRunner>();
}

}  // namespace platform
