/*
 * Makes a hardware-accelerated desktop OpenGL context through EGL on the default display and
 * leaves it current, so that current_share_group can hand it to an OpenCL context;
 * destroy_ogl_context unbinds and releases it. Software rendering is refused twice: by the
 * display's EGL device before any context exists, then by the renderer string once the context is
 * current. ogl_context and context_display hold the result between the calls, and both stay empty
 * when any step fails.
 */
#include "ogl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

void* ogl_context = nullptr;

namespace ogl {

namespace {

// Matches whole blank-separated words only: "EGL_EXT_device_query" is not found in
// "EGL_EXT_device_query_name", and the search goes on from at + 1 to later occurrences.
bool has_word(std::string_view list, std::string_view word) {
  for (std::size_t at = list.find(word); at != std::string_view::npos;
       at = list.find(word, at + 1)) {
    const bool starts = at == 0 || list[at - 1] == ' ';
    const std::size_t end = at + word.size();
    if (starts && (end == list.size() || list[end] == ' ')) return true;
  }
  return false;
}

// The display of ogl_context, kept to release it.
EGLDisplay context_display = EGL_NO_DISPLAY;

// Asks the display's EGL device whether it is a software one, before any context.
bool display_is_software(EGLDisplay display) {
  // Asked of EGL_NO_DISPLAY, this is the client extension list; without EGL_EXT_device_query the
  // device cannot be asked, and the display counts as not software, leaving the renderer check to
  // decide.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (client == nullptr || !has_word(client, "EGL_EXT_device_query")) return false;
  const auto query_display = reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(
      eglGetProcAddress("eglQueryDisplayAttribEXT"));
  const auto query_device = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
      eglGetProcAddress("eglQueryDeviceStringEXT"));
  EGLAttrib device = 0;
  // Any missing entry point or failed query also counts as not software.
  if (query_display == nullptr || query_device == nullptr ||
      query_display(display, EGL_DEVICE_EXT, &device) != EGL_TRUE || device == 0)
    return false;
  const char* extensions = query_device(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS);
  return extensions != nullptr && lists_software_device(extensions);
}

// The renderer of the current context, as a last check for software rendering.
bool current_renderer_is_software() {
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
  // An unreadable renderer counts as software, so the context is dropped.
  if (get_string == nullptr) return true;
  constexpr unsigned int gl_renderer = 0x1F01;
  const auto* renderer = reinterpret_cast<const char*>(get_string(gl_renderer));
  return renderer == nullptr || is_software_renderer(renderer);
}

EGLContext accelerated_context(EGLDisplay display) {
  // The device check comes first, so no context is made on a software display; eglBindAPI makes
  // eglCreateContext build desktop OpenGL.
  if (display_is_software(display) || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
    return EGL_NO_CONTEXT;
  // Colour size 32, no slow (emulated) configurations.
  const EGLint attributes[] = {EGL_BUFFER_SIZE,     32, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                               EGL_CONFIG_CAVEAT, EGL_NONE, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Only the first matching configuration is taken.
  if (eglChooseConfig(display, attributes, &config, 1, &count) != EGL_TRUE || count < 1)
    return EGL_NO_CONTEXT;
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT) return EGL_NO_CONTEXT;
  // The renderer string is only readable from a current context, so the context is made current
  // before the check.
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE &&
      !current_renderer_is_software())
    return context;
  // Unbound before it is destroyed, so no released context stays current.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, context);
  return EGL_NO_CONTEXT;
}

}  // namespace

// A substring match, so a renderer string such as "llvmpipe (LLVM ...)" counts as software.
bool is_software_renderer(std::string_view renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (renderer.find(name) != std::string_view::npos) return true;
  return false;
}

bool lists_software_device(std::string_view device_extensions) {
  return has_word(device_extensions, "EGL_MESA_device_software");
}

}  // namespace ogl

void create_ogl_context() {
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  // On failure here ogl_context stays null, and the context stays unset.
  if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) return;
  EGLContext context = ogl::accelerated_context(display);
  if (context == EGL_NO_CONTEXT) {
    // A display without a context is terminated again.
    eglTerminate(display);
    return;
  }
  // Kept only on success, so destroy_ogl_context terminates only a display that holds a context.
  ogl::context_display = display;
  ogl_context = context;
}

void destroy_ogl_context() {
  // Whatever is current is unbound, even when ogl_context is null.
  EGLDisplay current = eglGetCurrentDisplay();
  if (current != EGL_NO_DISPLAY)
    eglMakeCurrent(current, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (ogl_context != nullptr) {
    eglDestroyContext(ogl::context_display, ogl_context);
    eglTerminate(ogl::context_display);
  }
  // Reset, so a second call only unbinds.
  ogl_context = nullptr;
  ogl::context_display = EGL_NO_DISPLAY;
}

// The context stays current from create_ogl_context until destroy_ogl_context, so the group is
// only available between those calls.
std::intptr_t current_share_group() {
  // EGL has no share-group object; the current context stands for its group.
  return reinterpret_cast<std::intptr_t>(eglGetCurrentContext());
}
