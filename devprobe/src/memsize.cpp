/*
 * Runs a shell command, gathers all its output, and turns the number after its first blank into
 * whole MiB.
 */
#include "memsize.h"

#include <cstdlib>
#include <cstring>

namespace memsize {

std::string read_all(std::FILE* stream) {
  std::string text;
  char buffer[512];
  // The zeroed buffer and the strnlen bound keep each chunk up to a NUL inside the line, where
  // strlen-like reading would stop the same way.
  std::memset(buffer, 0, sizeof buffer);
  while (std::fgets(buffer, sizeof buffer, stream) != nullptr) {
    text.append(buffer, ::strnlen(buffer, sizeof buffer));
    std::memset(buffer, 0, sizeof buffer);
  }
  return text;
}

std::uint32_t parse_mib(const std::string& text) {
  const auto blank = text.find(' ');
  const std::string number = blank == std::string::npos ? text : text.substr(blank + 1);
  // "hw.memsize: 17179869184" gives 17179869184 bytes, shifted right by 20 to 16384.
  const std::uint64_t bytes = std::strtoul(number.c_str(), nullptr, 10);
  return static_cast<std::uint32_t>(bytes >> 20);
}

std::uint32_t query_mib(const char* shell_command) {
  std::FILE* pipe = ::popen(shell_command, "r");
  // An empty text parses as 0.
  if (pipe == nullptr) return parse_mib({});
  const std::string text = read_all(pipe);
  ::pclose(pipe);
  return parse_mib(text);
}

}  // namespace memsize
