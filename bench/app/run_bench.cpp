// The whole measurement run of the bundle, from the application's start to its
// published N-body value, next to what the run cannot do faster: the tools' own run
// times (devprobe, the three bandwidth runs, the N-body program, each run the way the
// application runs it: the same command line on the same command runner, synchronous)
// and the N-body step's fixed 29 s wait. What is left is the run's own cost. Also the
// window's first paint. The application's steps are read from its state log
// (QUILLON_STATE_LOG), whose records carry the time they were written.
// Run it on an X display with the devices wanted (the target: two PoCL devices).
// Usage: app_run_bench QUILLON_EXECUTABLE [ROUNDS]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/platform/folder_item.h"
#include "app/platform/real.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Steady = std::chrono::steady_clock;

constexpr double kFirstSleepMs = 29000;  // the N-body step's wait before its first question
constexpr double kPassMs = 400;          // and between the later ones

double msSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

double epochMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- the tools, as the application runs them

struct ToolTimes {
  double devprobe = 0, pcie = 0, deviceToDevice1 = 0, deviceToDevice2 = 0, nbody = 0;
  // What the run must spend on them: the N-body step waits 29 s however early the
  // program ends, and notices a later end at its next question.
  double reference() const {
    const double nbodyStep =
        nbody <= kFirstSleepMs ? kFirstSleepMs : kFirstSleepMs + kPassMs * std::ceil((nbody - kFirstSleepMs) / kPassMs);
    return devprobe + pcie + deviceToDevice1 + deviceToDevice2 + nbodyStep;
  }
};

// One synchronous run of `tail` in the Resources folder; its wall time in ms.
std::optional<double> timeTool(const platform::FolderItem& resources, const std::string& tail) {
  platform::PosixCommandRunner runner;
  runner.setMode(platform::CommandRunner::Mode::Synchronous);
  const auto start = Steady::now();
  runner.run("cd " + resources.shellPath() + tail);
  const double ms = msSince(start);
  if (runner.exitCode() != 0 || runner.output().empty()) {
    std::fprintf(stderr, "%s: exit code %d, %zu bytes of output\n", tail.c_str(), runner.exitCode(),
                 runner.output().size());
    return std::nullopt;
  }
  return ms;
}

std::optional<ToolTimes> timeTools(const platform::FolderItem& resources) {
  ToolTimes times;
  const std::pair<const char*, double*> runs[] = {
      {";./devprobe", &times.devprobe},
      {";./oclZeveradorTest", &times.pcie},
      {";./oclZeveradorTest --dtod --mode=shmoo", &times.deviceToDevice1},
      {";./oclZeveradorTest --dtod --mode=shmoo", &times.deviceToDevice2},
      {";./RIduz-Aruvu.app/Contents/MacOS/RIduz-Aruvu", &times.nbody},
  };
  for (const auto& [tail, into] : runs) {
    const auto ms = timeTool(resources, tail);
    if (!ms) return std::nullopt;
    *into = *ms;
  }
  return times;
}

// ---- the application, read back from its state log

// The redraws of the full path, in ms since the start: the toolkit's show before the
// open event, the run's first redraw, its show after the device line, four during the
// bandwidth runs, and the N-body value's.
struct RunTimes {
  std::vector<double> redraws;
  bool complete() const { return redraws.size() == 8; }
  double firstPaint() const { return redraws[0]; }
  double firstStep() const { return redraws[1]; }
  double published() const { return redraws[7]; }
  // What each tool took inside the run: the time between the redraws around it.
  double devprobe() const { return redraws[2] - redraws[1]; }
  double pcie() const { return redraws[3] - redraws[2]; }
  double deviceToDevice1() const { return redraws[5] - redraws[4]; }
  double deviceToDevice2() const { return redraws[6] - redraws[5]; }
  double nbodyStep() const { return redraws[7] - redraws[6]; }
};

bool runagainShown(const QJsonObject& record) {
  const QJsonArray controls = record["controls"].toArray();
  return std::any_of(controls.begin(), controls.end(), [](const QJsonValue& control) {
    return control.toObject()["name"] == "runagain" && control.toObject()["visible"] == true;
  });
}

pid_t startApplication(const std::string& executable, const fs::path& log) {
  std::vector<std::string> variables{"QUILLON_STATE_LOG=" + log.string()};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("QUILLON_STATE_LOG=", 0) != 0) variables.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = executable;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Follows the log until the value is published (at most five minutes); times from `t0`.
