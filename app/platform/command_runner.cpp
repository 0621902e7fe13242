#include <cerrno>
#include <system_error>

#include "app/platform/real.h"
#include "app/platform/running_command.h"

namespace platform {

PosixCommandRunner::PosixCommandRunner() = default;

PosixCommandRunner::~PosixCommandRunner() { endRunning(); }

void PosixCommandRunner::run(const std::string& commandLine) {
  // The shell would run only the part before it.
  if (commandLine.find('\0') != std::string::npos) {
    throw std::system_error(EINVAL, std::generic_category(), "a command line holds a NUL byte");
  }
  endRunning();
  command_.reset();
  command_ = std::make_unique<RunningCommand>(commandLine, kOutputLimit);
  if (mode_ == Mode::Synchronous) {
    command_->supervise();
    return;
  }
  try {
    supervisor_ = std::thread(&RunningCommand::supervise, command_.get());
  } catch (...) {
    command_.reset();  // never supervised: ended and reaped here
    throw;
  }
}

bool PosixCommandRunner::stillRunning() {
  if (!command_) return false;
  if (!command_->ended()) return true;
  // The supervisor has done its work and is leaving: a join that returns at once.
  if (supervisor_.joinable()) supervisor_.join();
  return false;
}

// The supervisor collects all the time; nothing is left for a poll to do.
void PosixCommandRunner::poll() {}

std::string PosixCommandRunner::output() { return command_ ? command_->output() : std::string(); }

int PosixCommandRunner::exitCode() { return command_ ? command_->exitCode() : -1; }

void PosixCommandRunner::endRunning() {
  if (!supervisor_.joinable()) return;
  command_->stop();
  supervisor_.join();
}

std::unique_ptr<CommandRunner> PosixCommandRunnerFactory::create() {
  return std::make_unique<PosixCommandRunner>();
}

}  // namespace platform
