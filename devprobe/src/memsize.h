// The host's memory size, read from a command's output as "hw.memsize: <bytes>".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace memsize {

// Linux has no hw.memsize key; this prints the same form from the kernel's total.
// Its diagnostics go nowhere: devprobe keeps standard error clean.
inline constexpr const char* command =
    "awk '/^MemTotal:/ { printf \"hw.memsize: %.0f\\n\", $2 * 1024 }' /proc/meminfo 2>/dev/null";

// Reads the stream to its end in line-wise chunks of at most 511 characters, each
// chunk kept up to its first NUL.
std::string read_all(std::FILE* stream);

// The first number after the first blank (the whole text when there is none), as
// strtoul base 10 reads it, in MiB, low 32 bits.
std::uint32_t parse_mib(const std::string& text);

// Runs the command through the shell and parses its output; 0 when it cannot start.
std::uint32_t query_mib(const char* shell_command = command);

}  // namespace memsize
