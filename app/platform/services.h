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
class CommandRunner {
 public:
  enum class Mode { Synchronous, Asynchronous };
  virtual ~CommandRunner() = default;
  virtual void setMode(Mode mode) = 0;
  // Synchronous: returns when the command has ended. Asynchronous: returns at once.
  virtual void run(const std::string& commandLine) = 0;
  virtual bool stillRunning() = 0;
  // Collects what the running command has written so far.
  virtual void poll() = 0;
  // The bytes the last run wrote so far (all of them once it has ended).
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

// A modal message with one button.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void show(const std::string& text) = 0;
};

class ThreadSleep {
 public:
  virtual ~ThreadSleep() = default;
  virtual void sleepMilliseconds(std::int64_t ms) = 0;
  // The run-time's yield inside long loops; never processes events.
  virtual void yieldLoop() = 0;
};

// Stands in for the system version query ("sys1", "sys2", "sys3": major, minor, patch).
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
