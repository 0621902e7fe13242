// devprobe on the machine's real OpenCL implementation (PoCL here): its report is
// checked against what the OpenCL C API itself answers.
#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "spawn_capture.h"

// The test's own environment, passed unchanged to every devprobe run.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Outcome = Captured;

// Runs DEVPROBE_PATH, put in front as argv[0], with the given arguments in the test's environment.
// run_captured gets a fresh directory made by mkdtemp under /tmp, and the directory is removed
// once the output is captured.
Outcome run_devprobe(std::vector<std::string> args) {
  char pattern[] = "/tmp/devprobe-pocl-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  args.insert(args.begin(), DEVPROBE_PATH);
  Outcome outcome = run_captured(std::move(args), environ, dir);
  fs::remove_all(dir);
  return outcome;
}

// Being a function-local static, devprobe without arguments runs once per test process, and every
// test comparing against it shares that single outcome.
const Outcome& plain_run() {
  static const Outcome outcome = run_devprobe({});
  return outcome;
}

// --- what the C API answers ---

std::vector<cl_platform_id> platforms() {
  // Counts first, then fills. Any error on the count gives an empty list, which
  // ReportMatchesTheCApi treats as a machine without OpenCL.
  cl_uint n = 0;
  if (clGetPlatformIDs(0, nullptr, &n) != CL_SUCCESS) return {};
  std::vector<cl_platform_id> ids(n);
  clGetPlatformIDs(n, ids.data(), nullptr);
  return ids;
}

std::vector<cl_device_id> devices(cl_platform_id platform) {
  cl_uint n = 0;
  // Same two-call pattern over every device type; a platform whose count query fails contributes
  // no devices.
  if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 0, nullptr, &n) != CL_SUCCESS) return {};
  std::vector<cl_device_id> ids(n);
  clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, n, ids.data(), nullptr);
  return ids;
}

// Reads a string property through clGetPlatformInfo or clGetDeviceInfo. The first call gets the
// size in bytes; the second fills a zero-filled buffer one byte longer, so the text has a
// terminator even if the reported size leaves it out. A failing query is recorded as a test
// failure, but the buffer's text is still returned.
template <typename Query, typename Object, typename Param>
std::string text(Query query, Object object, Param param) {
  std::size_t size = 0;
  EXPECT_EQ(query(object, param, 0, nullptr, &size), CL_SUCCESS);
  std::vector<char> value(size + 1, '\0');
  EXPECT_EQ(query(object, param, size, value.data(), nullptr), CL_SUCCESS);
  return value.data();
}

// Reads a fixed-size device property. sizeof value is passed as the buffer size, so T must match
// the type the API gives for param, e.g. cl_uint for CL_DEVICE_MAX_COMPUTE_UNITS.
template <typename T>
T number(cl_device_id device, cl_device_info param) {
  T value{};
  EXPECT_EQ(clGetDeviceInfo(device, param, sizeof value, &value, nullptr), CL_SUCCESS);
  return value;
}

// Total host memory in MiB, taken from the MemTotal line of /proc/meminfo, which is in KiB; every
// other line is skipped up to its newline. Example: 16384000 kB gives 16384000 * 1024 >> 20 =
// 16000.
std::uint32_t host_mib() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kib = 0;
  while (meminfo >> key && key != "MemTotal:") meminfo.ignore(1 << 10, '\n');
  meminfo >> kib;
  return static_cast<std::uint32_t>((kib * 1024) >> 20);
}

// Converts bytes to KiB in float and prints them with %g. 65536 gives "64" and 49152 gives "48",
// while 4194304000 gives "4.096e+06", because %g switches to an exponent from seven integer
// digits.
std::string kb(cl_ulong bytes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g",
                static_cast<double>(static_cast<float>(bytes) * (1.0f / 1024.0f)));
  return buffer;
}

