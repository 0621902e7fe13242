#include "toolkit/window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "toolkit/controls.h"
#include "toolkit/dispatch.h"
#include "toolkit/input_gate.h"
#include "toolkit/internal.h"
#include "toolkit/layout_record.h"
#include "toolkit/menu.h"
#include "toolkit/state_log.h"

namespace toolkit {
namespace {

std::vector<Window*>& openWindows() {
  static std::vector<Window*> windows;
  return windows;
}

// Never destroyed by exit(): Qt's X11 plugin calls exit() when the server goes away,
// and a window destroyed then would outlive parts of Qt. The run-time empties it.
std::vector<std::unique_ptr<Window>>& adoptedWindows() {
  static auto* windows = new std::vector<std::unique_ptr<Window>>;
  return *windows;
}

void markClosed(Window* window) {
  auto& open = openWindows();
  open.erase(std::remove(open.begin(), open.end(), window), open.end());
}

// Windows whose window-system close request came while a handler ran.
std::vector<QPointer<QWidget>>& closeRequests() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

// How long a window just shown may take to come up on the screen before a redraw paints
// it anyway.
constexpr int kFirstExposeWaitMs = 1000;

// Waits until the window system shows `window`, at most `ms`. The dispatcher sleeps
// until an event or the timer wakes it: no polling.
void awaitExpose(QWindow* window, int ms) {
  const QPointer<QWindow> guard(window);
  QTimer timeout;
  timeout.setSingleShot(true);
  timeout.start(ms);
  while (guard && !guard->isExposed() && timeout.isActive()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
}

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(Window& owner) : owner_(owner) {}

  // The program's own close, which acts at once also inside a handler.
  void closeByProgram() {
    byProgram_ = true;
    close();
    byProgram_ = false;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The user's close request while a handler holds the main thread is kept for when
    // it is done: the handler is not cut short, and the request is not lost.
    if (!byProgram_ && internal::handlerRunning()) {
      auto& requests = closeRequests();
      if (std::find(requests.begin(), requests.end(), this) == requests.end()) requests.emplace_back(this);
      event->ignore();
      return;
    }
    // The window closes in every case; Event_Close runs like any handler.
    Window& owner = owner_;
    markClosed(&owner);
    dispatch([&owner] { owner.Event_Close(); });
    event->accept();
  }

 private:
  Window& owner_;
  bool byProgram_ = false;
};

// The content area: its size hint is the window record's size, which is what a
// QMainWindow uses for its first size (menu bar added on top).
class ContentWidget : public QWidget {
 public:
  QSize hint{640, 480};
  QSize sizeHint() const override { return hint; }
};

Qt::WindowFlags frameFlags(std::int64_t frame) {
  switch (frame) {
    case 1:  // movable modal
    case 2:  // modal dialog
    case 8:  // sheet
      return Qt::Dialog;
    case 3:  // floating
    case 7:  // global floating
      return Qt::Tool;
    case 4:  // plain box
    case 5:  // shadowed box
    case 6:  // rounded
      return Qt::Window | Qt::FramelessWindowHint;
    default:  // document window and the rest
      return Qt::Window;
  }
}

}  // namespace

struct Window::Impl {
  bool visibleByRecord = false;
  bool fullScreen = false;
  bool menuBarVisible = true;
  bool constructed = false;
  // Shown and not yet seen on the screen: the next redraw waits for it.
  bool exposePending = false;
};

namespace internal {
void releaseAdoptedWindows() {
  auto& windows = adoptedWindows();
  while (!windows.empty()) windows.pop_back();
}

void logOpenWindows(std::string_view event) {
  for (const Window* window : openWindows()) logWindowState(*window, event);
}

void honourCloseRequests() {
  const auto requests = std::exchange(closeRequests(), {});
  for (const auto& window : requests) {
    if (window) window->close();
  }
}
}  // namespace internal

Window::Window(std::string className)
    : className_(std::move(className)),
      widget_(std::make_unique<MainWindow>(*this)),
      impl_(std::make_unique<Impl>()) {
  auto* content = new ContentWidget;
  content->setObjectName(QStringLiteral("content"));
  widget_->setCentralWidget(content);
}

Window::~Window() {
  markClosed(this);
  // Controls before the Qt window that holds their widgets.
  controls_.clear();
}

void Window::construct() {
  // Open from here on: the open event (and anything it calls) finds this window.
  if (std::find(openWindows().begin(), openWindows().end(), this) == openWindows().end()) {
    openWindows().push_back(this);
  }
  Layout();
  CreateControls();
  impl_->constructed = true;
  // On the screen and painted before the open event, which may hold the main thread
  // for long: its redraws then show the user its progress.
  if (impl_->visibleByRecord) show();
  // The open event is a handler like the others: a failure in it is reported and leaves
  // the window as far as it got.
  dispatch([this] { Event_Open(); });
}

Window* Window::findOpen(std::string_view className) {
  for (Window* window : openWindows()) {
    if (window->className() == className) return window;
  }
  return nullptr;
}

Window& Window::adopt(std::unique_ptr<Window> window) {
  if (!window) throw NilObjectException("adopting an absent window");
  adoptedWindows().push_back(std::move(window));
  return *adoptedWindows().back();
}

void Window::addControl(const std::string& name, std::unique_ptr<Control> control) {
  if (!control) throw NilObjectException("adding an absent control as \"" + name + "\"");
  QWidget* widget = control->widget();
  if (control->name_.empty()) {
    control->name_ = name;
    widget->setObjectName(QString::fromStdString(name));
  }
  // It belongs to the window from now on; its record places it.
  widget->setParent(content());
  widget->setVisible(control->visible_);
  controls_.emplace_back(name, std::move(control));
}

Control* Window::control(std::string_view name) const {
  // The latest control added under a name is the one it answers.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (it->first == name) return it->second.get();
  }
  return nullptr;
}

