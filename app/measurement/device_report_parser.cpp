// Step 2: the device blocks of devprobe's report into the window's device arrays.
#include <array>
#include <cstdint>
#include <string_view>

#include "app/main_window.h"
#include "app/measurement/steps.h"
#include "app/platform/text.h"

namespace measurement {
namespace {

// Where a block's texts stand, counted from its header line: the name from a byte of
// line +1, the type at the end of line +3, the clock at the end of line +8. Devices 1
// and 2 cut at other offsets than device 0 and keep the blanks and tabs those give.
struct BlockCut {
  std::string_view header;
  std::int64_t nameFromByte;
  bool trimType;
  std::int64_t clockCharacters;
};
constexpr std::array<BlockCut, 3> kBlocks{{
    {"[Device 0]", 11, false, 8},
    {"[Device 1]", 7, true, 9},
    {"[Device 2]", 8, false, 9},
}};
constexpr std::int64_t kTypeCharacters = 4;

// The loop yield is sched_yield: a system call, and on a busy machine a turn of another
// process. A report has a few thousand lines and yields after each; past them (a flood
// of output) the loop yields once in kYieldStride passes.
constexpr std::int64_t kYieldEveryPassBelow = 16384;
constexpr std::int64_t kYieldStride = 4096;
bool yieldsAfterPass(std::int64_t i) { return i < kYieldEveryPassBelow || i % kYieldStride == 0; }

// Each text is stored as soon as it is cut, so that a report cut short keeps what
// was read before the missing line.
void takeBlock(class Window1& window, const Pieces& lines, std::int64_t header, const BlockCut& cut) {
  const std::int64_t device = window.found_device;
  window.str_OpenCL_name[device] = text::middlePart(lines.at(header + 1), cut.nameFromByte);
  std::string type = text::rightPart(lines.at(header + 3), kTypeCharacters);
  window.str_OpenCL_Type[device] = cut.trimType ? text::trim(type) : type;
  window.str_OpenCL_Mhz[device] = text::rightPart(lines.at(header + 8), cut.clockCharacters);
  window.found_device = device + 1;
}

}  // namespace

bool ParseDeviceReport(const Pieces& lines) {
  ::Window1().found_device = 0;
  // The last line is never examined: the loop runs while i is below the highest index,
  // read afresh at every pass.
  for (std::int64_t i = 0; i < lines.highestIndex(); ++i) {
    class Window1& window = ::Window1();
    // Only the header of the next device counts: 0, 1, 2, each once.
    const BlockCut& next = kBlocks.at(static_cast<std::size_t>(window.found_device));
    if (text::bytePosition(lines.at(i), next.header) >= 1) {
      takeBlock(window, lines, i, next);
      if (window.found_device == static_cast<std::int64_t>(kBlocks.size())) break;
    }
    if (yieldsAfterPass(i)) App().sleep().yieldLoop();
  }
  if (::Window1().found_device < 2) {
    App().messages().show(
        "ERROR: Only CPU as OpenCL device found = your gpu (hardware) can\u00B4t do OpenCL at all "
        "OR OpenCL drivers didnt know gpu");
    return false;
  }
  return true;
}

}  // namespace measurement
