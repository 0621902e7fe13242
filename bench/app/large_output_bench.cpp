// What a large devprobe output adds to the measurement run, next to a normal report
// measured in the same run: the run's wall time, the time to show the Log page
// afterwards, and the process's peak resident memory. Each case runs in a process of
// its own (the peak is a high-water mark), on Qt's offscreen platform, with the real
// command runner and the real loop yield; devprobe and the N-body program are
// stand-ins that print a file, the bandwidth tool is absent (its message is answered
// at once) and the N-body step's sleeps are skipped.
// Usage: app_large_output_bench QUILLON_EXECUTABLE [LARGEST_MIB]
//        (the real devprobe beside it gives the reference report; cases larger than
//        LARGEST_MIB, default 64, are left out)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QtGlobal>

#include "app/main_window.h"
#include "app/platform/doubles/doubles.h"
#include "app/platform/real.h"
#include "toolkit/application.h"
#include "toolkit/picture.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long statusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return 0;
}

// The real loop yield; the N-body step's sleeps are skipped.
class YieldOnlySleep final : public platform::ThreadSleep {
 public:
  void sleepMilliseconds(std::int64_t) override {}
  void yieldLoop() override { real_.yieldLoop(); }

 private:
  platform::StdThreadSleep real_;
};

void writeScript(const fs::path& path, const std::string& body) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// A bundle whose devprobe prints `report` and whose N-body program prints a value.
fs::path standInBundle(const fs::path& folder, const fs::path& report) {
  const fs::path contents = folder / "Quillon.app" / "Contents";
  fs::create_directories(contents / "MacOS");
  std::ofstream(contents / "MacOS" / "Quillon").put('\n');
  writeScript(contents / "Resources" / "devprobe", "exec cat '" + report.string() + "'");
  writeScript(contents / "Resources" / "RIduz-Aruvu.app/Contents/MacOS/RIduz-Aruvu",
              "echo 'avg GFLOPS = 812.4'");
  return contents / "MacOS" / "Quillon";
}

// One case, in this process: prints "<run ms> <Log shown ms> <peak KiB> <Log bytes>".
int runCase(char* self, const fs::path& executable, const fs::path& pictures) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  int qtArgc = 1;
  toolkit::Runtime runtime(qtArgc, &self);
  runtime.setUpBuiltInClasses();
  toolkit::BundlePictureLoader bundle(pictures.string());
  toolkit::setPictureLoader(&bundle);
  platform::doubles::DoubleServices machine;
  platform::PosixCommandRunnerFactory runners;
  YieldOnlySleep sleep;
  machine.files.setExecutable(platform::FolderItem(executable.string()));
  platform::Services services = machine.services();
  services.runners = &runners;
  services.sleep = &sleep;
  startup::UseServices(services);
  startup::NewAppInstance();

  const auto start = Clock::now();
  class Window1& window = ::Window1();  // constructs the window, whose open event is the run
  const double runMs = msSince(start);
  const auto shown = Clock::now();
  window.TabPanel1().setSelectedPage(1);
  window.redrawNow();
  const double logMs = msSince(shown);
  std::printf("%.1f %.1f %ld %zu\n", runMs, logMs, statusKiB("VmHWM"), window.TextArea1_console().text().size());
  std::fflush(stdout);
  toolkit::setPictureLoader(nullptr);
  std::_Exit(0);  // the figures are out; tearing down the window is not measured
}

struct Figures {
  double runMs = 0, logMs = 0;
  long peakKiB = 0;
  std::size_t logBytes = 0;
};

bool measure(const std::string& self, const fs::path& executable, const fs::path& pictures, Figures& out) {
  const std::string command = "'" + self + "' --case '" + executable.string() + "' '" + pictures.string() + "' 2>/dev/null";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return false;
  const int read = std::fscanf(child, "%lf %lf %ld %zu", &out.runMs, &out.logMs, &out.peakKiB, &out.logBytes);
  return pclose(child) == 0 && read == 4;
}

