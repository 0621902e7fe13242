// Test doubles for the platform services: they record what the code under test asks
// and answer from a script, touching neither processes, clocks nor screens.
//
// Typical use:
//   platform::doubles::DoubleServices fake;
//   fake.files.setExecutable(platform::FolderItem("/b/Quillon.app/Contents/MacOS/Quillon"));
//   fake.runners.script({.output = "rate = 812.5\n", .exitCode = 0, .runningQuestions = 3});
//   codeUnderTest(fake.services());
//   EXPECT_EQ(fake.runners.runs()[0].commandLine, "cd '/b/...';./tool");
//   EXPECT_EQ(fake.log, (platform::doubles::CallLog{"run async cd ...", "sleep 29000", ...}));
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/services.h"

namespace platform::doubles {

// One ordered record of the calls that reach any double it is attached to, for tests
// that check the order across services. Entries:
//   "create runner"          a runner was created (the factory)
//   "setMode sync" / "setMode async"
//   "run sync <line>" / "run async <line>"
//   "stillRunning true" / "stillRunning false"
//   "poll"
//   "output" / "exitCode"
//   "drop runner"            a runner was destroyed
//   "sleep <ms>" / "yield"
//   "message <text>"
//   "osVersion <selector>"
//   "popover"
//   "executableFile"
using CallLog = std::vector<std::string>;

// What one run answers.
struct ScriptedRun {
  std::string output;
  int exitCode = 0;
  // Asynchronous runs: how many stillRunning() questions answer true before the run
  // ends (0: it has ended by the first question). Synchronous runs end in run().
  int runningQuestions = 0;
};

struct RunRecord {
  std::string commandLine;
  CommandRunner::Mode mode = CommandRunner::Mode::Synchronous;
  std::size_t runner = 0;  // which runner, counted from 0 in the order of creation
};

class ScriptedCommandRunnerFactory;

// A runner that answers from its factory's script. While an asynchronous run is
// running, output() is "" and exitCode() is -1 (as before any run); once it has ended
// they give the scripted output and exit code. poll() only counts. Without a run,
// stillRunning() is false.
class ScriptedCommandRunner final : public CommandRunner {
 public:
  struct Shared;
  ScriptedCommandRunner(std::shared_ptr<Shared> shared, std::size_t index);
  ~ScriptedCommandRunner() override;

  void setMode(Mode mode) override;
  void run(const std::string& commandLine) override;
  bool stillRunning() override;
  void poll() override;
  std::string output() override;
  int exitCode() override;

 private:
  void end();

  std::shared_ptr<Shared> shared_;
  std::size_t index_;
  Mode mode_ = Mode::Synchronous;
  bool running_ = false;
  int questionsLeft_ = 0;
  ScriptedRun current_;
  std::string output_;
  int exitCode_ = -1;
};

// Hands out ScriptedCommandRunners. The script is one queue for all of them: the n-th
// run on any runner answers the n-th scripted run; a run past the script answers
// `fallback` (empty output, exit code 0). Runners may outlive the factory.
class ScriptedCommandRunnerFactory final : public CommandRunnerFactory {
 public:
  ScriptedCommandRunnerFactory();
  ScriptedCommandRunnerFactory(const ScriptedCommandRunnerFactory&) = delete;
  ScriptedCommandRunnerFactory& operator=(const ScriptedCommandRunnerFactory&) = delete;
  ~ScriptedCommandRunnerFactory() override;
  std::unique_ptr<CommandRunner> create() override;

  void script(ScriptedRun run);
  void setFallback(ScriptedRun run);
  void attachLog(CallLog* log);

  // Every run in order, with its command line and mode.
  const std::vector<RunRecord>& runs() const;
  std::size_t runnersCreated() const;
  // Runners created and not yet destroyed.
  std::size_t runnersAlive() const;
  std::size_t stillRunningQuestions() const;
  std::size_t polls() const;
  // Scripted runs that no run has taken yet.
  std::size_t unusedScript() const;

 private:
  std::shared_ptr<ScriptedCommandRunner::Shared> shared_;
};

// Answers executableFile() with the item set; without one it throws
// toolkit::NilObjectException, as an absent executable would.
class FixedFileLocations final : public FileLocations {
 public:
  FixedFileLocations() = default;
  explicit FixedFileLocations(FolderItem executable) : executable_(std::move(executable)) {}
  void setExecutable(std::optional<FolderItem> executable) { executable_ = std::move(executable); }
  void attachLog(CallLog* log) { log_ = log; }
  FolderItem executableFile() override;

 private:
  std::optional<FolderItem> executable_;
  CallLog* log_ = nullptr;
};

// Records the texts in order and returns at once, as if the user had pressed OK.
class RecordingMessageBox final : public MessageBox {
 public:
  void attachLog(CallLog* log) { log_ = log; }
  void show(const std::string& text) override;
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
  CallLog* log_ = nullptr;
};

// Records sleeps and yields; never sleeps.
class RecordingThreadSleep final : public ThreadSleep {
 public:
  void attachLog(CallLog* log) { log_ = log; }
  void sleepMilliseconds(std::int64_t ms) override;
  void yieldLoop() override;
  const std::vector<std::int64_t>& sleeps() const { return sleeps_; }
  std::int64_t totalMilliseconds() const;
  std::size_t yields() const { return yields_; }

 private:
  std::vector<std::int64_t> sleeps_;
  std::size_t yields_ = 0;
  CallLog* log_ = nullptr;
};

// Answers the selectors that were set; any other selector fails and leaves the value.
class FakeOsVersionQuery final : public OsVersionQuery {
 public:
  FakeOsVersionQuery() = default;
  FakeOsVersionQuery(std::int64_t major, std::int64_t minor, std::int64_t patch);
  void set(const std::string& selector, std::int64_t value) { values_[selector] = value; }
  void clear() { values_.clear(); }
  void attachLog(CallLog* log) { log_ = log; }
  bool query(std::string_view selector, std::int64_t& value) override;

 private:
  std::map<std::string, std::int64_t, std::less<>> values_;
  CallLog* log_ = nullptr;
};

class FixedPopoverQuery final : public PopoverQuery {
 public:
  explicit FixedPopoverQuery(bool answer = true) : answer_(answer) {}
  void setAnswer(bool answer) { answer_ = answer; }
  void attachLog(CallLog* log) { log_ = log; }
  bool available() override;

 private:
  bool answer_;
  CallLog* log_ = nullptr;
};

// All doubles in one place, writing to one shared `log`. The OS version answers
// 10.15.7 and the popover query true until a test says otherwise.
struct DoubleServices {
  DoubleServices();
  DoubleServices(const DoubleServices&) = delete;
  DoubleServices& operator=(const DoubleServices&) = delete;
  Services services();

  CallLog log;
  ScriptedCommandRunnerFactory runners;
  FixedFileLocations files;
  RecordingMessageBox messages;
  RecordingThreadSleep sleep;
  FakeOsVersionQuery osVersion{10, 15, 7};
  FixedPopoverQuery popover{true};
};

}  // namespace platform::doubles
