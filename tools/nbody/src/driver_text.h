// Text that comes from outside (the OpenCL driver's names and build logs, the command
// line), made fit to print.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nbody {

// At most `limit` bytes of `text` (then " [cut]"); every "=" shown as "~", since the
// reader of the output takes the figure after the first "="; control characters other
// than line feed and tab shown as blanks.
std::string shown(std::string_view text, std::size_t limit);

}  // namespace nbody
