#include "app/platform/shell_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <system_error>

extern char** environ;

namespace platform {

namespace {

[[noreturn]] void throwErrno(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Owns the spawn attributes for the length of one posix_spawn call.
class SpawnSetup {
 public:
  SpawnSetup(const ShellStreams& streams, pid_t group) {
    if (int e = posix_spawn_file_actions_init(&actions_)) throwErrno(e, "posix_spawn_file_actions_init");
    if (int e = posix_spawnattr_init(&attr_)) {
      posix_spawn_file_actions_destroy(&actions_);
      throwErrno(e, "posix_spawnattr_init");
    }
    int e = streams.input >= 0 ? posix_spawn_file_actions_adddup2(&actions_, streams.input, 0)
                               : posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    if (!e) {
      e = streams.output >= 0 ? posix_spawn_file_actions_adddup2(&actions_, streams.output, 1)
                              : posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    }
    if (!e && streams.quietErrors) e = posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
    // Whatever else this process has open (Qt's sockets, files without O_CLOEXEC)
    // stays out of the shell.
    if (!e) e = posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Signals the application ignores, blocks or catches (SIGPIPE, SIGTERM) are back to
    // normal in the shell.
    if (!e) e = posix_spawnattr_setsigmask(&attr_, &none);
    if (!e) e = posix_spawnattr_setsigdefault(&attr_, &all);
    if (!e) e = posix_spawnattr_setpgroup(&attr_, group);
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

}  // namespace

pid_t spawnShell(const std::string& script, const ShellStreams& streams, pid_t group) {
  SpawnSetup setup(streams, group);
  char shell[] = "/bin/sh";
  char name[] = "sh";
  char dashC[] = "-c";
  // In a group of its own the shell is a background job to a terminal, and with
  // `stty tostop` the terminal stops a background job that writes to it (SIGTTOU): a
  // tool's first warning would stop it, and the run would wait for ever. Ignored, the
  // write goes through; the setting passes on to the tool. Standard input is never the
  // terminal, so reading it cannot stop the tool either.
  std::string line = "trap '' TTOU\n" + script;
  char* argv[] = {name, dashC, line.data(), nullptr};
  pid_t pid = -1;
  if (int e = posix_spawn(&pid, shell, setup.actions(), setup.attr(), argv, environ)) {
    throwErrno(e, "posix_spawn /bin/sh");
  }
  return pid;
}

}  // namespace platform
