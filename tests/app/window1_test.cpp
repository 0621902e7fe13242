/*
 * Tests Window1: the starting values of its properties and four-slot text arrays, and which events
 * its table binds. It checks that the Window1() accessor creates one window and answers it again.
 * The Open event must come once, after all 21 controls exist. Closing the window, or calling
 * Event_Close without an application object, must end the event loop with code 0.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "fixtures.h"

namespace app_test {
namespace {

TEST(Window1StateTest, PropertiesStartEmptyButCpucores) {
  class Window1 w;
  for (const std::string* text :
       {&w.wgs, &w.scene, &w.x_res, &w.Benchmark_mode, &w.flag_scene, &w.cl_type,
        &w.console_str, &w.os_version_str, &w.OSX_string, &w.MACMODELL_string,
        &w.str_OpenCL_OceanFPS, &w.str_dev_host, &w.str_host_dev, &w.str_dev_dev,
        &w.multi_str, &w.str_fullscreen, &w.str_screensize}) {
    EXPECT_EQ(*text, "");
  }
  // Of the texts, cpucores alone starts non-empty.
  EXPECT_EQ(w.cpucores, "2");
  EXPECT_EQ(w.found_device, 0);
  EXPECT_EQ(w.os_version_int, 0);
  for (const TextArray4* array : {&w.str_OpenCL_name, &w.str_OpenCL_Type, &w.str_OpenCL_Mhz}) {
    EXPECT_EQ(array->lastIndex(), 3);
    for (std::int64_t i = 0; i <= 3; ++i) EXPECT_EQ((*array)[i], "");
  }
  EXPECT_EQ(w.className(), "Window1.Window1");
}

TEST(Window1StateTest, DeviceArraysHoldFourTextsAndRefuseOtherIndices) {
  class Window1 w;
  w.str_OpenCL_name[3] = "last";
  EXPECT_EQ(w.str_OpenCL_name[3], "last");
  EXPECT_EQ(w.str_OpenCL_Type[3], "");
  // −1, 4 and 2^40 all throw NilObjectException, through both the mutable and the const
  // operator[].
  for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{4}, std::int64_t{1} << 40}) {
    EXPECT_THROW(w.str_OpenCL_Mhz[bad], toolkit::NilObjectException) << bad;
    const TextArray4& constant = w.str_OpenCL_Mhz;
    EXPECT_THROW(constant[bad], toolkit::NilObjectException) << bad;
  }
}

TEST(Window1StateTest, EventTableBindsLayoutControlsOpenAndClose) {
  class Window1 w;
  for (const char* bound : {"Layout", "CreateControls", "Open", "Close"}) {
    EXPECT_TRUE(w.IsEventImplemented(bound)) << bound;
  }
  // The empty name is included; only the four bound names count as implemented.
  for (const char* other : {"Activate", "Resized", "MouseDown", "KeyDown", ""}) {
    EXPECT_FALSE(w.IsEventImplemented(other)) << other;
  }
}

using Window1Test = AppFixture;

TEST_F(Window1Test, AccessorCreatesOneWindowAndAnswersItAgain) {
  class Window1& first = Window1();
  class Window1& second = Window1();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(toolkit::Window::findOpen("Window1.Window1"), &first);
  EXPECT_EQ(first.controlCount(), 21u);
  EXPECT_EQ(first.cpucores, "2");
  EXPECT_EQ(first.found_device, 0);
}

TEST_F(Window1Test, OpenEventComesOnceAfterTheControlsAndFindsTheOpeningWindow) {
  ProbeWindow window;
  window.construct();
  EXPECT_EQ(window.opens, 1);
  EXPECT_EQ(window.controlsAtOpen, 21u);
  EXPECT_EQ(window.accessorAtOpen, &window);
  // The accessor answers the ProbeWindow that opened instead of creating a second window, and no
  // further Open event follows.
  EXPECT_EQ(&Window1(), &window);
  EXPECT_EQ(window.opens, 1);
}

TEST_F(Window1Test, ClosingTheWindowQuitsWithExitCodeZero) {
  ProbeWindow window;
  window.construct();
  window.show();
  // Qt's own quit on closing the last window is turned off, so exit code 0 must come from the
  // window's Close handling.
  QApplication::setQuitOnLastWindowClosed(false);
  QTimer::singleShot(0, [&] { window.widget()->close(); });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });  // a guard, never the answer
  const int code = toolkit::Runtime::current().runEventLoop();
  EXPECT_EQ(window.closes, 1);
  EXPECT_EQ(code, 0);
}

TEST_F(Window1Test, CloseEventQuitsEvenWithoutApplicationObject) {
  // Finalise runs first so that the Close event must end the loop without an application object.
  startup::Finalise();
  class Window1 window;
  QTimer::singleShot(0, [&] { window.Event_Close(); });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(toolkit::Runtime::current().runEventLoop(), 0);
}

}  // namespace
}  // namespace app_test
