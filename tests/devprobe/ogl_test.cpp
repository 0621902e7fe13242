// The OpenGL context layer. Run twice by CTest: without a display, and under Xvfb,
// whose renderer is software only, so that no context may be made either way.
#include "ogl.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Under both CTest runs no accelerated renderer exists, so create_ogl_context must leave
// ogl_context null and current_share_group must read 0. Calling destroy_ogl_context after that
// failed creation must still leave no EGL context current.
TEST(OglContext, NoAcceleratedRendererLeavesItNullAndClearsTheCurrentContext) {
  create_ogl_context();
  EXPECT_EQ(ogl_context, nullptr);
  EXPECT_EQ(current_share_group(), 0);
  destroy_ogl_context();
  EXPECT_EQ(ogl_context, nullptr);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

// A software context is made current through EGL directly, outside this layer. current_share_group
// must report its handle, and destroy_ogl_context must still release it; the test then destroys
// the context itself.
TEST(OglContext, DestroyClearsAContextMadeCurrentElsewhere) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  ASSERT_TRUE(eglInitialize(display, nullptr, nullptr));
  ASSERT_TRUE(eglBindAPI(EGL_OPENGL_API));
  // Any config that can render OpenGL will do, and only one is asked for.
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  ASSERT_TRUE(eglChooseConfig(display, attributes, &config, 1, &count) && count == 1);
  EGLContext software = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  ASSERT_NE(software, EGL_NO_CONTEXT);
  ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, software));
  EXPECT_EQ(current_share_group(), reinterpret_cast<std::intptr_t>(software));

  destroy_ogl_context();
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(current_share_group(), 0);
  eglDestroyContext(display, software);
  eglTerminate(display);
}

// Renderer strings naming llvmpipe, softpipe or Software Rasterizer count as software. Hardware
// strings stay false even when they mention LLVM or Mesa.
TEST(SoftwareRenderer, MesaRasterisersByName) {
  EXPECT_TRUE(ogl::is_software_renderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(ogl::is_software_renderer("softpipe"));
  EXPECT_TRUE(ogl::is_software_renderer("Software Rasterizer"));
  EXPECT_FALSE(ogl::is_software_renderer("AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6)"));
  EXPECT_FALSE(ogl::is_software_renderer("Mesa Intel(R) UHD Graphics 630 (CFL GT2)"));
}

// The name must be a whole blank-separated word, at the start or at the end of the list. A longer
// name sharing the prefix, or an empty list, does not count.
TEST(SoftwareDevice, WholeExtensionNameOnly) {
  EXPECT_TRUE(ogl::lists_software_device("EGL_MESA_device_software EGL_EXT_device_drm_render_node"));
  EXPECT_TRUE(ogl::lists_software_device("EGL_EXT_device_drm EGL_MESA_device_software"));
  EXPECT_FALSE(ogl::lists_software_device("EGL_EXT_device_drm EGL_EXT_device_drm_render_node"));
  EXPECT_FALSE(ogl::lists_software_device("EGL_MESA_device_software_x"));
  EXPECT_FALSE(ogl::lists_software_device(""));
}

}  // namespace
