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

// Leaks inside libraries under us that we cannot free, matched by the name of any
// module on the allocation's stack. Our own code is in none of them.
const char *__lsan_default_suppressions(void) {
  return
      // Mesa: the DRI drivers (swrast_dri.so on Xvfb, radeonsi_dri.so, iris_dri.so, ...;
      // from Mesa 24.1 on their code is in libgallium-*.so), its GLX and EGL vendor
      // libraries, its GL dispatch and GBM; glvnd, which loads the vendor libraries.
      "leak:_dri.so\n"
      "leak:libgallium\n"
      "leak:libGLX_mesa.so\n"
      "leak:libEGL_mesa.so\n"
      "leak:libglapi.so\n"
      "leak:libgbm.so\n"
      "leak:libGLdispatch.so\n"
      "leak:libGL.so\n"
      "leak:libGLX.so\n"
      "leak:libEGL.so\n"
      // LLVM (any version), under Mesa's llvmpipe and PoCL's kernel compiler.
      "leak:libLLVM\n"
      // PoCL, the OpenCL driver, when it builds a kernel that its cache does not hold.
      "leak:libpocl\n"
      // The D-Bus connection that Qt's X11 platform opens keeps its read buffer.
      "leak:libdbus-1.so\n"
      // When the X server goes away Qt's X11 plugin calls exit() with Qt still up: Qt's
      // font database goes with the static objects, and the fontconfig patterns it held
      // stay behind.
      "leak:libfontconfig.so\n";
}

// Suppressed leaks are not worth a table on standard error, which tests read.
const char *__lsan_default_options(void) { return "print_suppressions=0"; }
