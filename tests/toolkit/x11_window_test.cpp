// Windows on a real X server (Xvfb): what the window system sees of show and redraw now.
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QWindow>

#include <gtest/gtest.h>

#include "records.h"
#include "toolkit/window.h"

// Xlib after Qt: its macros (Bool, Status) break Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace toolkit_test;
using toolkit::Window;

Display* qtDisplay() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

// A 300 x 200 window whose content is one colour.
std::unique_ptr<Window> plainWindow() {
  auto window = std::make_unique<Window>("Test.X11");
  window->applyRecord(makeRecord(RecordKind::Window, {{"Width", std::int64_t{300}},
                                                      {"Height", std::int64_t{200}},
                                                      {"Resizeable", false},
                                                      {"HasBackColor", true},
                                                      {"BackColor", Colour{0x00336699}}}));
  return window;
}

// Processes events until `done`, or half a minute has passed (a loaded machine's server
// may be slow to answer).
template <class Done>
bool processUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class X11Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || qtDisplay() == nullptr) {
      GTEST_SKIP() << "needs Qt on an X server (run under with_xvfb.sh)";
    }
  }
};

// The server holds the window's pixels when show returns, with no event processing after.
TEST_F(X11Window, ShowPutsThePaintedWindowOnTheScreenBeforeItReturns) {
  auto window = plainWindow();
  window->show();
  Display* display = qtDisplay();
  // Qt's own connection: the server answers after everything Qt asked of it before.
  XImage* image = XGetImage(display, window->widget()->winId(), 150, 100, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  EXPECT_EQ(pixel & 0xFFFFFFu, 0x336699u);
}

// A window that the window system took off the screen (as it does to a minimised one)
// is not waited for: the redraw returns at once.
TEST_F(X11Window, RedrawOfAWindowTakenOffTheScreenDoesNotWaitForIt) {
  auto window = plainWindow();
  window->show();
  QWindow* handle = window->widget()->windowHandle();
  ASSERT_TRUE(handle->isExposed());
  Display* display = qtDisplay();
  XUnmapWindow(display, window->widget()->winId());
  XFlush(display);
  ASSERT_TRUE(processUntil([handle] { return !handle->isExposed(); }));

  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < 3; ++i) window->redrawNow();
  // Waiting for the window to come back would take a second each time: three in all.
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_TRUE(window->widget()->isVisible());

  // Back on the screen, it is painted again.
  XMapWindow(display, window->widget()->winId());
  XFlush(display);
  ASSERT_TRUE(processUntil([handle] { return handle->isExposed(); }));
  window->redrawNow();
  XImage* image = XGetImage(display, window->widget()->winId(), 150, 100, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFFu, 0x336699u);
  XDestroyImage(image);
}

}  // namespace