void writeLines(const fs::path& path, std::size_t bytes, std::string_view line) {
  std::string block;
  while (block.size() + line.size() <= (1u << 20)) block += line;
  std::ofstream file(path, std::ios::binary);
  std::size_t written = 0;
  while (written + block.size() <= bytes) {
    file << block;
    written += block.size();
  }
  while (written + line.size() <= bytes) {
    file << line;
    written += line.size();
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--case") return runCase(argv[0], argv[2], argv[3]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_large_output_bench QUILLON_EXECUTABLE [LARGEST_MIB]\n");
    return 2;
  }
  const fs::path resources = fs::canonical(argv[1]).parent_path().parent_path() / "Resources";
  const double largestMiB = argc > 2 ? std::atof(argv[2]) : 64;
  char name[] = "/tmp/quillon-large-output-XXXXXX";
  if (mkdtemp(name) == nullptr) return 1;
  const struct Folder {
    fs::path path;
    ~Folder() { fs::remove_all(path); }
  } folder{name};

  // The reference: what the real devprobe prints on this machine.
  const fs::path report = folder.path / "devprobe.txt";
  const std::string capture = "cd '" + resources.string() + "' && ./devprobe > '" + report.string() + "'";
  if (std::system(capture.c_str()) != 0 || fs::file_size(report) == 0) {
    std::fprintf(stderr, "devprobe gave no report\n");
    return 1;
  }
  struct Case {
    std::string name;
    fs::path output;
  };
  std::vector<Case> cases{{"devprobe's report (reference)", report}};
  const struct {
    const char* name;
    std::size_t bytes;
    std::string_view line;
  } floods[] = {
      {"8 MB of 8-byte lines", 8'000'000, "1234567\n"},
      {"64 MiB of 8-byte lines", std::size_t{64} << 20, "1234567\n"},
      {"64 MiB of empty lines", std::size_t{64} << 20, "\n"},
      {"64 MiB of NUL bytes, one line", std::size_t{64} << 20, std::string_view("\0", 1)},
  };
  for (const auto& flood : floods) {
    if (static_cast<double>(flood.bytes) > largestMiB * 1048576) continue;
    const fs::path path = folder.path / (std::to_string(cases.size()) + ".txt");
    writeLines(path, flood.bytes, flood.line);
    cases.push_back({flood.name, path});
  }

  constexpr int kRounds = 3;
  std::printf("What devprobe's output costs the run: medians of %d rounds, each in a process of its own\n", kRounds);
  std::printf("%-32s %10s %10s %10s %10s %10s %12s %12s\n", "devprobe's output", "bytes", "run ms", "Log ms",
              "peak MiB", "Log KiB", "added s", "added MiB");
  double referenceMs = 0, referenceMiB = 0;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const fs::path executable = standInBundle(folder.path / ("bundle" + std::to_string(c)), cases[c].output);
    std::vector<double> runs, logs, peaks;
    Figures f;
    for (int round = 0; round < kRounds; ++round) {
      if (!measure(argv[0], executable, resources, f)) {
        std::fprintf(stderr, "%s: the case failed\n", cases[c].name.c_str());
        return 1;
      }
      runs.push_back(f.runMs);
      logs.push_back(f.logMs);
      peaks.push_back(static_cast<double>(f.peakKiB) / 1024);
    }
    const double ms = median(runs) + median(logs), mib = median(peaks);
    if (c == 0) referenceMs = ms, referenceMiB = mib;
    std::printf("%-32s %10ju %10.1f %10.1f %10.1f %10.1f %12.2f %12.1f\n", cases[c].name.c_str(),
                static_cast<std::uintmax_t>(fs::file_size(cases[c].output)), median(runs), median(logs), mib,
                static_cast<double>(f.logBytes) / 1024, (ms - referenceMs) / 1000, mib - referenceMiB);
  }
  std::printf("(added: run + Log shown, and the peak, each against the reference; goals: 8 MB under 2 s and\n"
              " 100 MiB, 64 MiB under 10 s and 300 MiB)\n");
  return 0;
}