std::vector<std::string> Window::controlNames() const {
  std::vector<std::string> names;
  names.reserve(controls_.size());
  for (const auto& entry : controls_) names.push_back(entry.first);
  return names;
}

void Window::applyRecord(std::span<const std::uint8_t> record) {
  const auto entries = layout::decode(layout::RecordKind::Window, record);

  QMainWindow* main = widget_.get();
  auto* content = static_cast<ContentWidget*>(this->content());
  QSize size = content->hint;
  QSize minimum(0, 0), maximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  std::optional<std::int64_t> frame;
  bool closeButton = true, maximizeButton = true, minimizeButton = true, resizable = true;
  std::optional<bool> visible;
  std::optional<QColor> background;
  bool hasBackground = false;

  auto dimension = [](const layout::Entry& entry) {
    const auto v = std::get<std::int64_t>(entry.value);
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, QWIDGETSIZE_MAX));
  };
  auto flag = [](const layout::Entry& entry) { return std::get<bool>(entry.value); };

  for (const auto& entry : entries) {
    const std::string_view key = entry.key;
    if (key == "Width") size.setWidth(dimension(entry));
    else if (key == "Height") size.setHeight(dimension(entry));
    else if (key == "MinWidth") minimum.setWidth(dimension(entry));
    else if (key == "MinHeight") minimum.setHeight(dimension(entry));
    else if (key == "MaxWidth") maximum.setWidth(dimension(entry));
    else if (key == "MaxHeight") maximum.setHeight(dimension(entry));
    else if (key == "Frame") frame = std::get<std::int64_t>(entry.value);
    else if (key == "Title") {
      const auto& title = std::get<std::string>(entry.value);
      main->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    }
    else if (key == "CloseButton") closeButton = flag(entry);
    else if (key == "MaximizeButton") maximizeButton = flag(entry);
    else if (key == "MinimizeButton") minimizeButton = flag(entry);
    else if (key == "Resizeable") resizable = flag(entry);
    else if (key == "FullScreen") impl_->fullScreen = flag(entry);
    else if (key == "Visible") visible = flag(entry);
    else if (key == "HasBackColor") hasBackground = flag(entry);
    else if (key == "BackColor") {
      const auto c = std::get<layout::Colour>(entry.value);
      background = QColor(c.red(), c.green(), c.blue(), 255 - c.transparency());
    }
    else if (key == "MenuBarVisible") impl_->menuBarVisible = flag(entry);
    // FullScreenButton, Composite, ClassicProc, Placement (the window manager places
    // it) and LiveResize have no counterpart.
  }

  const bool wasVisible = main->isVisible();
  Qt::WindowFlags flags = frameFlags(frame.value_or(0)) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (closeButton) flags |= Qt::WindowCloseButtonHint;
  if (minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  if (maximizeButton && resizable) flags |= Qt::WindowMaximizeButtonHint;
  if (main->windowFlags() != flags) main->setWindowFlags(flags);

  // The record's size is the content's; the menu bar comes on top of it.
  content->hint = size;
  content->updateGeometry();
  if (resizable) {
    content->setMinimumSize(minimum);
    content->setMaximumSize(maximum);
    main->layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);
    main->resize(main->sizeHint());
  } else {
    content->setFixedSize(size);
    main->layout()->setSizeConstraint(QLayout::SetFixedSize);
  }

  content->setAutoFillBackground(hasBackground && background.has_value());
  if (hasBackground && background) {
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, *background);
    content->setPalette(palette);
  }
  if (QWidget* bar = main->menuWidget()) bar->setVisible(impl_->menuBarVisible);

  if (visible) impl_->visibleByRecord = *visible;
  // Changing the flags hides a shown window. Before construction has finished, showing
  // is construct()'s business.
  if (impl_->constructed) {
    if (visible.value_or(wasVisible)) {
      show();
    } else {
      main->hide();
    }
  }
}

