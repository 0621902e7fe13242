#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <string>

#include "app/platform/real.h"
#include "tests/support/message_box_answer.h"
#include "toolkit/message_box.h"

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

// The service is the toolkit's own box, the one that reports uncaught failures: the same
// title, parent, modality and text handling.
TEST(QtMessageBox, IsTheToolkitsMessageBox) {
  int argc = 1;
  char name[] = "platform_qt_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QWidget active;
  active.show();
  // Once a box has closed, the window becomes active again.
  auto activate = [&active] {
    active.activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != &active; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return QApplication::activeWindow() == &active;
  };

  struct Look {
    QString title, text;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = -1;
  };
  auto lookAt = [&activate](const std::function<void()>& show) {
    Look look;
    EXPECT_TRUE(activate());
    test_support::MessageBoxAnswer answer([&](QMessageBox& box) {
      look = {box.windowTitle(), box.text(),           box.parentWidget(),
              box.windowModality(), box.textFormat(), static_cast<int>(box.buttons().size())};
    });
    show();
    return look;
  };
  const std::string text = "ERROR in  bandwidth measure task";
  const Look service = lookAt([&] { platform::QtMessageBox().show(text); });
  const Look toolkitBox = lookAt([&] { toolkit::showMessageBox(text); });
  EXPECT_EQ(service.title, toolkitBox.title);
  EXPECT_EQ(service.text, toolkitBox.text);
  EXPECT_EQ(service.parent, &active);
  EXPECT_EQ(toolkitBox.parent, &active);
  EXPECT_EQ(service.modality, toolkitBox.modality);
  EXPECT_EQ(service.format, toolkitBox.format);
  EXPECT_EQ(service.buttons, toolkitBox.buttons);
}

}  // namespace
