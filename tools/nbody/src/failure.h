// A failure that ends the program with its message on standard error.
#pragma once

#include <stdexcept>

namespace nbody {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace nbody
