// A tool's output cut into numbered pieces, read only within its bounds.
#pragma once

#include <cstddef>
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
  Pieces(std::string text, std::string_view delimiter, std::string what);

  // The number of pieces minus one: -1 when there is none.
  std::int64_t highestIndex() const;
  // Piece `index`, valid while these Pieces live; toolkit::OutOfBoundsException,
  // before anything is read, when it lies outside 0 to highestIndex().
  std::string_view at(std::int64_t index) const;

 private:
  // The text is held once and a piece is found when it is read: a flood of short lines
  // costs no string per line. Reads in order (the parser's) go on from the last one;
  // any other read starts from the nearest of the piece starts kept every kStride.
  static constexpr std::int64_t kStride = 64;
  std::size_t find(std::size_t from) const;  // the next delimiter, or npos
  std::size_t startOf(std::int64_t index) const;

  std::string text_;
  std::string delimiter_;
  std::string what_;
  std::int64_t count_ = 0;
  std::vector<std::size_t> checkpoints_;
  mutable std::int64_t lastIndex_ = 0;
  mutable std::size_t lastStart_ = 0;
};

// Output lines: the output cut at every line feed; a carriage return stays in its line.
Pieces OutputLines(std::string output);

}  // namespace measurement
