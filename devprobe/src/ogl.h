// The OpenGL context that the shared OpenCL context is asked to share with.
#pragma once

#include <cstdint>
#include <string_view>

// The context this module owns (an EGLContext); null when none could be made.
extern void* ogl_context;

// Makes a hardware-accelerated OpenGL context current on this thread. Leaves
// ogl_context null, silently, where there is no display or only a software renderer.
void create_ogl_context();

// Clears the thread's current OpenGL context and releases ogl_context.
void destroy_ogl_context();

// The share group of the thread's current OpenGL context, 0 when none is current.
std::intptr_t current_share_group();

namespace ogl {
// Mesa's software rasterisers by their GL_RENDERER text.
bool is_software_renderer(std::string_view renderer);
// An EGL device extension list that marks a software device.
bool lists_software_device(std::string_view device_extensions);
}  // namespace ogl
