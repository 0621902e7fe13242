#include "toolkit/input_gate.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include "toolkit/internal.h"

namespace toolkit::internal {
namespace {

int gHandlerDepth = 0;

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputDrop::InputDrop() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

InputDrop::~InputDrop() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

bool InputDrop::eventFilter(QObject* receiver, QEvent* event) {
  // A shortcut goes to its action or shortcut object, the rest to a widget. Qt's own
  // bookkeeping on the window (which widget holds the mouse) still sees the input.
  if (event->type() == QEvent::Shortcut) return true;
  return receiver->isWidgetType() && isUserInput(event->type());
}

HandlerScope::HandlerScope() { ++gHandlerDepth; }

HandlerScope::~HandlerScope() {
  if (gHandlerDepth > 1) {
    --gHandlerDepth;
    return;
  }
  // Still counted as running, so that the close requests met here are kept, not acted on
  // halfway through.
  dropArrivedInput();
  logOpenWindows("handler end");
  gHandlerDepth = 0;
  honourCloseRequests();
}

bool handlerRunning() { return gHandlerDepth > 0; }

void dropArrivedInput() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  InputDrop drop;
  // Processes the queue, asks the window system for everything it sent before now, and
  // processes that too.
  QGuiApplication::sync();
  // Input that a redraw now set aside (ExcludeUserInputEvents) waits in the platform's
  // queue until the event dispatcher is woken (xcb under glib): wake it, so that this
  // pass takes that input too, and a close request is not left waiting for the next
  // event from the window system.
  if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher()) dispatcher->wakeUp();
  QCoreApplication::processEvents();
}

}  // namespace toolkit::internal
