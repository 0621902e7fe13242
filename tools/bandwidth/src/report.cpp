#include "report.h"

#include <cmath>
#include <cstdio>

namespace bandwidth {

namespace {

constexpr std::size_t kMaxDriverText = 200;

std::string padLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string padRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string field(const Transfer& transfer, std::size_t width, const char* what) {
  if (auto text = rateField(transfer.megabytesPerSecond, width)) return *text;
  // The message names the transfer, as in "device to host rate of inf MB/s"; snprintf cuts it at
  // 159 characters.
  char message[160];
  std::snprintf(message, sizeof message, "%s rate of %g MB/s does not fit the report", what,
                transfer.megabytesPerSecond);
  throw UnprintableRate(message);
}

const char* const kColumns = "   Transfer Size (Bytes)   Runs   Bandwidth (MB/s)";

// Under kColumns; the rate field closes the line.
std::string tableLine(const Transfer& transfer, std::size_t width, const char* what) {
  // Three spaces, 21 characters, three, four and three more put the rate in a 16-character last
  // field under kColumns, and the rate keeps its own right alignment within it.
  return "   " + padRight(std::to_string(transfer.bytes), 21) + "   " +
         padLeft(std::to_string(transfer.runs), 4) + "   " +
         padLeft(field(transfer, width, what), 16);
}

// Lines 0 to 9, the same in both reports but for the title and three details.
std::vector<std::string> head(const char* title, const DeviceNames& names, std::string detail1,
                              std::string detail2, std::string detail3) {
  return {std::string("oclZeveradorTest: OpenCL memory bandwidth, ") + title,
          "",
          "Device:        " + oneLine(names.device),
          "Platform:      " + oneLine(names.platform),
          std::move(detail1),
          std::move(detail2),
          std::move(detail3),
          "Timing:        wall time around enqueue and finish; the fastest of the timed runs "
          "after a warm-up",
          "Units:         MB/s of bytes moved (a copied byte counts once), 1 MB = 1000000 bytes",
          ""};
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

std::optional<std::string> rateField(double megabytesPerSecond, std::size_t width) {
  if (!std::isfinite(megabytesPerSecond) || megabytesPerSecond < 0) return std::nullopt;
  char text[64];
  for (int decimals : {1, 0}) {
    // snprintf returns the full length even when it cuts the text, so no oversized value passes.
    // With width 7, 12345.6 fits; 123456.7 needs 8 characters, so the second pass gives " 123457";
    // 12345678.0 fits neither and gives nullopt.
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, megabytesPerSecond);
    if (length > 0 && static_cast<std::size_t>(length) <= width) return padLeft(text, width);
  }
  return std::nullopt;
}

std::string oneLine(std::string_view driverText) {
  driverText = driverText.substr(0, driverText.find('\0'));
  if (driverText.size() > kMaxDriverText) {
    // Byte 200 is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut moves
    // left, so no character is split.
    std::size_t end = kMaxDriverText;
    // Not inside a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(driverText[end]) & 0xC0) == 0x80) --end;
    driverText = driverText.substr(0, end);
  }
  std::string line(driverText);
  for (char& c : line) {
    // Control characters and DEL become blanks, so a name cannot break the line; bytes from 0x80
    // up stay as they are.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return line;
}

std::string pcieReport(const PcieResult& result) {
  std::vector<std::string> lines =
      head("host and device", result.names,
           "Transfer size: " + std::to_string(result.hostToDevice.bytes) + " bytes each way",
           "Host memory:   page-aligned, random data",
           "Commands:      clEnqueueWriteBuffer, clEnqueueReadBuffer");
  lines.push_back("Host to Device Bandwidth");
  lines.push_back(kColumns);
  lines.push_back(tableLine(result.hostToDevice, kPcieRateWidth, "host to device"));
  lines.push_back("");
  lines.push_back("Device to Host Bandwidth");
  lines.push_back(kColumns);
  lines.push_back(tableLine(result.deviceToHost, kPcieRateWidth, "device to host"));
  return joined(lines);
}

std::string sweepReport(const SweepResult& result) {
  if (result.sizes.size() != kSweepSizes) {
    throw std::invalid_argument("sweepReport: " + std::to_string(result.sizes.size()) +
                                " sizes, not " + std::to_string(kSweepSizes));
  }
  const std::string copies = result.maxCommandsPerCopy > 1
                                 ? "clEnqueueCopyBuffer, split into up to " +
                                       std::to_string(result.maxCommandsPerCopy) +
                                       " commands on an out-of-order queue"
                                 : std::string("clEnqueueCopyBuffer, one command each");
  std::vector<std::string> lines = head(
      "device to device", result.names,
      "Sizes:         " + std::to_string(kSweepSizes) + ", four to an octave, up to " +
          std::to_string(result.sizes.back().bytes) + " bytes",
      "Device cache:  " + std::to_string(result.cacheBytes) + " bytes", "Copies:        " + copies);
  lines.push_back("Device to Device Bandwidth");
  lines.push_back(kColumns);
  for (const Transfer& size : result.sizes)
    lines.push_back(tableLine(size, kDeviceToDeviceRateWidth, "device to device"));
  return joined(lines);
}

}  // namespace bandwidth
