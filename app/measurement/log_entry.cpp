#include "app/measurement/log_entry.h"

#include "app/platform/text.h"

namespace measurement {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where a text with fewer than kLogLineLimit lines within kLogTextLimit bytes is cut.
std::size_t bytesShown(std::string_view text) {
  if (text.size() <= kLogTextLimit) return text.size();
  const std::size_t lineEnd = text.substr(0, kLogTextLimit).rfind('\n');
  if (lineEnd != std::string_view::npos && lineEnd >= kLogTextLimit / 2) return lineEnd + 1;
  // A UTF-8 character is at most four bytes long.
  std::size_t cut = kLogTextLimit;
  for (int back = 0; back < 3 && isContinuationByte(text[cut]); ++back) --cut;
  return cut;
}

std::size_t shownPart(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < kLogLineLimit; ++line) {
    const std::size_t feed = text.find('\n', end);
    if (feed == std::string_view::npos || feed >= kLogTextLimit) return bytesShown(text);
    end = feed + 1;
  }
  return end;
}

}  // namespace

std::string LogEntry(std::string_view head, std::string_view text) {
  std::string entry(head);
  const std::size_t shown = shownPart(text);
  entry.append(text.substr(0, shown));
  if (shown == text.size()) return entry;
  if (entry.empty() || entry.back() != '\n') entry += '\n';
  return entry + "[... " + text::numberToText(text.size() - shown) + " more bytes left out]\n";
}

}  // namespace measurement