void Window::show() {
  if (!widget_->isVisible()) impl_->exposePending = true;
  if (impl_->fullScreen) {
    widget_->showFullScreen();
  } else {
    widget_->show();
  }
  widget_->raise();
  widget_->activateWindow();
  redrawNow();
}

void Window::redrawNow() {
  QMainWindow* main = widget_.get();
  // A hidden window has nothing to paint.
  if (main->isVisible()) {
    // Let Qt lay out, expose and paint, without input: Qt keeps window-system input and
    // close requests queued with ExcludeUserInputEvents, and the drop takes input events
    // that were posted to the queue (they came while the main thread was held).
    internal::InputDrop drop;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only a window just shown is waited for; one that is minimised stays unseen for as
    // long as the user wants.
    if (std::exchange(impl_->exposePending, false)) awaitExpose(main->windowHandle(), kFirstExposeWaitMs);
    main->repaint();
  }
  internal::logWindowState(*this, "redraw");
}

void Window::close() { static_cast<MainWindow*>(widget_.get())->closeByProgram(); }

void Window::setMenuBar(std::shared_ptr<MenuBar> bar) {
  menuBar_ = std::move(bar);
  if (!menuBar_) {
    widget_->setMenuWidget(nullptr);
    return;
  }
  QMenuBar* qtBar = internal::buildMenuBar(*menuBar_, widget_.get(), [this](MenuItem& item) {
    dispatch([this, &item] {
      // A control with the keyboard focus may answer the item itself.
      QWidget* focus = QApplication::focusWidget();
      for (const auto& [name, control] : controls_) {
        QWidget* w = control->widget();
        if (focus != nullptr && w != nullptr && (w == focus || w->isAncestorOf(focus)) &&
            control->hasMenuHandler(item.name()) && control->invokeMenuHandler(item.name())) {
          return;
        }
      }
      item.trigger();
    });
  });
  qtBar->setVisible(impl_->menuBarVisible);
  widget_->setMenuBar(qtBar);
}

QWidget* Window::content() const { return widget_->centralWidget(); }

}  // namespace toolkit
