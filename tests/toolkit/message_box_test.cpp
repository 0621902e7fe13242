/*
 * Checks showMessageBox with a MessageBoxAnswer whose callback copies the box's properties while
 * it is open and answers it, letting the blocking call return. The box must show its text as plain
 * text with one button, the application display name as its title, the active window as its
 * parent, and application modality.
 */
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/message_box_answer.h"
#include "toolkit/message_box.h"

namespace {

TEST(MessageBox, PlainTextOneButtonModalOverTheActiveWindowAndReturnsWhenClosed) {
  QWidget active;
  active.show();
  active.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&active));

  QString text, title;
  int buttons = -1;
  QWidget* parent = nullptr;
  Qt::TextFormat format = Qt::AutoText;
  Qt::WindowModality modality = Qt::NonModal;
  test_support::MessageBoxAnswer answer([&](QMessageBox& box) {
    text = box.text();
    title = box.windowTitle();
    buttons = static_cast<int>(box.buttons().size());
    parent = box.parentWidget();
    format = box.textFormat();
    modality = box.windowModality();
  });
  // The markup must appear literally, since the text format is required to be PlainText.
  toolkit::showMessageBox("Please update <b>now</b>");
  ASSERT_TRUE(answer.answered());
  EXPECT_EQ(text, QStringLiteral("Please update <b>now</b>"));
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(title, QApplication::applicationDisplayName());
  EXPECT_EQ(parent, &active);
  EXPECT_EQ(modality, Qt::ApplicationModal);
}

}  // namespace
