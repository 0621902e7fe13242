// What the measurement steps write into the Log (the text area TextArea1_console).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace measurement {

// A tool's text is shown whole in the Log up to these many bytes and lines, far more
// than any devprobe report; of a longer text only the first part shows, so that a
// flood of output costs the text area (a text block per line) neither minutes nor
// gigabytes.
inline constexpr std::size_t kLogTextLimit = std::size_t{1} << 20;
inline constexpr std::size_t kLogLineLimit = 65536;

// `head` followed by `text` when it is within both limits. Otherwise `head`, the first
// part of `text` and the line "[... N more bytes left out]", N counting the bytes of
// `text` not shown. The first part is the first kLogLineLimit lines when they end
// within kLogTextLimit bytes; else it ends at the last line feed within those bytes,
// or, when their second half holds none, at the character that the limit falls in.
std::string LogEntry(std::string_view head, std::string_view text);

}  // namespace measurement
