// The command line. The application passes nothing; the options let tests and the
// benchmark run the program briefly.
#pragma once

#include <string>
#include <vector>

#include "measure.h"

namespace nbody {

struct Options {
  long bodies = 32768;
  Budget budget;
};

struct Parsed {
  bool ok = false;
  Options options;
  std::string error;  // when not ok: what was wrong and the usage
};

// `args` without the program's name.
Parsed parse_options(const std::vector<std::string>& args);

}  // namespace nbody
