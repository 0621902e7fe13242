/*
 * Implements the platform doubles. The runner factory and every runner it creates share one Shared
 * block through shared_ptr, so the script queue, run records, counters and log pointer outlive
 * whichever of them goes first. A runner takes the next scripted run in run() and publishes that
 * run's output and exit code when the run ends: at once when synchronous, otherwise on the
 * stillRunning() question that follows its scripted true answers. The other doubles answer fixed
 * values and append each call to the log, which DoubleServices shares among all of them.
 */
#include "app/platform/doubles/doubles.h"

#include <deque>
#include <numeric>

#include "toolkit/failure.h"

namespace platform::doubles {

namespace {

// Doubles without an attached log record nothing.
void note(CallLog* log, std::string entry) {
  if (log) log->push_back(std::move(entry));
}

const char* modeName(CommandRunner::Mode mode) {
  return mode == CommandRunner::Mode::Synchronous ? "sync" : "async";
}

}  // namespace

struct ScriptedCommandRunner::Shared {
  std::deque<ScriptedRun> script;
  ScriptedRun fallback;
  std::vector<RunRecord> runs;
  std::size_t created = 0;
  std::size_t alive = 0;
  std::size_t questions = 0;
  std::size_t polls = 0;
  CallLog* log = nullptr;

  // Scripted runs are taken front first; once the queue is empty, every run gets a copy of the
  // fallback.
  ScriptedRun next() {
    if (script.empty()) return fallback;
    ScriptedRun run = std::move(script.front());
    script.pop_front();
    return run;
  }
};

ScriptedCommandRunner::ScriptedCommandRunner(std::shared_ptr<Shared> shared, std::size_t index)
    : shared_(std::move(shared)), index_(index) {
  ++shared_->alive;
}

ScriptedCommandRunner::~ScriptedCommandRunner() {
  --shared_->alive;
  note(shared_->log, "drop runner");
}

void ScriptedCommandRunner::setMode(Mode mode) {
  mode_ = mode;
  note(shared_->log, std::string("setMode ") + modeName(mode));
}

// Recorded before the script is taken, so a run past the script still shows up in runs(); output
// and exit code read as "" and -1 until the run ends.
void ScriptedCommandRunner::run(const std::string& commandLine) {
  shared_->runs.push_back(RunRecord{commandLine, mode_, index_});
  note(shared_->log, std::string("run ") + modeName(mode_) + " " + commandLine);
  current_ = shared_->next();
  output_.clear();
  exitCode_ = -1;
  running_ = true;
  questionsLeft_ = current_.runningQuestions;
  if (mode_ == Mode::Synchronous) end();
}

// Counted even without a run. With runningQuestions 3 the answers are true, true, true, then
// false, the fourth question ending the run.
bool ScriptedCommandRunner::stillRunning() {
  ++shared_->questions;
  if (running_ && questionsLeft_ > 0) {
    --questionsLeft_;
  } else if (running_) {
    end();
  }
  note(shared_->log, running_ ? "stillRunning true" : "stillRunning false");
  return running_;
}

void ScriptedCommandRunner::poll() {
  ++shared_->polls;
  note(shared_->log, "poll");
}

std::string ScriptedCommandRunner::output() {
  note(shared_->log, "output");
  return output_;
}

int ScriptedCommandRunner::exitCode() {
  note(shared_->log, "exitCode");
  return exitCode_;
}

void ScriptedCommandRunner::end() {
  running_ = false;
  output_ = current_.output;
  exitCode_ = current_.exitCode;
}

ScriptedCommandRunnerFactory::ScriptedCommandRunnerFactory()
    : shared_(std::make_shared<ScriptedCommandRunner::Shared>()) {}

// A runner that outlives its factory must not write to a log that may be gone.
ScriptedCommandRunnerFactory::~ScriptedCommandRunnerFactory() { shared_->log = nullptr; }

// The index is the count before this creation, so the first runner gets 0.
std::unique_ptr<CommandRunner> ScriptedCommandRunnerFactory::create() {
  note(shared_->log, "create runner");
  return std::make_unique<ScriptedCommandRunner>(shared_, shared_->created++);
}

void ScriptedCommandRunnerFactory::script(ScriptedRun run) { shared_->script.push_back(std::move(run)); }
void ScriptedCommandRunnerFactory::setFallback(ScriptedRun run) { shared_->fallback = std::move(run); }
void ScriptedCommandRunnerFactory::attachLog(CallLog* log) { shared_->log = log; }
const std::vector<RunRecord>& ScriptedCommandRunnerFactory::runs() const { return shared_->runs; }
std::size_t ScriptedCommandRunnerFactory::runnersCreated() const { return shared_->created; }
std::size_t ScriptedCommandRunnerFactory::runnersAlive() const { return shared_->alive; }
std::size_t ScriptedCommandRunnerFactory::stillRunningQuestions() const { return shared_->questions; }
std::size_t ScriptedCommandRunnerFactory::polls() const { return shared_->polls; }
std::size_t ScriptedCommandRunnerFactory::unusedScript() const { return shared_->script.size(); }

// Logged before the check, so a test sees the call even when it throws.
FolderItem FixedFileLocations::executableFile() {
  note(log_, "executableFile");
  if (!executable_) throw toolkit::NilObjectException("no executable file");
  return *executable_;
}

void RecordingMessageBox::show(const std::string& text) {
  texts_.push_back(text);
  note(log_, "message " + text);
}

void RecordingThreadSleep::sleepMilliseconds(std::int64_t ms) {
  sleeps_.push_back(ms);
  note(log_, "sleep " + std::to_string(ms));
}

void RecordingThreadSleep::yieldLoop() {
  ++yields_;
  note(log_, "yield");
}

std::int64_t RecordingThreadSleep::totalMilliseconds() const {
  return std::accumulate(sleeps_.begin(), sleeps_.end(), std::int64_t{0});
}

FakeOsVersionQuery::FakeOsVersionQuery(std::int64_t major, std::int64_t minor, std::int64_t patch) {
  set("sys1", major);
  set("sys2", minor);
  set("sys3", patch);
}

// The transparent comparator lets a string_view look up the map without building a string; an
// unknown selector returns false and leaves `value` as it was.
bool FakeOsVersionQuery::query(std::string_view selector, std::int64_t& value) {
  note(log_, "osVersion " + std::string(selector));
  const auto found = values_.find(selector);
  if (found == values_.end()) return false;
  value = found->second;
  return true;
}

bool FixedPopoverQuery::available() {
  note(log_, "popover");
  return answer_;
}

// The log member is declared first, so it exists before any double points at it and is destroyed
// after all of them.
DoubleServices::DoubleServices() {
  runners.attachLog(&log);
  files.attachLog(&log);
  messages.attachLog(&log);
  sleep.attachLog(&log);
  osVersion.attachLog(&log);
  popover.attachLog(&log);
}

Services DoubleServices::services() {
  return Services{&runners, &files, &messages, &sleep, &osVersion, &popover};
}

}  // namespace platform::doubles
