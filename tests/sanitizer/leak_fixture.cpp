// A program of ours under LeakSanitizer, to see which leaks end it with a report.
// Usage: leak_fixture own
//          loses a block in its own code
//        leak_fixture MODULE hold|drop kept|unloaded
//          loads MODULE (leaky_driver.c), calls leaky_driver_hold or _drop and closes the
//          module again: with dlclose as every executable of this build has it (kept),
//          or with the C library's own, which unmaps the module (unloaded)
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[gnu::noinline]] void lose_own_block() {
  void* volatile block = std::malloc(96);
  (void)block;
}

int usage() {
  std::fputs("usage: leak_fixture own | MODULE hold|drop kept|unloaded\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "own") == 0) {
    lose_own_block();
    return 0;
  }
  if (argc != 4) return usage();
  const bool hold = std::strcmp(argv[2], "hold") == 0;
  const bool unload = std::strcmp(argv[3], "unloaded") == 0;
  if ((!hold && std::strcmp(argv[2], "drop") != 0) || (!unload && std::strcmp(argv[3], "kept") != 0))
    return usage();

  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "leak_fixture: %s\n", dlerror());
    return 2;
  }
  auto call = reinterpret_cast<void (*)()>(dlsym(module, hold ? "leaky_driver_hold" : "leaky_driver_drop"));
  if (call == nullptr) return usage();
  call();
  // The next dlclose after this executable's own is the C library's (through the
  // sanitizer runtime's interceptor).
  using Close = int (*)(void*);
  const Close close = unload ? reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose")) : &dlclose;
  return close(module) == 0 ? 0 : 3;
}
