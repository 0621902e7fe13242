/*
 * Cuts a text into pieces at a delimiter without copying them. The constructor counts the pieces
 * and keeps the start of every kStride-th one. at() walks from the nearest kept start, or from the
 * last piece read when that is closer, and returns a view into the held text.
 */
#include "app/measurement/pieces.h"

#include <utility>

#include "app/platform/text.h"
#include "toolkit/failure.h"

namespace measurement {

Pieces::Pieces(std::string text, std::string_view delimiter, std::string what)
    : text_(std::move(text)), delimiter_(delimiter), what_(std::move(what)) {
  // The empty text has no pieces: count_ stays 0 and highestIndex() answers -1.
  if (text_.empty()) return;
  std::size_t start = 0;
  for (;;) {
    // Pieces 0, 64, 128 and so on keep their start. For "a\nb\n" cut at line feeds the starts are
    // 0, 2 and 4, giving three pieces, the last of them empty.
    if (count_ % kStride == 0) checkpoints_.push_back(start);
    ++count_;
    const std::size_t at = find(start);
    if (at == std::string::npos) return;
    start = at + delimiter_.size();
  }
}

std::size_t Pieces::find(std::size_t from) const {
  // An empty delimiter cuts nothing: the whole text is the one piece.
  if (delimiter_.empty()) return std::string::npos;
  if (delimiter_.size() == 1) return text_.find(delimiter_[0], from);
  return text_.find(delimiter_, from);
}

std::size_t Pieces::startOf(std::int64_t index) const {
  std::int64_t piece = index / kStride * kStride;
  std::size_t start = checkpoints_[static_cast<std::size_t>(index / kStride)];
  // Reading 130 right after 129 resumes from 129, one step instead of two from checkpoint 128;
  // at() is const but moves this cache.
  if (lastIndex_ <= index && lastIndex_ > piece) {
    piece = lastIndex_;
    start = lastStart_;
  }
  for (; piece < index; ++piece) start = find(start) + delimiter_.size();
  lastIndex_ = index;
  lastStart_ = start;
  return start;
}

std::int64_t Pieces::highestIndex() const { return count_ - 1; }

std::string_view Pieces::at(std::int64_t index) const {
  if (index < 0 || index > highestIndex()) {
    throw toolkit::OutOfBoundsException(what_ + " " + std::to_string(index) +
                                        " read past the highest index " +
                                        std::to_string(highestIndex()));
  }
  const std::size_t start = startOf(index);
  const std::size_t end = find(start);
  const std::string_view text(text_);
  return text.substr(start, end == std::string::npos ? std::string_view::npos : end - start);
}

Pieces OutputLines(std::string output) {
  return Pieces(std::move(output), text::charFromCode(10), "line");
}

}  // namespace measurement
