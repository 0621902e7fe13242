// Text pieces of the device report that do not depend on OpenCL calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace format {

// "<n> OpenCL <noun> found!", with a plural "s" from two on.
std::string count_line(std::size_t n, std::string_view noun);

// "CPU ", "GPU ", "Accelerator ", "Default " for the known type bits, in that order.
std::string type_text(std::uint64_t type);

// Bytes as KB: a single-precision product with 1/1024, printed like printf's %g.
std::string kb_text(std::uint64_t bytes);

// The extensions text cut at every blank; a trailing piece only when not empty.
std::vector<std::string> extension_pieces(const std::string& extensions);

// The text with every control character but TAB (codes below 32, and 127) as a blank,
// so that a driver's text cannot end a report line or start one of its own.
std::string printable(std::string_view text);

// The build date in the form "Aug 26 2009" from the compiler's "Aug 26 2009"/"Aug  6 2009".
std::string build_date(std::string_view compiler_date);

}  // namespace format