std::string platform_section() {
  const auto ids = platforms();
  // The plural "s" appears only above one platform, so zero reads "0 OpenCL platform found!".
  std::string s = std::to_string(ids.size()) + " OpenCL platform" + (ids.size() > 1 ? "s" : "") +
                  " found!\n\n";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string extensions = text(clGetPlatformInfo, ids[i], CL_PLATFORM_EXTENSIONS);
    s += "[Platform " + std::to_string(i) + "]\n";
    s += "\tName: \t\t" + text(clGetPlatformInfo, ids[i], CL_PLATFORM_NAME) + "\n";
    s += "\tVendor: \t" + text(clGetPlatformInfo, ids[i], CL_PLATFORM_VENDOR) + "\n";
    s += "\tVersion: \t" + text(clGetPlatformInfo, ids[i], CL_PLATFORM_VERSION) + "\n";
    s += "\tProfile: \t" + text(clGetPlatformInfo, ids[i], CL_PLATFORM_PROFILE) + "\n";
    // The extensions line is left out when the platform reports an empty string.
    if (!extensions.empty()) s += "\tExtensions: \t\t\t" + extensions + "\n";
    s += "\n";
  }
  // An extra blank line closes the platform section.
  return s + "\n";
}

std::string device_block(cl_device_id d, std::size_t j) {
  // The Type line names each set bit among CPU, GPU, Accelerator and Default, each followed by a
  // blank, so a CPU that is also the default reads "CPU Default ".
  const auto type = number<cl_device_type>(d, CL_DEVICE_TYPE);
  const std::string extensions = text(clGetDeviceInfo, d, CL_DEVICE_EXTENSIONS);
  // Global memory in whole MiB, rounded down by the shift.
  const auto global_mib = number<cl_ulong>(d, CL_DEVICE_GLOBAL_MEM_SIZE) >> 20;
  std::string s = "[Device " + std::to_string(j) + "]\n";
  s += "\tName: \t\t\t" + text(clGetDeviceInfo, d, CL_DEVICE_NAME) + "\n";
  s += "\tVendor: \t\t" + text(clGetDeviceInfo, d, CL_DEVICE_VENDOR) + "\n";
  s += "\tType: \t\t\t";
  if (type & CL_DEVICE_TYPE_CPU) s += "CPU ";
  if (type & CL_DEVICE_TYPE_GPU) s += "GPU ";
  if (type & CL_DEVICE_TYPE_ACCELERATOR) s += "Accelerator ";
  if (type & CL_DEVICE_TYPE_DEFAULT) s += "Default ";
  s += "\n\tDevice Version: \t" + text(clGetDeviceInfo, d, CL_DEVICE_VERSION) + "\n";
  s += "\tDriver Version: \t" + text(clGetDeviceInfo, d, CL_DRIVER_VERSION) + "\n";
  s += "\tCompute Units: \t\t" +
       std::to_string(number<cl_uint>(d, CL_DEVICE_MAX_COMPUTE_UNITS)) + "\n";
  s += "\tWork Group Size: \t" +
       std::to_string(number<std::size_t>(d, CL_DEVICE_MAX_WORK_GROUP_SIZE)) + "\n";
  s += "\tClock: \t\t\t" + std::to_string(number<cl_uint>(d, CL_DEVICE_MAX_CLOCK_FREQUENCY)) +
       " MHz\n";
  // CPU devices get three memory lines: Total from /proc/meminfo, Host from the device's global
  // memory, and PCIe as their difference (e.g. 16000 and 12000 give 4000 MB). Other devices get a
  // single line.
  if (type & CL_DEVICE_TYPE_CPU) {
    s += "\tGlobal Memory (Total): \t" + std::to_string(host_mib()) + " MB\n";
    s += "\tGlobal Memory (Host): \t" + std::to_string(global_mib) + " MB\n";
    s += "\tGlobal Memory (PCIe): \t" + std::to_string(std::uint64_t{host_mib()} - global_mib) +
         " MB\n";
  } else {
    s += "\tGlobal Memory: \t\t" + std::to_string(global_mib) + " MB\n";
  }
  s += "\tLocal Memory: \t\t" + kb(number<cl_ulong>(d, CL_DEVICE_LOCAL_MEM_SIZE)) + " KB\n";
  s += "\tCache Size: \t\t" + kb(number<cl_ulong>(d, CL_DEVICE_GLOBAL_MEM_CACHE_SIZE)) + " KB\n";
  s += "\tCache Line Size: \t" +
       std::to_string(number<cl_uint>(d, CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE)) + " Bytes\n";
  s += std::string("\tAvailable: \t\t") +
       (number<cl_bool>(d, CL_DEVICE_AVAILABLE) ? "Yes" : "No") + "\n";
  s += std::string("\tDouble-Precision: \t") +
       (extensions.find("cl_khr_fp64") != std::string::npos ? "Yes" : "No") + "\n";
  s += "\tExtensions: \n";
  // A piece at every blank; a trailing blank (or an empty text) adds no piece.
  std::istringstream pieces(extensions);
  for (std::string piece; std::getline(pieces, piece, ' ');) s += "\t\t\t\t" + piece + "\n";
  return s + "\n";
}

