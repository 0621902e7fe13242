// oclZeveradorTest next to reference figures measured in the same run on the same
// device, with none of the tool's code: clpeak-style transfers from pinned host memory
// timed by event profiling, blocking transfers and mapped memcpy from plain memory
// timed by the wall clock (the best of several of each), and memcpy with one thread and
// with all cores, all of the tool's transfer size. Also the wall time of the application's
// three runs. Usage: bench_bandwidth_runner OCLZEVERADORTEST [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#define CL_HPP_ENABLE_EXCEPTIONS
#define CL_HPP_TARGET_OPENCL_VERSION 120
#define CL_HPP_MINIMUM_OPENCL_VERSION 120
#include <CL/opencl.hpp>

#include "app/platform/text.h"
#include "tests/support/spawn_capture.h"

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

// --- the references: their own device choice, memory, transfers and clocks, none of
// the tool's code, so that a fault in the tool's measurement cannot move them with it ---

// The first GPU of any platform, else the first device: the tool's rule, written anew.
cl::Device firstDevice() {
  std::vector<cl::Platform> platforms;
  cl::Platform::get(&platforms);
  for (const cl_device_type type : {cl_device_type{CL_DEVICE_TYPE_GPU}, cl_device_type{CL_DEVICE_TYPE_ALL}})
    for (const cl::Platform& platform : platforms) {
      std::vector<cl::Device> devices;
      platform.getDevices(type, &devices);
      if (!devices.empty()) return devices.front();
    }
  throw std::runtime_error("no OpenCL device");
}

// Bytes that no page shares with another and that nothing compresses.
void fillPattern(void* data, std::uint64_t bytes) {
  auto* out = static_cast<unsigned char*>(data);
  std::uint64_t state = 88172645463325252ull;  // xorshift64
  for (std::uint64_t i = 0; i < bytes; i += sizeof state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(out + i, &state, std::min<std::uint64_t>(sizeof state, bytes - i));
  }
}

// The shortest of kTries runs after a warm-up: by the wall clock around `once`, or by the
// device's own clock when `once` returns the finished command's event.
template <typename Once>
double shortestWall(Once&& once) {
  once();
  double shortest = 1e300;
  for (int i = 0; i < kTries; ++i) {
    const auto start = Clock::now();
    once();
    shortest = std::min(shortest, secondsSince(start));
  }
  return shortest;
}

