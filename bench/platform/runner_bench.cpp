// The command runner's own cost for `true`, next to the least a start of the same
// command line costs: posix_spawn of /bin/sh -c true and waitpid.
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/platform/real.h"

extern char** environ;

namespace {

void PlainSpawnAndWait(benchmark::State& state) {
  char shell[] = "/bin/sh";
  char name[] = "sh";
  char dashC[] = "-c";
  char command[] = "true";
  char* argv[] = {name, dashC, command, nullptr};
  for (auto _ : state) {
    pid_t pid = -1;
    if (posix_spawn(&pid, shell, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("posix_spawn failed");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(PlainSpawnAndWait)->Unit(benchmark::kMicrosecond)->UseRealTime();

void RunnerSynchronousTrue(benchmark::State& state) {
  platform::PosixCommandRunner runner;
  runner.setMode(platform::CommandRunner::Mode::Synchronous);
  for (auto _ : state) {
    runner.run("true");
    benchmark::DoNotOptimize(runner.exitCode());
  }
}
BENCHMARK(RunnerSynchronousTrue)->Unit(benchmark::kMicrosecond)->UseRealTime();

// As the application uses it: a new runner for each run.
void NewRunnerSynchronousTrue(benchmark::State& state) {
  platform::PosixCommandRunnerFactory factory;
  for (auto _ : state) {
    auto runner = factory.create();
    runner->setMode(platform::CommandRunner::Mode::Synchronous);
    runner->run("true");
    benchmark::DoNotOptimize(runner->exitCode());
  }
}
BENCHMARK(NewRunnerSynchronousTrue)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The asynchronous mode adds the runner's supervising thread; asked as often as it
// takes to notice the end.
void RunnerAsynchronousTrue(benchmark::State& state) {
  platform::PosixCommandRunner runner;
  runner.setMode(platform::CommandRunner::Mode::Asynchronous);
  for (auto _ : state) {
    runner.run("true");
    while (runner.stillRunning()) std::this_thread::sleep_for(std::chrono::microseconds(20));
    benchmark::DoNotOptimize(runner.exitCode());
  }
}
BENCHMARK(RunnerAsynchronousTrue)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