// Builds a context's header, its device count (pluralised as for platforms) and one block per
// device, numbered from 0.
std::string context_section(const char* header, const std::vector<cl_device_id>& ids) {
  std::string s = std::string(header) + "\n" + std::to_string(ids.size()) + " OpenCL device" +
                  (ids.size() > 1 ? "s" : "") + " found!\n\n";
  for (std::size_t j = 0; j < ids.size(); ++j) s += device_block(ids[j], j);
  return s;
}

// The shared section as the implementation answers the same request.
std::string shared_section(cl_platform_id first) {
  // Candidates are the first platform's CPU devices whose extensions mention cl_APPLE_gl_sharing.
  // With none, the context is requested with a count of 0 and a null device list.
  std::vector<cl_device_id> candidates;
  for (cl_device_id d : devices(first)) {
    if ((number<cl_device_type>(d, CL_DEVICE_TYPE) & CL_DEVICE_TYPE_CPU) != 0 &&
        text(clGetDeviceInfo, d, CL_DEVICE_EXTENSIONS).find("cl_APPLE_gl_sharing") !=
            std::string::npos)
      candidates.push_back(d);
  }
  // No OpenGL context can be current on a machine without an accelerated renderer.
  const cl_context_properties properties[] = {
      CL_CONTEXT_PLATFORM, reinterpret_cast<cl_context_properties>(first), 0x10000000, 0, 0};
  cl_int error = CL_SUCCESS;
  cl_context context =
      clCreateContext(properties, static_cast<cl_uint>(candidates.size()),
                      candidates.empty() ? nullptr : candidates.data(), nullptr, nullptr, &error);
  // A failed creation yields devprobe's error line in place of the whole section.
  if (error != CL_SUCCESS) return "Error: init(): clCreateContext " + std::to_string(error) + "!\n";
  std::size_t size = 0;
  // The listed devices come from the context itself, not from the candidate list; the byte size is
  // divided into a count of handles.
  clGetContextInfo(context, CL_CONTEXT_DEVICES, 0, nullptr, &size);
  std::vector<cl_device_id> in_context(size / sizeof(cl_device_id));
  clGetContextInfo(context, CL_CONTEXT_DEVICES, size, in_context.data(), nullptr);
  const std::string section = context_section("[shared OpenCL+OpenGL Context]", in_context);
  clReleaseContext(context);
  return section;
}

// devprobe without arguments must exit normally with status 0, write nothing to standard error,
// and end its output with a line feed, with no carriage return anywhere.
TEST(RealOpenCL, ExitsCleanlyWithLineFeedEndedLines) {
  const Outcome& run = plain_run();
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.err, "");
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

// The expected text is the platform section, then the OpenCL-only section (listing the first
// platform's devices) or its error line, then the shared section.
TEST(RealOpenCL, ReportMatchesTheCApi) {
  const auto ids = platforms();
  ASSERT_FALSE(ids.empty()) << "no OpenCL platform on this machine";
  std::string expected = platform_section();
  cl_int error = CL_SUCCESS;
  // This context only tells whether creation from CL_DEVICE_TYPE_ALL with no properties succeeds;
  // it is released at once.
  cl_context only = clCreateContextFromType(nullptr, CL_DEVICE_TYPE_ALL, nullptr, nullptr, &error);
  if (error == CL_SUCCESS) {
    expected += context_section("[OpenCL-only Context]", devices(ids[0]));
    clReleaseContext(only);
  } else {
    expected += "Error: init(): clCreateContextFromType " + std::to_string(error) + "!\n";
  }
  expected += shared_section(ids[0]);
  EXPECT_EQ(plain_run().out, expected);
}

// With -version, the output must start with a banner giving the build date and time, then a blank
// line, then exactly the plain run's output.
TEST(RealOpenCL, VersionBannerComesFirst) {
  const Outcome run = run_devprobe({"-version"});
  const auto end = run.out.find("\n\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_TRUE(std::regex_match(
      run.out.substr(0, end),
      std::regex(R"(Devprobe 0\.2 \([A-Z][a-z]{2} [1-9][0-9]? [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\))")))
      << run.out.substr(0, end);
  // end + 2 skips the two line feeds that close the banner.
  EXPECT_EQ(run.out.substr(end + 2), plain_run().out);
}

}  // namespace
