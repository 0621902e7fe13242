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

// Why a run failed its first step's check, or its conservation check, for standard
// error; neither holds an "=".
std::string accuracy_failure(const Summary& run);
std::string check_failure(const Summary& run);

// The end of the program: the report on `out`, flushed, and 0 when the run passed its
// checks, gave a finite figure and `out` took the report; else why not on `err` and 1.
int conclude(const Summary& run, std::ostream& out, std::ostream& err);

}  // namespace nbody
