// Prints where the platform layer finds this executable.
#include <iostream>

#include "app/platform/real.h"

int main() {
  platform::ProcFileLocations files;
  std::cout << files.executableFile().nativePath().native();
  return 0;
}
