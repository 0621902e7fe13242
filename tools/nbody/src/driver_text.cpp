/*
 * Cuts and cleans outside text for printing.
 */
#include "driver_text.h"

namespace nbody {

std::string shown(std::string_view text, std::size_t limit) {
  // Measured on the whole text before the cut; with limit 3, "a=bc" gives "a~b [cut]".
  const bool cut = text.size() > limit;
  std::string result(text.substr(0, limit));
  for (char& c : result) {
    if (c == '=')
      c = '~';
    else if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
      c = ' ';
  }
  if (cut) result += " [cut]";
  return result;
}

}  // namespace nbody
