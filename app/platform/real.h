// The real implementations behind the interfaces of services.h. Application code
// takes them through platform::realServices(); tests and benchmarks name them here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "app/platform/services.h"

namespace platform {

class RunningCommand;

// posix_spawn of /bin/sh -c with standard output on a pipe. In asynchronous mode a
// thread of the runner's own drains the pipe and watches the shell (see
// RunningCommand); a synchronous run does the same on the calling thread.
class PosixCommandRunner final : public CommandRunner {
 public:
  // A command that writes more is ended; far above what any tool prints.
  static constexpr std::size_t kOutputLimit = std::size_t{64} << 20;

  PosixCommandRunner();
  PosixCommandRunner(const PosixCommandRunner&) = delete;
  PosixCommandRunner& operator=(const PosixCommandRunner&) = delete;
  ~PosixCommandRunner() override;

  void setMode(Mode mode) override { mode_ = mode; }
  void run(const std::string& commandLine) override;
  bool stillRunning() override;
  void poll() override;
  std::string output() override;
  int exitCode() override;

 private:
  // Ends an asynchronous command that still runs, and joins its supervisor.
  void endRunning();

  Mode mode_ = Mode::Synchronous;
  std::unique_ptr<RunningCommand> command_;
  std::thread supervisor_;
};

class PosixCommandRunnerFactory final : public CommandRunnerFactory {
 public:
  std::unique_ptr<CommandRunner> create() override;
};

class ProcFileLocations final : public FileLocations {
 public:
  // The real path of /proc/self/exe; throws toolkit::NilObjectException when the
  // executable cannot be found (deleted while running).
  FolderItem executableFile() override;
};

// The toolkit's message box, the one that also reports uncaught failures.
class QtMessageBox final : public MessageBox {
 public:
  void show(const std::string& text) override;
};

class StdThreadSleep final : public ThreadSleep {
 public:
  void sleepMilliseconds(std::int64_t ms) override;
  void yieldLoop() override;
};

class UnameOsVersionQuery final : public OsVersionQuery {
 public:
  // Asks uname for the running kernel's release.
  UnameOsVersionQuery();
  // Uses the given release text instead.
  explicit UnameOsVersionQuery(std::string release) : release_(std::move(release)) {}
  bool query(std::string_view selector, std::int64_t& value) override;

 private:
  std::string release_;
};

class QtPopoverQuery final : public PopoverQuery {
 public:
  // Qt offers popups (Qt::Popup windows) on every platform.
  bool available() override { return true; }
};

}  // namespace platform
