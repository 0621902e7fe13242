// Answers the next modal message box from inside its own event loop: a timer waits for
// the box, lets the test look at it (and act on it) and presses its button if it is
// still up. Events processed before the
// box is up (the box first drops input that came during a handler) do not disturb it.
#pragma once

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace test_support {

class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(std::function<void(QMessageBox&)> look = {}) : look_(std::move(look)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      timer_.stop();
      answered_ = true;
      if (look_) look_(*box);
      if (box->isVisible() && !box->buttons().isEmpty()) box->buttons().first()->click();
    });
    timer_.start(5);
  }

  bool answered() const { return answered_; }

 private:
  std::function<void(QMessageBox&)> look_;
  QTimer timer_;
  bool answered_ = false;
};

}  // namespace test_support
