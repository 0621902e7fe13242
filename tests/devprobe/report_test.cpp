// The device report, byte for byte, of the bundle's devprobe running on the fake
// OpenCL driver, within a bound on its memory. Each file in cases/ is one case:
//
//   # what it shows
//   args=<arguments, blank-separated>      optional
//   mode=preload                           optional: the fake stands in for the loader
//   memsize=<what the memory command prints, with escapes>   optional
//   fixture:
//   <the fake driver's fixture>
//   expected:
//   <devprobe's standard output, one line each, with escapes; @banner is the
//    "-version" banner>
//   trace:                                 optional
//   <the calls the driver saw, in order>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "escapes.h"
#include "spawn_capture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// devprobe needs a few MiB (some more under the sanitizers); a driver's inflated size
// claims, believed, would cost far more.
constexpr long max_peak_rss_kib = 64 * 1024;

struct Case {
  std::string name;
  std::vector<std::string> args;
  bool preload = false;
  std::string memsize = "hw.memsize: 8589934592\n";
  std::string fixture;
  std::string expected;
  bool has_trace = false;
  std::string trace;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string unescaped(const std::string& raw) {
  const auto text = unescape(raw);
  if (!text) ADD_FAILURE() << "unknown escape in " << raw;
  return text.value_or(raw);
}

Case read_case(const fs::path& path) {
  Case c;
  c.name = path.stem().string();
  std::replace_if(c.name.begin(), c.name.end(), [](unsigned char ch) { return !std::isalnum(ch); }, '_');
  std::ifstream file(path);
  std::string line;
  enum { options, fixture, expected, trace } section = options;
  while (std::getline(file, line)) {
    if (line == "fixture:") { section = fixture; continue; }
    if (line == "expected:") { section = expected; continue; }
    if (line == "trace:") { section = trace; c.has_trace = true; continue; }
    switch (section) {
      case options:
        if (line.empty() || line[0] == '#') break;
        if (line.rfind("args=", 0) == 0) {
          std::istringstream words(line.substr(5));
          for (std::string w; words >> w;) c.args.push_back(w);
        } else if (line == "mode=preload") {
          c.preload = true;
        } else if (line.rfind("memsize=", 0) == 0) {
          c.memsize = unescaped(line.substr(8));
        } else {
          ADD_FAILURE() << path << ": unknown option " << line;
        }
        break;
      case fixture:
        if (line.rfind("include=", 0) == 0 && line.size() > 8 && line[8] != '/')
          line = "include=" + (path.parent_path() / line.substr(8)).string();
        c.fixture += line + "\n";
        break;
      case expected: c.expected += unescaped(line) + "\n"; break;
      case trace: c.trace += line + "\n"; break;
    }
  }
  return c;
}

std::vector<Case> all_cases() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(DEVPROBE_CASES_DIR))
    if (entry.path().extension() == ".case") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Case> cases;
  for (const auto& f : files) cases.push_back(read_case(f));
  return cases;
}

struct Outcome : Captured {
  std::string trace;
};

Outcome run_devprobe(const Case& c) {
  const char* library = std::getenv("OCL_ICD_VENDORS");
  if (library == nullptr) {
    ADD_FAILURE() << "OCL_ICD_VENDORS must name the fake driver (set by CTest)";
    return {};
  }
  char pattern[] = "/tmp/devprobe-case-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  fs::create_directory(dir / "bin");
  std::ofstream(dir / "fixture") << c.fixture;
  std::ofstream(dir / "memsize.txt", std::ios::binary) << c.memsize;
  // devprobe reads the memory size through awk: this one prints the case's text.
  std::ofstream(dir / "bin" / "awk") << "#!/bin/sh\nexec cat '" << (dir / "memsize.txt").string()
                                     << "'\n";
  fs::permissions(dir / "bin" / "awk", fs::perms::owner_all);

  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env.erase("DISPLAY");
  env.erase("WAYLAND_DISPLAY");
  env["PATH"] = (dir / "bin").string() + ":" + (env.count("PATH") ? env["PATH"] : "/usr/bin:/bin");
  env["FAKE_OPENCL_FIXTURE"] = (dir / "fixture").string();
  if (c.has_trace) env["FAKE_OPENCL_TRACE"] = (dir / "trace").string();
  // The loader's own checks would otherwise reject platforms without "cl_khr_icd"
  // and query devices to sort several platforms.
  env["OCL_ICD_ASSUME_ICD_EXTENSION"] = "1";
  env["OCL_ICD_PLATFORM_SORT"] = "none";
  if (c.preload) {
    env["LD_PRELOAD"] = library;
    // Under AddressSanitizer the preloaded driver comes before the sanitizer runtime.
    env["ASAN_OPTIONS"] += std::string(env["ASAN_OPTIONS"].empty() ? "" : ":") +
                           "verify_asan_link_order=0";
  }
  std::vector<std::string> env_strings;
  for (const auto& [key, value] : env) env_strings.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> args{DEVPROBE_PATH};
  args.insert(args.end(), c.args.begin(), c.args.end());
  Outcome run{run_captured(std::move(args), envp.data(), dir), {}};
  if (c.has_trace) run.trace = slurp(dir / "trace");
  fs::remove_all(dir);
  return run;
}

class Report : public testing::TestWithParam<Case> {};

TEST_P(Report, MatchesByteForByte) {
  const Case& c = GetParam();
  const Outcome run = run_devprobe(c);
  ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << run.err;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.err, "");
  EXPECT_LT(run.peak_rss_kib, max_peak_rss_kib);
  std::string expected = c.expected;
  if (expected.rfind("@banner\n", 0) == 0) {
    // The build's own date and time: "Devprobe 0.2 (Aug 26 2009 20:34:23)".
    static const std::regex banner(
        R"(Devprobe 0\.2 \((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\)\n)");
    const auto end = run.out.find('\n');
    ASSERT_NE(end, std::string::npos);
    const std::string first = run.out.substr(0, end + 1);
    EXPECT_TRUE(std::regex_match(first, banner)) << first;
    expected.replace(0, 8, first);
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
  if (c.has_trace) {
    EXPECT_EQ(run.trace, c.trace);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Report, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
