// Usage: send_close WINDOW_ID
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/wm_delete.h"

// Exits with 2 on wrong usage, 1 without a display or when the message could not be sent, and 0
// once it was sent.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: send_close WINDOW_ID\n");
    return 2;
  }
  // Base 0 accepts window IDs in decimal or 0x-prefixed hexadecimal.
  const Window window = std::strtoul(argv[1], nullptr, 0);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "send_close: no display\n");
    return 1;
  }
  const bool sent = sendWmDelete(display, window);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}
