/*
 * Builds the report's text pieces from plain numbers and strings, so each can be checked without a
 * driver.
 */
#include "format.h"

#include <cstdio>

namespace format {

// Zero takes the singular too: "0 OpenCL platform found!".
std::string count_line(std::size_t n, std::string_view noun) {
  std::string line = std::to_string(n);
  line += " OpenCL ";
  line += noun;
  if (n >= 2) line += 's';
  line += " found!";
  return line;
}

// The bits are OpenCL's CL_DEVICE_TYPE values; Default's bit is the lowest but its word comes
// last.
std::string type_text(std::uint64_t type) {
  std::string text;
  if (type & 2) text += "CPU ";
  if (type & 4) text += "GPU ";
  if (type & 8) text += "Accelerator ";
  if (type & 1) text += "Default ";
  return text;
}

std::string kb_text(std::uint64_t bytes) {
  // 32768 bytes give "32", 1536 give "1.5"; %g keeps six significant digits, so 1048576000 bytes
  // give "1.024e+06".
  const float kb = static_cast<float>(bytes) * (1.0f / 1024.0f);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(kb));
  return buffer;
}

std::vector<std::string> extension_pieces(const std::string& extensions) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  // Adjacent blanks yield empty pieces: "a  b " gives "a", "", "b", and the trailing blank adds
  // nothing.
  for (auto blank = extensions.find(' '); blank != std::string::npos;
       blank = extensions.find(' ', from)) {
    pieces.push_back(extensions.substr(from, blank - from));
    from = blank + 1;
  }
  if (from < extensions.size()) pieces.push_back(extensions.substr(from));
  return pieces;
}

std::string printable(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    const auto code = static_cast<unsigned char>(c);
    // The cast keeps bytes from 0x80 up, such as UTF-8, out of the control range.
    if ((code < 0x20 && c != '\t') || code == 0x7f) c = ' ';
  }
  return line;
}

std::string build_date(std::string_view compiler_date) {
  std::string date(compiler_date);
  // "Aug  6 2009" has a blank at index 4 and becomes "Aug 6 2009"; "Aug 26 2009" has '2' there and
  // stays.
  if (date.size() > 4 && date[4] == ' ') date.erase(4, 1);
  return date;
}

}  // namespace format
