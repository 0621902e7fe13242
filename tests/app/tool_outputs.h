// Outputs of the three tools as the measurement run reads them, made to measure.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace app_test {

struct Device {
  std::string name;
  std::string type = "GPU ";  // the type words, each with its blank
  std::string clockMHz = "1200";
  bool cpu = false;           // a CPU block has three memory lines
};

// One device block as devprobe writes it: header, property lines, extensions, an
// empty line.
inline std::string deviceBlock(int number, const Device& d) {
  std::string b = "[Device " + std::to_string(number) + "]\n";
  b += "\tName: \t\t\t" + d.name + "\n";
  b += "\tVendor: \t\tSome vendor\n";
  b += "\tType: \t\t\t" + d.type + "\n";
  b += "\tDevice Version: \tOpenCL 1.2\n";
  b += "\tDriver Version: \t1.0\n";
  b += "\tCompute Units: \t\t8\n";
  b += "\tWork Group Size: \t1024\n";
  b += "\tClock: \t\t\t" + d.clockMHz + " MHz\n";
  if (d.cpu) {
    b += "\tGlobal Memory (Total): \t8192 MB\n\tGlobal Memory (Host): \t4096 MB\n"
         "\tGlobal Memory (PCIe): \t4096 MB\n";
  } else {
    b += "\tGlobal Memory: \t\t2048 MB\n";
  }
  b += "\tLocal Memory: \t\t32 KB\n\tCache Size: \t\t6 KB\n\tCache Line Size: \t64 Bytes\n"
       "\tAvailable: \t\tYes\n\tDouble-Precision: \tYes\n\tExtensions: \n\t\t\t\tcl_khr_fp64\n\n";
  return b;
}

// A whole report: the platform section, then both context sections with their blocks.
inline std::string deviceReport(const std::vector<Device>& openclOnly,
                                const std::vector<Device>& shared = {}) {
  std::string r =
      "1 OpenCL platform found!\n\n[Platform 0]\n\tName: \t\tSome Platform\n\tVendor: \tSomeone\n"
      "\tVersion: \tOpenCL 1.2\n\tProfile: \tFULL_PROFILE\n\tExtensions: \t\t\tcl_khr_icd\n\n\n";
  auto section = [&r](const char* heading, const std::vector<Device>& devices) {
    r += std::string(heading) + "\n" + std::to_string(devices.size()) + " OpenCL devices found!\n\n";
    for (std::size_t i = 0; i < devices.size(); ++i) r += deviceBlock(static_cast<int>(i), devices[i]);
  };
  section("[OpenCL-only Context]", openclOnly);
  section("[shared OpenCL+OpenGL Context]", shared);
  return r;
}

// A bandwidth tool's output whose highest line index is `highest`: each line reads
// "line <n>" but for the lines given.
inline std::string bandwidthOutput(int highest, const std::map<int, std::string>& lines = {}) {
  std::string out;
  for (int i = 0; i <= highest; ++i) {
    const auto given = lines.find(i);
    out += given != lines.end() ? given->second : "line " + std::to_string(i);
    if (i < highest) out += '\n';
  }
  return out;
}

// The PCIe run's output with both rates (MB/s) where the run reads them.
inline std::string pcieOutput(const std::string& toDevice, const std::string& toHost, int highest = 20) {
  return bandwidthOutput(highest, {{12, "Host to Device Bandwidth, MB/s: " + toDevice},
                                   {16, "Device to Host Bandwidth, MB/s: " + toHost}});
}

// A device-to-device run's output with its rate (MB/s) on line 91.
inline std::string deviceToDeviceOutput(const std::string& rate, int highest = 100) {
  return bandwidthOutput(highest, {{91, "   33554432\t\t\t" + rate}});
}

}  // namespace app_test
