// The real implementations behind the interfaces of services.h. Application code
// takes them through platform::realServices(); tests and benchmarks name them here.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/platform/services.h"

namespace platform {

// posix_spawn of /bin/sh -c with stdout and stderr on one pipe.
class PosixCommandRunner final : public CommandRunner {
 public:
  PosixCommandRunner() = default;
  PosixCommandRunner(const PosixCommandRunner&) = delete;
  PosixCommandRunner& operator=(const PosixCommandRunner&) = delete;
  ~PosixCommandRunner() override;

  void setMode(Mode mode) override { mode_ = mode; }
  void run(const std::string& commandLine) override;
  bool stillRunning() override;
  void poll() override;
  std::string output() override { return output_; }
  int exitCode() override { return exitCode_; }

 private:
  void start(const std::string& commandLine);
  void waitForEnd();
  // Reads what the pipe holds now; false once the pipe has reached its end.
  bool drain();
  void finish(int status);
  void killRunning();

  Mode mode_ = Mode::Synchronous;
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::string output_;
  int exitCode_ = -1;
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
