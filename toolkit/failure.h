// Failures that the toolkit raises and that its event dispatch reports.
#pragma once

#include <stdexcept>
#include <string>

namespace toolkit {

// An object that a step needs is absent: a missing or wrong-kind control, no window,
// no menu bar, an array index past its end.
class NilObjectException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A numbered item read past the highest index of its array (a line of a tool's output,
// a piece of a split text). Raised before anything is read.
class OutOfBoundsException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A layout record that does not decode exactly by its kind's attribute table.
class LayoutRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace toolkit
