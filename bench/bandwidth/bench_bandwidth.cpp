// oclZeveradorTest next to reference figures measured in the same run on the same
// device: clpeak-style transfers (blocking and non-blocking write/read, mapped
// transfers; the best of several of each) and memcpy with one thread and with all
// cores, all of the tool's transfer size. Also the wall time of the application's
// three runs. Usage: bench_bandwidth_runner OCLZEVERADORTEST [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/text.h"
#include "device.h"
#include "host_memory.h"
#include "tests/support/spawn_capture.h"
#include "timing.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTries = 5;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// --- the tool, as the application runs it ---

struct ToolRun {
  double seconds = 0;
  bool ok = false;
  std::vector<std::string> lines;
};

ToolRun runTool(const fs::path& tool, const std::string& arguments) {
  char pattern[] = "/tmp/bench-bandwidth-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  const auto start = Clock::now();
  const Captured run = run_captured(
      {"/bin/sh", "-c",
       "cd '" + tool.parent_path().string() + "';./" + tool.filename().string() + arguments},
      environ, dir);
  ToolRun result;
  result.seconds = secondsSince(start);
  fs::remove_all(dir);
  result.ok = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
  if (!result.ok)
    std::fprintf(stderr, "oclZeveradorTest%s failed: %s", arguments.c_str(), run.err.c_str());
  result.lines = text::split(run.out, text::charFromCode(10));
  return result;
}

// What the application reads: the last `count` characters of line `index`.
double cut(const ToolRun& run, std::size_t index, std::int64_t count) {
  return index < run.lines.size() ? text::numberFromText(text::rightPart(run.lines[index], count))
                                  : 0;
}

// --- the references, in this process ---

template <typename Once>
double bestSeconds(Once&& once) {
  once();  // warm-up
  return bandwidth::fastestTime({kTries, kTries, 0}, once).seconds;
}

struct Figure {
  const char* name;
  double megabytesPerSecond;
};

Figure figure(const char* name, std::uint64_t bytes, double seconds) {
  return {name, static_cast<double>(bytes) / seconds / 1e6};
}

Figure best(const std::vector<Figure>& figures) {
  return *std::max_element(figures.begin(), figures.end(), [](const Figure& a, const Figure& b) {
    return a.megabytesPerSecond < b.megabytesPerSecond;
  });
}

struct References {
  std::vector<Figure> toDevice, toHost;
  Figure memcpyOne{"", 0}, memcpyAll{"", 0};
};

// The three clpeak-style ways of moving `bytes` between `host` and the buffer.
std::vector<Figure> transfers(const cl::CommandQueue& queue, const cl::Buffer& buffer, void* host,
                              std::uint64_t bytes, bool toDevice) {
  const auto enqueue = [&](cl_bool blocking) {
    if (toDevice) {
      queue.enqueueWriteBuffer(buffer, blocking, 0, bytes, host);
    } else {
      queue.enqueueReadBuffer(buffer, blocking, 0, bytes, host);
    }
  };
  const auto mapped = [&] {
    void* map =
        queue.enqueueMapBuffer(buffer, CL_TRUE, toDevice ? CL_MAP_WRITE : CL_MAP_READ, 0, bytes);
    std::memcpy(toDevice ? map : host, toDevice ? host : map, bytes);
    queue.enqueueUnmapMemObject(buffer, map);
    queue.finish();
  };
  return {
      figure(toDevice ? "write, blocking" : "read, blocking", bytes,
             bestSeconds([&] { enqueue(CL_TRUE); })),
      figure(toDevice ? "write, non-blocking" : "read, non-blocking", bytes, bestSeconds([&] {
               enqueue(CL_FALSE);
               queue.finish();
             })),
      figure(toDevice ? "mapped, memcpy in" : "mapped, memcpy out", bytes, bestSeconds(mapped))};
}

