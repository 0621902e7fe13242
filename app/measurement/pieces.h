// A tool's output cut into numbered pieces, read only within its bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace measurement {

class Pieces {
 public:
  // The pieces of `text` between the delimiters, numbered from 0, empty ones kept (as
  // text::split makes them: the empty text gives none). `what` names a piece in the
  // text of a read past the end.
  Pieces(std::string_view text, std::string_view delimiter, std::string what);

  // The number of pieces minus one: -1 when there is none.
  std::int64_t highestIndex() const;
  // Piece `index`; toolkit::OutOfBoundsException, before anything is read, when it lies
  // outside 0 to highestIndex().
  const std::string& at(std::int64_t index) const;

 private:
  std::vector<std::string> pieces_;
  std::string what_;
};

// Output lines: the output cut at every line feed; a carriage return stays in its line.
Pieces OutputLines(std::string_view output);

}  // namespace measurement
