// devprobe's wall time next to clinfo's on the same machine, and devprobe's peak
// resident memory. Usage: bench_devprobe DEVPROBE [CLINFO] [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double ms = 0;
  long max_rss_kib = 0;
  bool ok = false;
};

// Sample holds one run's wall time in milliseconds, the child's peak resident set from wait4's
// rusage (in KiB, as ru_maxrss reports it on Linux) and whether the child exited with status 0.
Sample run_once(const std::string& program) {
  std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Sample sample;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // The timing covers the spawn as well as the run, and the program gets only its own path as
  // argv[0]. Its output goes to /dev/null. If the spawn fails, the Sample keeps ok false and ms 0.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also returns the child's rusage.
    if (::wait4(pid, &status, 0, &usage) == pid) {
      sample.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                            start)
                      .count();
      sample.max_rss_kib = usage.ru_maxrss;
      sample.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return sample;
}

// With an even count the two middle values are averaged: {3, 1, 4, 2} sorts to 1 2 3 4 and gives
// 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DEVPROBE [CLINFO] [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string devprobe = argv[1];
  const std::string clinfo = argc > 2 ? argv[2] : "";
  // A non-numeric or zero RUNS becomes 1 through atoi's 0 and the max; the default is 21.
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;

  std::vector<std::string> programs{devprobe};
  if (!clinfo.empty()) programs.push_back(clinfo);
  std::vector<std::vector<double>> times(programs.size());
  std::vector<long> peak(programs.size(), 0);
  // The warm-up results are dropped, so a failure here goes unnoticed.
  for (const auto& p : programs) run_once(p);  // warm the caches
  // Interleaved, so that drift of the machine touches both alike.
  for (int r = 0; r < runs; ++r) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      const Sample s = run_once(programs[i]);
      // One failed run ends the benchmark with status 1, before anything is reported.
      if (!s.ok) {
        std::fprintf(stderr, "%s failed\n", programs[i].c_str());
        return 1;
      }
      times[i].push_back(s.ms);
      peak[i] = std::max(peak[i], s.max_rss_kib);
    }
  }
  std::printf("runs each: %d\n", runs);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::printf("%-9s median %8.2f ms   min %8.2f ms   peak RSS %7.1f MiB\n",
                i == 0 ? "devprobe" : "clinfo", median(times[i]),
                *std::min_element(times[i].begin(), times[i].end()), peak[i] / 1024.0);
  }
  if (programs.size() > 1) {
    // Below 1 means devprobe is faster: 8 ms against 10 ms gives 0.80.
    const double ratio = median(times[0]) / median(times[1]);
    std::printf("devprobe / clinfo wall time (medians): %.2f (%s)\n", ratio,
                ratio <= 1.0 ? "devprobe no slower" : "devprobe slower");
  }
  return 0;
}