References measureReferences(const cl::Device& device, std::uint64_t bytes) {
  bandwidth::HostMemory host(bytes), other(bytes);
  bandwidth::fillRandom(host.data(), bytes, 1);
  std::memset(other.data(), 0, bytes);
  const cl::Context context(device);
  const cl::Buffer buffer(context, CL_MEM_READ_WRITE, bytes);
  const cl::CommandQueue queue(context, device);
  References r;
  r.toDevice = transfers(queue, buffer, host.data(), bytes, true);
  r.toHost = transfers(queue, buffer, other.data(), bytes, false);
  auto* from = static_cast<const char*>(host.data());
  auto* to = static_cast<char*>(other.data());
  r.memcpyOne =
      figure("memcpy, 1 thread", bytes, bestSeconds([&] { std::memcpy(to, from, bytes); }));
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  r.memcpyAll = figure(
      "memcpy, all cores", bytes, bestSeconds([&] {
        std::vector<std::thread> workers;
        const std::uint64_t part = bytes / threads;
        for (unsigned i = 0; i < threads; ++i) {
          const std::uint64_t begin = i * part, end = i + 1 == threads ? bytes : begin + part;
          workers.emplace_back([=] { std::memcpy(to + begin, from + begin, end - begin); });
        }
        for (std::thread& worker : workers) worker.join();
      }));
  return r;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double printRatio(const char* what, double tool, const Figure& reference, const char* goal) {
  std::printf("  %-16s tool %9.1f MB/s   %-20s %9.1f MB/s   ratio %.2f   (%s)\n", what, tool,
              reference.name, reference.megabytesPerSecond, tool / reference.megabytesPerSecond,
              goal);
  return tool / reference.megabytesPerSecond;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OCLZEVERADORTEST [ROUNDS]\n", argv[0]);
    return 2;
  }
  const fs::path tool = argv[1];
  const int rounds = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 20) : 5;
  try {
    const cl::Device device = bandwidth::pickDevice();
    const bandwidth::TransferPlan plan = bandwidth::planFor(device);
    std::printf(
        "device: %s\ntransfer size: %llu bytes (cache %llu bytes), %u cores\n",
        bandwidth::namesOf(device).device.c_str(), static_cast<unsigned long long>(plan.largest),
        static_cast<unsigned long long>(plan.cacheBytes), std::thread::hardware_concurrency());
    double worstTotal = 0, worstRun = 0;
    std::vector<double> ratios[4];
    for (int round = 1; round <= rounds; ++round) {
      std::printf("\nround %d of %d, load average %s\n", round, rounds, loadAverage().c_str());
      const ToolRun pcie = runTool(tool, "");
      const ToolRun first = runTool(tool, " --dtod --mode=shmoo");
      const ToolRun second = runTool(tool, " --dtod --mode=shmoo");
      if (!pcie.ok || !first.ok || !second.ok) return 1;
      const double total = pcie.seconds + first.seconds + second.seconds;
      const double longest = std::max({pcie.seconds, first.seconds, second.seconds});
      worstTotal = std::max(worstTotal, total);
      worstRun = std::max(worstRun, longest);
      std::printf(
          "  the application's runs: %.2f s + %.2f s + %.2f s = %.2f s   (goal: < 10 s, each < 5 "
          "s)\n",
          pcie.seconds, first.seconds, second.seconds, total);

      const References r = measureReferences(device, plan.largest);
      ratios[0].push_back(
          printRatio("host to device", cut(pcie, 12, 7), best(r.toDevice), "goal 0.90 to 1.00"));
      ratios[1].push_back(
          printRatio("device to host", cut(pcie, 16, 7), best(r.toHost), "goal 0.90 to 1.00"));
      const double larger = std::max(cut(first, 91, 8), cut(second, 91, 8));
      const double smaller = std::min(cut(first, 91, 8), cut(second, 91, 8));
      ratios[2].push_back(printRatio("dev to dev, max", larger, r.memcpyAll, "goal >= 0.80"));
      ratios[3].push_back(printRatio("dev to dev, min", smaller, r.memcpyAll, "goal >= 0.80"));
      printRatio("dev to dev, max", larger, r.memcpyOne, "for scale");
      for (const auto* list : {&r.toDevice, &r.toHost})
        for (const Figure& f : *list)
          std::printf("    %-20s %9.1f MB/s\n", f.name, f.megabytesPerSecond);
    }
    std::printf(
        "\nmedian ratios over %d rounds: host to device %.2f, device to host %.2f, "
        "device to device %.2f (larger run) %.2f (smaller run)\n",
        rounds, median(ratios[0]), median(ratios[1]), median(ratios[2]), median(ratios[3]));
    std::printf("\nslowest round: %.2f s for the three runs, longest run %.2f s\n", worstTotal,
                worstRun);
    return 0;
  } catch (const cl::Error& error) {
    std::fprintf(stderr, "%s failed with error %d\n", error.what(), error.err());
    return 1;
  }
}
