// A top-level window whose controls are added and looked up by name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/failure.h"

class QMainWindow;
class QWidget;

namespace toolkit {

class Control;
class MenuBar;

class Window {
 public:
  // `className` identifies the window class for findOpen ("Window1.Window1").
  explicit Window(std::string className);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The toolkit window's constructor: registers the window as open, then runs Layout
  // and CreateControls, shows the window when its record says visible, and raises the
  // open event, in that order. A failure of Layout or CreateControls passes to the
  // caller (nothing is shown, no open event follows); the open event is a handler like
  // the others: its failure is reported (dispatch) and the window stays as far as it got.
  void construct();
  const std::string& className() const { return className_; }
  // The open window of that class, nullptr when there is none.
  static Window* findOpen(std::string_view className);
  // Hands the window to the toolkit, which keeps it until the run-time ends (windows go
  // before the Qt application does). Answers the window.
  static Window& adopt(std::unique_ptr<Window> window);

  // Events of the window; the defaults do nothing.
  virtual void Layout() {}
  virtual void CreateControls() {}
  virtual void Event_Open() {}
  virtual void Event_Close() {}

  // Controls, owned by the window.
  void addControl(const std::string& name, std::unique_ptr<Control> control);
  Control* control(std::string_view name) const;  // nullptr when absent
  // Type-checked lookup; throws NilObjectException for a missing or wrong-kind control.
  template <class T>
  T& controlAs(std::string_view name) const;
  std::size_t controlCount() const { return controls_.size(); }
  std::vector<std::string> controlNames() const;  // in the order they were added

  // Applies the window's own layout record (size, title, buttons, ...).
  void applyRecord(std::span<const std::uint8_t> record);

  // Shows the window and ends with a redraw now: it is painted when show returns.
  // Virtual, with redrawNow, so that a test's window can count them.
  virtual void show();
  // Paints the window and its controls before it returns; delivers no user input. It
  // lets Qt process its queue without user input (layout, expose, paint; right after a
  // show it waits up to a second for the window system to expose the window, and never
  // for a window that is minimised); input events posted meanwhile are dropped, and
  // window-system input stays queued for the end of the handler (input_gate.h).
  // A hidden window is left alone.
  virtual void redrawNow();
  void close();

  void setMenuBar(std::shared_ptr<MenuBar> bar);
  MenuBar* menuBar() const { return menuBar_.get(); }

  QMainWindow* widget() const { return widget_.get(); }
  // The content area: controls are laid out in its coordinates.
  QWidget* content() const;

 private:
  struct Impl;
  std::string className_;
  std::unique_ptr<QMainWindow> widget_;
  std::shared_ptr<MenuBar> menuBar_;
  std::vector<std::pair<std::string, std::unique_ptr<Control>>> controls_;
  std::unique_ptr<Impl> impl_;
};

// A type-checked conversion of a window; throws NilObjectException for null or another class.
template <class T>
T& windowAs(Window* window) {
  auto* typed = dynamic_cast<T*>(window);
  if (typed == nullptr) throw NilObjectException("window absent or of another class");
  return *typed;
}

template <class T>
T& Window::controlAs(std::string_view name) const {
  auto* typed = dynamic_cast<T*>(control(name));
  if (typed == nullptr) {
    throw NilObjectException("control \"" + std::string(name) + "\" absent or of another kind");
  }
  return *typed;
}

}  // namespace toolkit
