#include "app/measurement/log_entry.h"

#include "app/platform/text.h"

namespace measurement {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character that byte `at` of `text` belongs to; a UTF-8 character is
// at most four bytes long.
std::size_t characterStart(std::string_view text, std::size_t at) {
  for (int back = 0; back < 3 && at > 0 && isContinuationByte(text[at]); ++back) --at;
  return at;
}

// How many bytes of `text` the Log shows.
std::size_t shownBytes(std::string_view text) {
  std::size_t start = 0;
  for (std::size_t line = 0; line < kLogLineLimit && start < text.size(); ++line) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    if (end - start > kLogLineBytes) return characterStart(text, start + kLogLineBytes);
    const std::size_t next = feed == std::string_view::npos ? end : end + 1;
    if (next > kLogTextLimit) return start;
    start = next;
  }
  return start;
}

}  // namespace

std::string LogEntry(std::string_view head, std::string_view text) {
  std::string entry(head);
  const std::size_t shown = shownBytes(text);
  entry.append(text.substr(0, shown));
  if (shown == text.size()) return entry;
  if (entry.empty() || entry.back() != '\n') entry += '\n';
  return entry + "[... " + text::numberToText(text.size() - shown) + " more bytes left out]\n";
}

}  // namespace measurement
