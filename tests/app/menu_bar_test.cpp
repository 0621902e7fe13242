/*
 * Checks the menu bar that MenuBar1 builds: one top menu holding one quit item, with their
 * captions and shortcut. It also checks that repeated calls answer the same shared object.
 * Window1's FileMenu and FileQuit reach those items through the window's menu bar, and throw
 * NilObjectException when the window has none.
 */
#include <gtest/gtest.h>

#include "fixtures.h"

namespace app_test {
namespace {

TEST(MenuBar1Test, OneMenuAblageHoldingTheQuitItemBeenden) {
  const auto bar = MenuBar1();
  ASSERT_EQ(bar->count(), 1u);
  const toolkit::MenuItem& file = bar->item(0);
  EXPECT_EQ(file.name(), "FileMenu");
  EXPECT_EQ(file.caption(), "&Ablage");
  EXPECT_EQ(file.shortcut(), "");
  EXPECT_TRUE(file.autoEnabled());
  EXPECT_TRUE(file.visible());
  // The top menu is a plain MenuItem, so the cast to QuitMenuItem must give null; its child at
  // index 0 must pass the same cast.
  EXPECT_EQ(dynamic_cast<const toolkit::QuitMenuItem*>(&file), nullptr);

  ASSERT_EQ(file.count(), 1u);
  const toolkit::MenuItem& quit = file.item(0);
  EXPECT_NE(dynamic_cast<const toolkit::QuitMenuItem*>(&quit), nullptr);
  EXPECT_EQ(quit.name(), "FileQuit");
  EXPECT_EQ(quit.caption(), "Beenden");
  EXPECT_EQ(quit.shortcut(), "Cmd+Q");
  EXPECT_TRUE(quit.autoEnabled());
  EXPECT_TRUE(quit.visible());
  EXPECT_EQ(quit.count(), 0u);
}

TEST(MenuBar1Test, LaterCallsAnswerTheSameBarWithoutBuildingAgain) {
  const auto first = MenuBar1();
  const auto second = MenuBar1();
  // Equal handles, not just equal contents, show that the bar is built once; the counts show the
  // second call added no duplicate menu or item.
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->count(), 1u);
  EXPECT_EQ(second->item(0).count(), 1u);
}

TEST(MenuBar1Test, WindowFindsBothItemsThroughItsMenuBar) {
  class Window1 window;
  window.Layout();
  // Layout is what gives the window its menu bar here; the next test skips it and sees menuBar()
  // stay null.
  ASSERT_EQ(window.menuBar(), MenuBar1().get());
  EXPECT_EQ(&window.FileMenu(), &MenuBar1()->item(0));
  EXPECT_EQ(&window.FileQuit(), &MenuBar1()->item(0).item(0));
}

TEST(MenuBar1Test, WindowWithoutMenuBarFailsAsAnAbsentObject) {
  class Window1 window;
  ASSERT_EQ(window.menuBar(), nullptr);
  EXPECT_THROW(window.FileMenu(), toolkit::NilObjectException);
  EXPECT_THROW(window.FileQuit(), toolkit::NilObjectException);
}

}  // namespace
}  // namespace app_test
