// The command runner's own cost for `true` in synchronous mode, next to the least a
// start of the same command line costs: posix_spawn of /bin/sh -c true and waitpid.
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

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

}  // namespace

BENCHMARK_MAIN();
