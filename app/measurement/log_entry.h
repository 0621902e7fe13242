// What the measurement steps write into the Log (the text area TextArea1_console).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace measurement {

// The Log shows a tool's text whole within these limits, far above any devprobe
// report (lines of a few hundred bytes, a few thousand of them). The text area keeps a
// text block per line and lays a line out whole, in a time that grows with the square
// of its length, so a flood of lines or one endless line would otherwise cost it
// minutes and gigabytes.
inline constexpr std::size_t kLogTextLimit = std::size_t{1} << 20;
inline constexpr std::size_t kLogLineLimit = 65536;          // lines
inline constexpr std::size_t kLogLineBytes = std::size_t{16} << 10;  // bytes in one line

// `head` followed by `text` when it is within the limits. Otherwise `head`, the first
// part of `text` and the line "[... N more bytes left out]", N counting the bytes of
// `text` not shown. The first part is made of whole lines: the first kLogLineLimit
// lines, or fewer where they would pass kLogTextLimit bytes. A line longer than
// kLogLineBytes ends it: of that line, only its first kLogLineBytes (to the start of
// the character that the limit falls in) are shown.
std::string LogEntry(std::string_view head, std::string_view text);

}  // namespace measurement
