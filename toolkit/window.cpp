#include "toolkit/window.h"

#include <QMainWindow>

#include "toolkit/controls.h"
#include "toolkit/menu.h"

namespace toolkit {
Window::Window(std::string className) : className_(std::move(className)) {}
Window::~Window() = default;
void Window::construct() { Layout(); CreateControls(); Event_Open(); }
Window* Window::findOpen(std::string_view) { return nullptr; }
Window& Window::adopt(std::unique_ptr<Window> window) { return *window.release(); }
void Window::addControl(const std::string& name, std::unique_ptr<Control> control) {
  controls_.emplace_back(name, std::move(control));
}
Control* Window::control(std::string_view name) const {
  for (auto& [n, c] : controls_) if (n == name) return c.get();
  return nullptr;
}
std::vector<std::string> Window::controlNames() const {
  std::vector<std::string> names;
  for (auto& entry : controls_) names.push_back(entry.first);
  return names;
}
void Window::applyRecord(std::span<const std::uint8_t>) {}
void Window::show() {}
void Window::redrawNow() {}
void Window::close() {}
void Window::setMenuBar(std::shared_ptr<MenuBar> bar) { menuBar_ = std::move(bar); }
QWidget* Window::content() const { return nullptr; }
}  // namespace toolkit
namespace toolkit { struct Window::Impl {}; }
