#include "app/platform/process_setup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "app/platform/tool_groups.h"

namespace platform {

namespace {

int gSignalWrite = -1;

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what is safe in a signal handler: one byte into the pipe.
void onSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe holds a byte already.
  [[maybe_unused]] const ssize_t n = write(gSignalWrite, &byte, 1);
  errno = saved;
}

void endOnFirstByte(int readEnd) {
  char byte = 0;
  ssize_t n;
  do {
    n = read(readEnd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  endToolGroupsAndExit(0);
}

}  // namespace

bool openStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor, and those below it are open by now: it is `fd`.
    if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return false;
  }
  return true;
}

void endOnTerminationSignals() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
  if (fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "fcntl");
  gSignalWrite = fds[1];
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : kEndingSignals) sigaddset(&ending, signal);
  if (int e = pthread_sigmask(SIG_UNBLOCK, &ending, nullptr)) {
    throw std::system_error(e, std::generic_category(), "pthread_sigmask");
  }
  // A thread of its own does the ending, whatever the main thread is blocked in.
  std::thread(endOnFirstByte, fds[0]).detach();
  for (int signal : kEndingSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(signal, &action, nullptr) != 0) throw std::system_error(errno, std::generic_category(), "sigaction");
  }
}

void keepChildrensEnds() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGCHLD, &action, nullptr) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigaction");
  }
}

}  // namespace platform
