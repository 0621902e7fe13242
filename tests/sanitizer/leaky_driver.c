// A stand-in for a graphics driver: a library that a program loads, uses and unloads,
// and that allocates from its own code.
#include <stdlib.h>

void leaky_driver_hold(void);
void leaky_driver_drop(void);

// The driver keeps a block for as long as it is loaded (a table that grows by realloc).
static void *held;
void leaky_driver_hold(void) { held = realloc(held, 192); }

// The driver loses a block: a leak of its own.
void leaky_driver_drop(void) {
  void *volatile block = malloc(160);
  (void)block;
}
