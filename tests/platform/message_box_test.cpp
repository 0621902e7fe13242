#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <string>

#include "app/platform/real.h"

namespace {

// The real message box is modal: show() returns only once it has been closed. A timer
// inside its event loop reads it and presses its button.
TEST(QtMessageBox, ShowsTheTextWithOneButtonAndWaits) {
  int argc = 1;
  char name[] = "platform_qt_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  const std::string text = "\"RiduzAruvu.app\" not found <b>x</b> can\xC2\xB4t";
  QString seenText;
  int seenButtons = -1;
  bool wasModal = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    timer.stop();
    seenText = box->text();
    seenButtons = static_cast<int>(box->buttons().size());
    wasModal = box->isModal();
    box->buttons().first()->click();
  });
  timer.start(10);

  platform::QtMessageBox messages;
  messages.show(text);
  EXPECT_EQ(seenText.toStdString(), text);  // plain text, byte for byte
  EXPECT_EQ(seenButtons, 1);
  EXPECT_TRUE(wasModal);
}

}  // namespace
