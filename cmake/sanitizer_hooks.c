// Linked into every executable of the sanitizer build (Sanitizers.cmake).
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

// Libraries stay loaded until the process ends. A driver that unloads itself first
// (Mesa's GLX and EGL code unload swrast_dri.so, glvnd its vendor libraries) would
// leave its leaks as "<unknown module>" frames that no suppression can name; loaded, it
// is named, and what its globals still point to is not a leak at all.
int dlclose(void *handle) {
  (void)handle;
  return 0;
}

// Leaks inside libraries under us that we cannot free. LeakSanitizer drops a leak when
// any frame of its allocation stack matches, so a pattern that names a whole driver would
// also hide the buffers and contexts that our code creates through it and forgets: the
// drivers are named only by the functions that hold the memory. Mesa and glvnd need none
// while they stay loaded (and an EGL context that we forget stays on its display's list:
// no leak at all).
const char *__lsan_default_suppressions(void) {
  return
      // PoCL, when it compiles a kernel that its cache does not hold: seen only with whole
      // stacks (sanitizer_full_stacks.c), as PoCL has no frame pointers.
      "leak:pocl_check_kernel_disk_cache\n"
      // LLVM (any version), under PoCL's kernel compiler and Mesa's shader compiler. The
      // handle of every object we create is allocated outside it: forgotten, it is still
      // reported.
      "leak:libLLVM\n"
      // The D-Bus connection that Qt's X11 platform opens keeps its read buffer.
      "leak:libdbus-1.so\n"
      // When the X server goes away Qt's X11 plugin calls exit() with Qt still up: Qt's
      // font database goes with the static objects, and the fontconfig patterns it held
      // stay behind.
      "leak:libfontconfig.so\n";
}

// Suppressed leaks are not worth a table on standard error, which tests read. Weak:
// programs on OpenCL take the one of sanitizer_full_stacks.c.
__attribute__((weak)) const char *__lsan_default_options(void) { return "print_suppressions=0"; }
