// What the program prints at its end.
#pragma once

#include <ostream>
#include <string>

#include "measure.h"

namespace nbody {

struct Summary {
  std::string device;  // as the driver names it
  std::string kind;    // "CPU", "GPU" or "other"
  const char* kernel = "";
  long bodies = 0;
  Outcome outcome;
  Limits limits;
};

// The report of a run that passed its check. Its first "=" is directly followed by the
// average GFLOPS, with a "." after the integer part; it is the report's last line.
std::string report(const Summary& run);

// Why a run failed its check, for standard error; it holds no "=".
std::string check_failure(const Summary& run);

// The end of the program: the report on `out` and 0 when the run passed its check and
// gave a finite figure, else the failure on `err` and 1.
int conclude(const Summary& run, std::ostream& out, std::ostream& err);

}  // namespace nbody