template <typename Once>
double shortestProfiled(Once&& once) {
  once();
  double shortest = 1e300;
  for (int i = 0; i < kTries; ++i) {
    const cl::Event done = once();
    const cl_ulong begin = done.getProfilingInfo<CL_PROFILING_COMMAND_START>();
    const cl_ulong end = done.getProfilingInfo<CL_PROFILING_COMMAND_END>();
    shortest = std::min(shortest, static_cast<double>(end - begin) * 1e-9);
  }
  return shortest;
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

// clpeak's way: host memory that the driver allocates and pins (a mapped
// CL_MEM_ALLOC_HOST_PTR buffer), each transfer timed by its event's profiling.
void pinnedTransfers(const cl::Context& context, const cl::CommandQueue& queue,
                     const cl::Buffer& buffer, std::uint64_t bytes, References& r) {
  const cl::Buffer pinned(context, CL_MEM_READ_WRITE | CL_MEM_ALLOC_HOST_PTR, bytes);
  void* host = queue.enqueueMapBuffer(pinned, CL_TRUE, CL_MAP_READ | CL_MAP_WRITE, 0, bytes);
  fillPattern(host, bytes);
  const auto transfer = [&](bool toDevice) {
    cl::Event done;
    if (toDevice)
      queue.enqueueWriteBuffer(buffer, CL_FALSE, 0, bytes, host, nullptr, &done);
    else
      queue.enqueueReadBuffer(buffer, CL_FALSE, 0, bytes, host, nullptr, &done);
    done.wait();
    return done;
  };
  r.toDevice.push_back(
      figure("pinned, profiled", bytes, shortestProfiled([&] { return transfer(true); })));
  r.toHost.push_back(
      figure("pinned, profiled", bytes, shortestProfiled([&] { return transfer(false); })));
  queue.enqueueUnmapMemObject(pinned, host);
  queue.finish();
}

// Plain host memory: a blocking write and read, and the buffer mapped and copied with
// memcpy, each timed by the wall clock.
void plainTransfers(const cl::CommandQueue& queue, const cl::Buffer& buffer, std::uint64_t bytes,
                    References& r) {
  std::vector<unsigned char> host(bytes);
  fillPattern(host.data(), bytes);
  const auto mapped = [&](bool toDevice) {
    void* map = queue.enqueueMapBuffer(buffer, CL_TRUE, toDevice ? CL_MAP_WRITE : CL_MAP_READ,
                                       0, bytes);
    std::memcpy(toDevice ? map : host.data(), toDevice ? host.data() : map, bytes);
    queue.enqueueUnmapMemObject(buffer, map);
    queue.finish();
  };
  r.toDevice.push_back(figure("plain, blocking", bytes, shortestWall([&] {
                                queue.enqueueWriteBuffer(buffer, CL_TRUE, 0, bytes, host.data());
                              })));
  r.toHost.push_back(figure("plain, blocking", bytes, shortestWall([&] {
                              queue.enqueueReadBuffer(buffer, CL_TRUE, 0, bytes, host.data());
                            })));
  r.toDevice.push_back(figure("mapped, memcpy in", bytes, shortestWall([&] { mapped(true); })));
  r.toHost.push_back(figure("mapped, memcpy out", bytes, shortestWall([&] { mapped(false); })));
}

void memcpys(std::uint64_t bytes, References& r) {
  std::vector<unsigned char> from(bytes), to(bytes);
  fillPattern(from.data(), bytes);
  r.memcpyOne = figure("memcpy, 1 thread", bytes,
                       shortestWall([&] { std::memcpy(to.data(), from.data(), bytes); }));
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  r.memcpyAll = figure("memcpy, all cores", bytes, shortestWall([&] {
                         std::vector<std::thread> workers;
                         const std::uint64_t part = bytes / threads;
                         for (unsigned i = 0; i < threads; ++i) {
                           const std::uint64_t begin = i * part,
                                               end = i + 1 == threads ? bytes : begin + part;
                           workers.emplace_back([&, begin, end] {
                             std::memcpy(to.data() + begin, from.data() + begin, end - begin);
                           });
                         }
                         for (std::thread& worker : workers) worker.join();
                       }));
}

References measureReferences(const cl::Device& device, std::uint64_t bytes) {
  const cl::Context context(device);
  const cl::CommandQueue queue(context, device, CL_QUEUE_PROFILING_ENABLE);
  const cl::Buffer buffer(context, CL_MEM_READ_WRITE, bytes);
  References r;
  pinnedTransfers(context, queue, buffer, bytes, r);
  plainTransfers(queue, buffer, bytes, r);
  memcpys(bytes, r);
  return r;
}

// The transfer size from the tool's report ("Transfer size: N bytes each way"), so that
// the references move as many bytes; 0 when the line is not as expected.
std::uint64_t transferSize(const ToolRun& run) {
  static const std::regex line("Transfer size: ([0-9]{7,10}) bytes each way");
  std::smatch match;
  if (run.lines.size() < 5 || !std::regex_match(run.lines[4], match, line)) return 0;
  const std::uint64_t bytes = std::stoull(match[1].str());
  return bytes >= (std::uint64_t{1} << 20) && bytes <= (std::uint64_t{1} << 32) ? bytes : 0;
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
    const cl::Device device = firstDevice();
    std::printf("device: %s, %u cores\n", device.getInfo<CL_DEVICE_NAME>().c_str(),
                std::thread::hardware_concurrency());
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

      const std::uint64_t bytes = transferSize(pcie);
      if (bytes == 0) {
        std::fprintf(stderr, "oclZeveradorTest's report gives no transfer size\n");
        return 1;
      }
      std::printf("  transfer size %llu bytes\n", static_cast<unsigned long long>(bytes));
      const References r = measureReferences(device, bytes);
      ratios[0].push_back(
          printRatio("host to device", cut(pcie, 12, 7), best(r.toDevice), "goal 0.90 to 1.00"));
      ratios[1].push_back(
          printRatio("device to host", cut(pcie, 16, 7), best(r.toHost), "goal 0.90 to 1.00"));
      const double larger = std::max(cut(first, 91, 8), cut(second, 91, 8));
      const double smaller = std::min(cut(first, 91, 8), cut(second, 91, 8));
      ratios[2].push_back(printRatio("dev to dev, max", larger, r.memcpyAll, "goal >= 0.80"));
      ratios[3].push_back(printRatio("dev to dev, min", smaller, r.memcpyAll, "goal >= 0.80"));
      printRatio("dev to dev, max", larger, r.memcpyOne, "for scale");
      for (const Figure& f : r.toDevice)
        std::printf("    to device, %-20s %9.1f MB/s\n", f.name, f.megabytesPerSecond);
      for (const Figure& f : r.toHost)
        std::printf("    to host,   %-20s %9.1f MB/s\n", f.name, f.megabytesPerSecond);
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
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
