// The machine as the application sees it: every facility that reaches outside the
// process goes through one of these interfaces, so that tests can put doubles in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/platform/folder_item.h"

namespace platform {

// Runs one command line through /bin/sh -c.
// - The output is the command's standard output, the bytes as written (NUL, CR,
//   invalid UTF-8 kept). Its standard error is the application's own standard error
//   (a terminal shows it), so warnings never mix into the output. Standard input is
//   /dev/null.
// - The output is collected all the time, in both modes, so a command never waits
//   on it. A command that writes more than 64 MiB is ended (its whole process group,
//   SIGKILL); the first 64 MiB are kept and the exit code is 137.
// - One runner serves several runs one after another; each run starts with an empty
//   output. No time limit.
// - exitCode(): the status of the command line, or 128 + the signal number when a
//   signal ended the shell; 255 when the shell's status could not be read (someone
//   else reaped it); -1 until the run has ended.
// - The command runs in a process group of its own, whose guard ends it should the
//   application end first, however it ends (tool_groups.h). When the shell ends,
//   whatever it left running in that group is killed (SIGKILL); the run has ended then, whatever
//   such leftovers still hold or write. Dropping the runner, or starting a new run,
//   while a command still runs kills the whole group and reaps the shell. A process
//   that leaves the group (setsid, setpgid) is out of reach; if it goes on writing to
//   the output it gets SIGPIPE once the run has ended.
// - A run that cannot be started at all (no process), or a command line that holds a
//   NUL byte, throws std::system_error.
class CommandRunner {
 public:
  enum class Mode { Synchronous, Asynchronous };
  virtual ~CommandRunner() = default;
  virtual void setMode(Mode mode) = 0;
  // Synchronous: returns when the command has ended. Asynchronous: returns at once.
  virtual void run(const std::string& commandLine) = 0;
  // True until the command line has ended. Never blocks.
  virtual bool stillRunning() = 0;
  // Collects what the running command has written so far, without blocking.
  virtual void poll() = 0;
  // The bytes the last run wrote that have been collected (all of them once run()
  // has returned in synchronous mode, or stillRunning() has answered false).
  virtual std::string output() = 0;
  virtual int exitCode() = 0;
};

class CommandRunnerFactory {
 public:
  virtual ~CommandRunnerFactory() = default;
  virtual std::unique_ptr<CommandRunner> create() = 0;
};

class FileLocations {
 public:
  virtual ~FileLocations() = default;
  // The running executable's own file.
  virtual FolderItem executableFile() = 0;
};

// A modal message with one button. The real one needs a QApplication and the GUI
// thread; it shows the text as plain text.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void show(const std::string& text) = 0;
};

class ThreadSleep {
 public:
  virtual ~ThreadSleep() = default;
  // Zero or less returns at once.
  virtual void sleepMilliseconds(std::int64_t ms) = 0;
  // The run-time's yield inside long loops; never processes events.
  virtual void yieldLoop() = 0;
};

// Stands in for the system version query ("sys1", "sys2", "sys3": major, minor, patch).
// On Linux: the leading numbers of the kernel release, "6.1.0-18-amd64" gives 6, 1, 0.
class OsVersionQuery {
 public:
  virtual ~OsVersionQuery() = default;
  // True and `value` set on success; false and `value` untouched otherwise.
  virtual bool query(std::string_view selector, std::int64_t& value) = 0;
};

class PopoverQuery {
 public:
  virtual ~PopoverQuery() = default;
  virtual bool available() = 0;
};

// The set the application object hands to its handlers. Not owning.
struct Services {
  CommandRunnerFactory* runners = nullptr;
  FileLocations* files = nullptr;
  MessageBox* messages = nullptr;
  ThreadSleep* sleep = nullptr;
  OsVersionQuery* osVersion = nullptr;
  PopoverQuery* popover = nullptr;
};

// The real implementations, alive for the whole process.
Services realServices();

}  // namespace platform
