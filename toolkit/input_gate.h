// What becomes of user input while program code holds the main thread: the input that
// arrives meanwhile is dropped once the code is done, so that no click or key reaches a
// control that the user could not see react; a close request is kept for afterwards.
// Between the toolkit's own files (and its tests); not for the program.
#pragma once

#include <QObject>

namespace toolkit::internal {

// While it lives, mouse, keyboard, wheel, touch and tablet input on its way to a widget
// is dropped, and so are shortcuts.
class InputDrop : public QObject {
 public:
  InputDrop();
  ~InputDrop() override;
  InputDrop(const InputDrop&) = delete;
  InputDrop& operator=(const InputDrop&) = delete;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;
};

// Marks program code that the toolkit runs on the main thread (a handler). When the
// outermost one ends, the input that arrived while it ran is dropped, and the close
// requests that came meanwhile are honoured.
class HandlerScope {
 public:
  HandlerScope();
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

// Whether a handler is running.
bool handlerRunning();

// Reads what the window system has sent so far and delivers all of it but the input,
// which is dropped. A window-system close request met here while a handler runs is kept.
void dropArrivedInput();

}  // namespace toolkit::internal
