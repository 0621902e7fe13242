// Input and close requests that come while a handler holds the main thread. Queued
// input is posted here; the Xvfb tests (blocking_window.sh) send real clicks and keys.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "fixture.h"
#include "records.h"
#include "tests/support/message_box_answer.h"
#include "toolkit/controls.h"
#include "toolkit/dispatch.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit_test;
using toolkit::dispatch;
using toolkit::PushButton;
using toolkit::Window;

// Counts the input that reaches a widget.
struct InputCounter : QObject {
  int count = 0;
  // Counts mouse presses and releases, key presses and wheel events only. It returns false, so
  // every event still reaches the widget; the filter only watches.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::KeyPress:
      case QEvent::Wheel:
        ++count;
        break;
      default:
        break;
    }
    return false;
  }
};

struct InputKind {
  const char* name;
  // make returns a new heap event on each call, because postEvent takes ownership of the event it
  // is given.
  std::function<QEvent*()> make;
};

std::vector<InputKind> inputKinds() {
  return {
      {"mouse press", [] {
         return new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
       }},
      {"mouse release", [] {
         return new QMouseEvent(QEvent::MouseButtonRelease, QPointF(3, 4), QPointF(3, 4), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
       }},
      {"key", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); }},
      {"wheel", [] {
         return new QWheelEvent(QPointF(3, 4), QPointF(3, 4), QPoint(), QPoint(0, 120), Qt::NoButton,
                                Qt::NoModifier, Qt::NoScrollPhase, false);
       }},
  };
}

TEST(HandlerInput, InputThatCameWhileAHandlerRanIsDroppedAndLaterInputIsNot) {
  QWidget target;
  InputCounter counter;
  target.installEventFilter(&counter);
  for (const auto& kind : inputKinds()) {
    counter.count = 0;
    // Inside the handler, the event is only posted and never processed. So it is still queued when
    // dispatch returns, and it must not reach the filter afterwards.
    dispatch([&] { QCoreApplication::postEvent(&target, kind.make()); });
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 0) << kind.name;

    // The same kind of event posted after the handler has ended arrives, which shows the earlier
    // drop was confined to the handler.
    QCoreApplication::postEvent(&target, kind.make());
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 1) << kind.name << " after the handler";
  }
}

// The two clicks posted inside the action handler are still waiting while it redraws. They must
// not press the button a second time.
TEST(HandlerInput, AClickDuringAButtonsHandlerDoesNotPressItAgain) {
  Window window("Test.Input");
  window.applyRecord(makeRecord(RecordKind::Window, {{"Width", std::int64_t{200}}, {"Height", std::int64_t{100}}}));
  window.addControl("Button1", std::make_unique<PushButton>());
  auto& button = window.controlAs<PushButton>("Button1");
  button.applyRecord(window, makeRecord(RecordKind::PushButton, placed("Button1", 10, 10, 80, 24)));
  int presses = 0;
  button.setActionHandler([&] {
    ++presses;
    // The user clicks the button again while the handler still runs.
    QWidget* w = button.widget();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The global position is mapped from the widget, so the posted click lands on the button
      // itself.
      QCoreApplication::postEvent(w, new QMouseEvent(type, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                                                     Qt::LeftButton,
                                                     type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                     Qt::NoModifier));
    }
    window.redrawNow();
  });
  window.show();
  QTest::mouseClick(button.widget(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(presses, 1);
  // The button still answers the clicks that come afterwards.
  QTest::mouseClick(button.widget(), Qt::LeftButton);
  EXPECT_EQ(presses, 2);
}

// A window whose handlers ask the window system to close it, as the user's click on the
// close button does.
class ClosingWindow : public Window {
 public:
  // inOpenEvent chooses whether requestClose runs from the open event during construct() or later
  // under dispatch.
  explicit ClosingWindow(bool inOpenEvent) : Window("Test.Closing"), inOpenEvent_(inOpenEvent) {}
  void Layout() override {
    applyRecord(makeRecord(RecordKind::Window,
                           {{"Width", std::int64_t{200}}, {"Height", std::int64_t{100}}, {"Visible", true}}));
  }
  void Event_Open() override {
    if (inOpenEvent_) requestClose();
  }
  void Event_Close() override { log.push_back("close event"); }

  // What a handler does: asks for the close, goes on (also redrawing), then ends.
  void requestClose() {
    log.push_back("handler starts");
    // Asks the window system for the close, just as a click on the title bar's button would.
    widget()->windowHandle()->close();
    redrawNow();
    // Logs whether the close has already taken effect by this point; the test expects "still
    // open".
    log.push_back(widget()->isVisible() ? "still open" : "closed");
    log.push_back("handler ends");
  }

  std::vector<std::string> log;

 private:
  bool inOpenEvent_;
};

// In both variants, the close event comes only after the handler ends. Afterwards the widget is
// hidden and findOpen no longer finds the window.
TEST(HandlerClose, ACloseRequestDuringAHandlerIsHonouredWhenItEnds) {
  const std::vector<std::string> expected{"handler starts", "still open", "handler ends", "close event"};
  for (const bool inOpenEvent : {true, false}) {
    SCOPED_TRACE(inOpenEvent ? "open event" : "handler from the event loop");
    ClosingWindow window(inOpenEvent);
    window.construct();
    if (!inOpenEvent) dispatch([&] { window.requestClose(); });
    EXPECT_EQ(window.log, expected);
    EXPECT_FALSE(window.widget()->isVisible());
    EXPECT_EQ(Window::findOpen("Test.Closing"), nullptr);
  }
}

// Unlike a request to the window system, the program's own close() runs the close event before the
// handler continues.
TEST(HandlerClose, TheProgramsOwnCloseActsAtOnce) {
  ClosingWindow window(false);
  window.construct();
  dispatch([&] {
    window.close();
    window.log.push_back("handler ends");
  });
  EXPECT_EQ(window.log, (std::vector<std::string>{"close event", "handler ends"}));
}

// A mouse press posted inside the handler before the box opens never reaches the target. The
// Return key pressed while the box is up does reach the box and closes it.
TEST(HandlerMessageBox, DropsInputFromBeforeTheBoxAndTakesInputWhileItIsUp) {
  QWidget target;
  InputCounter counter;
  target.installEventFilter(&counter);
  int countWhileBoxUp = -1;
  bool closedByKey = false;
  // Return on the box, while it is up, closes it (its button does, should it not).
  test_support::MessageBoxAnswer answer([&](QMessageBox& box) {
    countWhileBoxUp = counter.count;
    QTest::keyClick(&box, Qt::Key_Return);
    closedByKey = !box.isVisible();
  });
  dispatch([&] {
    QCoreApplication::postEvent(&target, inputKinds().front().make());
    toolkit::showMessageBox("Box");
  });
  EXPECT_TRUE(answer.answered());
  EXPECT_EQ(countWhileBoxUp, 0);
  EXPECT_TRUE(closedByKey);
}

}  // namespace
