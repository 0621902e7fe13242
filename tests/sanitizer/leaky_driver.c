// A stand-in for a graphics driver: a library that a program loads, uses and unloads,
// and that allocates from its own code.
#include <stdlib.h>

void leaky_driver_hold(void);
void leaky_driver_drop(void);

// The driver keeps a block in a global for as long as it is loaded, as Mesa keeps its
// table of L3 caches (128 bytes a cache, grown by realloc) on AMD processors.
static void *held;
void leaky_driver_hold(void) { held = realloc(held, 128); }

// The driver loses a block: a leak of its own.
void leaky_driver_drop(void) {
  void *volatile block = malloc(160);
  (void)block;
}
