#include "app/measurement/pieces.h"

#include <utility>

#include "app/platform/text.h"
#include "toolkit/failure.h"

namespace measurement {

Pieces::Pieces(std::string_view text, std::string_view delimiter, std::string what)
    : pieces_(text::split(text, delimiter)), what_(std::move(what)) {}

std::int64_t Pieces::highestIndex() const { return static_cast<std::int64_t>(pieces_.size()) - 1; }

const std::string& Pieces::at(std::int64_t index) const {
  if (index < 0 || index > highestIndex()) {
    throw toolkit::OutOfBoundsException(what_ + " " + std::to_string(index) +
                                        " read past the highest index " +
                                        std::to_string(highestIndex()));
  }
  return pieces_[static_cast<std::size_t>(index)];
}

Pieces OutputLines(std::string_view output) { return Pieces(output, text::charFromCode(10), "line"); }

}  // namespace measurement
