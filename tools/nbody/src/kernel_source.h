// The text of nbody.cl, compiled into the program at build time.
#pragma once

extern const char nbody_kernel_source[];
