/*
 * Tests the menu model and the Qt widgets built from it. fileMenuBar makes a fresh bar on each
 * call, holding one menu with one quit item, so tests share no menu state. The tests check lookup
 * by name and the type checks, the translation of shortcut text into key sequences, and the
 * QMenuBar, QMenu and QAction tree a Window builds. They also check that triggering the quit item
 * ends the event loop with exit code 0, whether it comes from the model, the Qt action or Ctrl+Q.
 */
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "fixture.h"
#include "toolkit/application.h"
#include "toolkit/internal.h"
#include "toolkit/menu.h"
#include "toolkit/window.h"

namespace {

using toolkit::MenuBar;
using toolkit::MenuItem;
using toolkit::NilObjectException;
using toolkit::QuitMenuItem;

// The application's bar: "&Ablage" holding the quit item "Beenden", Cmd+Q.
std::shared_ptr<MenuBar> fileMenuBar() {
  auto bar = std::make_shared<MenuBar>();
  auto file = std::make_shared<MenuItem>();
  file->setName("FileMenu");
  file->setAutoEnabled(true);
  file->setCaption("&Ablage");
  file->setVisible(true);
  file->setShortcut("");
  bar->addMenu(file);
  auto quit = std::make_shared<QuitMenuItem>();
  quit->setName("FileQuit");
  quit->setAutoEnabled(true);
  quit->setCaption("Beenden");
  quit->setVisible(true);
  quit->setShortcut("Cmd+Q");
  // The quit item is attached through a name lookup on the bar, so the menu must already be added
  // at this point.
  bar->child("FileMenu").append(quit);
  return bar;
}

TEST(MenuTree, LookupByNameAndTypeChecks) {
  auto bar = fileMenuBar();
  ASSERT_EQ(bar->count(), 1u);
  MenuItem& file = bar->item(0);
  EXPECT_EQ(file.caption(), "&Ablage");
  EXPECT_EQ(&bar->child("FileMenu"), &file);
  // findByName also reaches items nested inside menus, while child, checked below, sees only
  // direct children.
  EXPECT_EQ(bar->findByName("FileQuit"), &file.item(0));
  EXPECT_EQ(bar->findByName("FileMenu"), &file);
  EXPECT_EQ(bar->findByName("EditCopy"), nullptr);

  // menuItemAs throws NilObjectException on a wrong type or on null instead of returning null, as
  // the later checks show.
  auto& quit = toolkit::menuItemAs<QuitMenuItem>(bar->findByName("FileQuit"));
  EXPECT_EQ(quit.caption(), "Beenden");
  EXPECT_EQ(quit.shortcut(), "Cmd+Q");
  EXPECT_TRUE(quit.autoEnabled());
  EXPECT_TRUE(quit.visible());

  EXPECT_THROW(bar->child("FileQuit"), NilObjectException);  // not a direct child of the bar
  EXPECT_THROW(bar->item(1), NilObjectException);
  EXPECT_THROW(toolkit::menuItemAs<QuitMenuItem>(&file), NilObjectException);
  EXPECT_THROW(toolkit::menuItemAs<MenuItem>(nullptr), NilObjectException);
  EXPECT_THROW(bar->append(nullptr), NilObjectException);
}

TEST(MenuShortcut, CommandKeyIsCtrlOnLinux) {
  using toolkit::internal::keySequence;
  // "Cmd" maps to Ctrl and "Option" to Alt; empty text gives an empty sequence, and in "Cmd++" the
  // second '+' is the key itself.
  EXPECT_EQ(keySequence("Cmd+Q"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(keySequence(""), QKeySequence());
  EXPECT_EQ(keySequence("Cmd+Shift+S"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  EXPECT_EQ(keySequence("Option+X"), QKeySequence(Qt::ALT | Qt::Key_X));
  EXPECT_EQ(keySequence("Cmd++"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
}

TEST(WindowMenuBar, BuildsQtMenusInsideTheWindow) {
  toolkit::Window window("Menu.Test");
  window.setMenuBar(fileMenuBar());
  QMenuBar* qtBar = window.widget()->menuBar();
  ASSERT_NE(qtBar, nullptr);
  // Not native: the bar is drawn inside the window widget, so its actions can be inspected and
  // clicked in tests.
  EXPECT_FALSE(qtBar->isNativeMenuBar());
  ASSERT_EQ(qtBar->actions().size(), 1);
  QAction* fileAction = qtBar->actions().at(0);
  EXPECT_EQ(fileAction->text(), QStringLiteral("&Ablage"));  // '&' marks the mnemonic
  QMenu* fileMenu = fileAction->menu();
  ASSERT_NE(fileMenu, nullptr);
  ASSERT_EQ(fileMenu->actions().size(), 1);
  QAction* quit = fileMenu->actions().at(0);
  EXPECT_EQ(quit->text(), QStringLiteral("Beenden"));
  EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_TRUE(quit->isEnabled());
  EXPECT_TRUE(quit->isVisible());
  EXPECT_NE(window.menuBar(), nullptr);
}

TEST(QuitItem, TriggerQuitsWithExitCodeZero) {
  auto bar = fileMenuBar();
  // The zero-delay timer runs the trigger inside the loop that runEventLoop starts, and that
  // loop's return value is the exit code checked.
  QTimer::singleShot(0, [&] { bar->findByName("FileQuit")->trigger(); });
  EXPECT_EQ(toolkit::Runtime::current().runEventLoop(), 0);
}

TEST(QuitItem, ChoosingTheMenuActionAndPressingCtrlQQuit) {
  toolkit::Window window("Menu.Test");
  window.setMenuBar(fileMenuBar());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
  QAction* quit = window.widget()->menuBar()->actions().at(0)->menu()->actions().at(0);

  QTimer::singleShot(0, [quit] { quit->trigger(); });
  EXPECT_EQ(toolkit::Runtime::current().runEventLoop(), 0);

  // Key events reach the shortcut only once the window is active, so activation is awaited before
  // the key is sent.
  QApplication::setActiveWindow(window.widget());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.widget()));
  QTimer::singleShot(0, [&] { QTest::keyClick(window.widget(), Qt::Key_Q, Qt::ControlModifier); });
  // If Ctrl+Q does nothing, the watchdog ends the loop with 99 after five seconds, so the test
  // fails instead of hanging.
  QTimer watchdog;  // the shortcut did nothing
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(5000);
  EXPECT_EQ(toolkit::Runtime::current().runEventLoop(), 0);
}

}  // namespace
