// The standard streams as the program finds them at its start.
#pragma once

namespace nbody {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file
// that the program or its OpenCL driver opens later takes that number (and the report
// or a failure's message with it). Answers whether standard output was open.
bool hold_standard_streams();

}  // namespace nbody