std::optional<RunTimes> followRun(const fs::path& log, double t0, pid_t pid) {
  RunTimes times;
  std::ifstream in;
  std::string pending;
  const auto deadline = Steady::now() + std::chrono::minutes(5);
  while (Steady::now() < deadline) {
    if (!in.is_open()) in.open(log);
    std::string line;
    while (in.is_open() && std::getline(in, line)) {
      if (in.eof()) {  // half a line: read it again with the rest
        pending += line;
        break;
      }
      const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(pending + line)).object();
      pending.clear();
      if (record["event"] != "redraw") continue;
      times.redraws.push_back(record["t"].toDouble() - t0);
      if (runagainShown(record)) {
        if (times.complete()) return times;
        std::fprintf(stderr, "a value after %zu redraws, not the full path's 8\n", times.redraws.size());
        return std::nullopt;
      }
    }
    in.clear();
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "the application ended before it published a value\n");
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::fprintf(stderr, "no value within five minutes\n");
  return std::nullopt;
}

std::optional<RunTimes> timeRun(const std::string& executable) {
  char pattern[] = "/tmp/bench-run-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  const fs::path log = dir / "state.jsonl";
  const double t0 = epochMs();
  const pid_t pid = startApplication(executable, log);
  std::optional<RunTimes> times;
  if (pid > 0) {
    times = followRun(log, t0, pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  } else {
    std::fprintf(stderr, "cannot start %s\n", executable.c_str());
  }
  fs::remove_all(dir);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_run_bench QUILLON_EXECUTABLE [ROUNDS]\n");
    return 2;
  }
  const std::string executable = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const platform::FolderItem resources = platform::FolderItem(executable).parent().parent().child("Resources");
  const char* devices = std::getenv("POCL_DEVICES");
  std::printf("The measurement run, start to published N-body value (POCL_DEVICES=%s), %d rounds\n",
              devices != nullptr ? devices : "", rounds);
  std::printf("load average before: %s\n", loadAverage().c_str());

  // Kernels compiled into the PoCL cache first, as on any start after the first.
  if (!timeTools(resources)) return 1;

  std::vector<double> walls, references, costs, paints, starts, publications;
  std::printf("\n(ms; in the run: since its start, and each tool between the redraws around it;"
              " alone: each tool's own wall time)\n");
  std::printf("%5s %6s %8s | %16s %16s %16s %16s %16s | %9s %7s %6s\n", "round", "paint", "value",
              "devprobe", "pcie", "dtod 1", "dtod 2", "n-body (step)", "reference", "own", "own %");
  std::printf("%5s %6s %8s | %16s %16s %16s %16s %16s |\n", "", "", "", "run / alone", "run / alone",
              "run / alone", "run / alone", "run / alone");
  for (int round = 1; round <= rounds; ++round) {
    const auto run = timeRun(executable);
    const auto tools = timeTools(resources);
    if (!run || !tools) return 1;
    const double reference = tools->reference();
    const double own = run->published() - reference;
    std::printf("%5d %6.1f %8.1f | %7.1f %8.1f %7.1f %8.1f %7.1f %8.1f %7.1f %8.1f %7.1f %8.1f | %9.1f %7.1f %5.2f%%\n",
                round, run->firstPaint(), run->published(), run->devprobe(), tools->devprobe, run->pcie(),
                tools->pcie, run->deviceToDevice1(), tools->deviceToDevice1, run->deviceToDevice2(),
                tools->deviceToDevice2, run->nbodyStep(), tools->nbody, reference, own,
                100 * own / run->published());
    walls.push_back(run->published());
    references.push_back(reference);
    costs.push_back(own);
    paints.push_back(run->firstPaint());
    starts.push_back(run->firstStep());
    publications.push_back(run->nbodyStep() - kFirstSleepMs);
  }
  std::printf("\n");
  const double wall = median(walls), cost = median(costs), paint = median(paints);
  std::printf("median run wall time    %9.1f ms\n", wall);
  std::printf("median reference        %9.1f ms  (tools + the fixed 29 s wait)\n", median(references));
  std::printf("median run's own cost   %9.1f ms  = %.2f %% of the wall time (goal: under 1 %%) %s\n", cost,
              100 * cost / wall, 100 * cost / wall < 1 ? "met" : "MISSED");
  std::printf("median first paint      %9.1f ms  (goal: within 500 ms) %s\n", paint, paint <= 500 ? "met" : "MISSED");
  std::printf("of the own cost, surely: %.1f ms from the start to the run's first step, %.1f ms of the N-body\n"
              "step beyond its wait (medians); the rest is within the tools' own spread from run to run\n",
              median(starts), median(publications));
  std::printf("load average after: %s\n", loadAverage().c_str());
  return 0;
}
