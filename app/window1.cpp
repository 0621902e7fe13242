// The main window: its state, its controls and its handlers.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "app/measurement/steps.h"
#include "app/window1_layout.h"

using toolkit::layout::RecordKind;

namespace {

// Links each canvas name in the layout to the function that yields its picture. The four names are
// the four Canvas rows of window1_layout::kControls.
struct Backdrop {
  std::string_view canvas;
  toolkit::PictureRef (*picture)();
};
constexpr std::array<Backdrop, 4> kBackdrops{{
    {"GPULogo", &RadeonLogo},
    {"PcieInfo", &PCIeZeverador},
    {"Canvas1", &pciegen3vsgen4},
    {"GIGAFLOPS", &Bildschirmfoto128},
}};

// Linear search by canvas name. A name not in the table gives nullptr, which goes to setBackdrop
// as it is.
toolkit::PictureRef backdropOf(std::string_view canvas) {
  for (const auto& b : kBackdrops) {
    if (b.canvas == canvas) return b.picture();
  }
  return nullptr;
}

// The web view's built-in editing actions, under the menu item names that reach them.
struct EditAction {
  // The menu item name under which the web view registers the handler.
  const char* item;
  // The WebView member called on the view; its bool is what the menu handler returns.
  bool (toolkit::WebView::*action)();
};
constexpr std::array<EditAction, 5> kEditActions{{
    {"EditClear", &toolkit::WebView::clear},
    {"EditCopy", &toolkit::WebView::copy},
    {"EditCut", &toolkit::WebView::cut},
    {"EditPaste", &toolkit::WebView::paste},
    {"EditSelectAll", &toolkit::WebView::selectAll},
}};

// Throws NilObjectException when the window has no menu bar; otherwise it returns whatever
// findByName gives, with no further check.
toolkit::MenuItem* itemBelowMenuBar(const toolkit::Window& window, std::string_view name) {
  toolkit::MenuBar* bar = window.menuBar();
  if (bar == nullptr) throw toolkit::NilObjectException("the window has no menu bar");
  return bar->findByName(name);
}

}  // namespace

// ------------------------------------------------------------------------- TextArray4

std::string& TextArray4::operator[](std::int64_t index) {
  // Rejects negative indexes and those past lastIndex() before the cast to size_t, so a negative
  // value never turns into a huge offset.
  if (index < 0 || index > lastIndex()) {
    throw toolkit::NilObjectException("array index " + std::to_string(index) + " out of 0 to 3");
  }
  return items_[static_cast<std::size_t>(index)];
}

const std::string& TextArray4::operator[](std::int64_t index) const {
  // Goes through the checked non-const overload so the bounds test lives in one place; it only
  // reads the element it returns.
  return const_cast<TextArray4&>(*this)[index];
}

// ---------------------------------------------------------------------------- Window1

Window1::Window1() : toolkit::Window(std::string(kClassName)) { startup::RegisterClasses(); }

Window1::~Window1() = default;

// The menu bar is set first. FileMenu and FileQuit go through itemBelowMenuBar, which throws while
// the window has no menu bar.
void Window1::Layout() {
  setMenuBar(::MenuBar1());
  applyRecord(window1_layout::kWindow);
}

void Window1::CreateControls() { CreateControls0(); }

// Builds each control in kControls order. It adds the control under its row name, fetches it back
// by kind, gives a canvas its backdrop before its record is applied, applies the record with this
// window, then wires handlers by name.
void Window1::CreateControls0() {
  for (const auto& row : window1_layout::kControls) {
    addControl(std::string(row.name), NewControl(row.kind));
    toolkit::Control* control = &lookUp(row.name, row.kind);
    if (row.kind == RecordKind::Canvas) {
      dynamic_cast<toolkit::Canvas&>(*control).setBackdrop(backdropOf(row.name));
      control = &lookUp(row.name, row.kind);
    }
    control->applyRecord(*this, row.record);
    connect(row.name);
  }
}

// Makes one fresh control per kind. The Window kind describes the window itself, so reaching it
// throws.
std::unique_ptr<toolkit::Control> Window1::NewControl(RecordKind kind) {
  switch (kind) {
    case RecordKind::TabPanel: return std::make_unique<toolkit::TabPanel>();
    case RecordKind::Label: return std::make_unique<toolkit::Label>();
    case RecordKind::TextArea: return std::make_unique<toolkit::TextArea>();
    case RecordKind::Canvas: return std::make_unique<toolkit::Canvas>();
    case RecordKind::Rectangle: return std::make_unique<toolkit::Rectangle>();
    case RecordKind::WebView: return std::make_unique<toolkit::WebView>();
    case RecordKind::PushButton: return std::make_unique<toolkit::PushButton>();
    case RecordKind::Window: break;
  }
  throw toolkit::NilObjectException("no control kind for a window record");
}

// Uses the same kind-to-type mapping as NewControl, so the two switches have to list the same
// kinds.
toolkit::Control& Window1::lookUp(std::string_view name, RecordKind kind) {
  switch (kind) {
    case RecordKind::TabPanel: return controlAs<toolkit::TabPanel>(name);
    case RecordKind::Label: return controlAs<toolkit::Label>(name);
    case RecordKind::TextArea: return controlAs<toolkit::TextArea>(name);
    case RecordKind::Canvas: return controlAs<toolkit::Canvas>(name);
    case RecordKind::Rectangle: return controlAs<toolkit::Rectangle>(name);
    case RecordKind::WebView: return controlAs<toolkit::WebView>(name);
    case RecordKind::PushButton: return controlAs<toolkit::PushButton>(name);
    case RecordKind::Window: break;
  }
  throw toolkit::NilObjectException("no control kind for a window record");
}

// Only Label1, HTMLViewer1 and runagain get handlers; any other name is passed over. The lambdas
// hold references to these controls and to this window.
void Window1::connect(std::string_view name) {
  if (name == "Label1") {
    auto& label = controlAs<toolkit::Label>("Label1");
    label.setMouseDownHandler([this, &label](int x, int y) { return Label1_MouseDown(label, x, y); });
  } else if (name == "HTMLViewer1") {
    // Registers one menu handler per entry of kEditActions. Each lambda copies its own member
    // pointer, so the five handlers stay distinct after the loop moves on.
    for (const auto& edit : kEditActions) {
      auto& view = controlAs<toolkit::WebView>("HTMLViewer1");
      view.addMenuHandler(edit.item, [&view, action = edit.action] { return (view.*action)(); });
    }
  } else if (name == "runagain") {
    auto& button = controlAs<toolkit::PushButton>("runagain");
    button.setActionHandler([this, &button] { runagain_Action(button); });
  }
}

// Opening the window starts the measurement run on it.
void Window1::Event_Open() { measurement::MeasurementRun(*this); }

// Closing this window quits the whole application with code 0.
void Window1::Event_Close() { toolkit::quitApplication(0); }

// Asks the toolkit by class name, not by this object's state.
bool Window1::IsEventImplemented(std::string_view eventName) const {
  return toolkit::isEventImplemented(kClassName, eventName);
}

// The label and the click position are ignored. Any click shows the web view, which the layout
// hides, and loads the author page into it; false goes back to the toolkit.
bool Window1::Label1_MouseDown(toolkit::Label& /*label*/, int /*x*/, int /*y*/) {
  HTMLViewer1().setVisible(true);
  HTMLViewer1().loadURL(std::string(window1_layout::kNBodyAuthorPage));
  return false;
}

// Passes the run-again request to the measurement code with this window.
void Window1::runagain_Action(toolkit::PushButton& /*button*/) { measurement::RunAgain(*this); }

// Nothing is cached: each accessor here looks its object up by name on every call.
toolkit::MenuItem& Window1::FileMenu() {
  return toolkit::menuItemAs<toolkit::MenuItem>(itemBelowMenuBar(*this, "FileMenu"));
}

toolkit::QuitMenuItem& Window1::FileQuit() {
  return toolkit::menuItemAs<toolkit::QuitMenuItem>(itemBelowMenuBar(*this, "FileQuit"));
}

toolkit::TabPanel& Window1::TabPanel1() { return controlAs<toolkit::TabPanel>("TabPanel1"); }
toolkit::Label& Window1::Text_Devices() { return controlAs<toolkit::Label>("Text_Devices"); }
toolkit::Label& Window1::StaticText10() { return controlAs<toolkit::Label>("StaticText10"); }
toolkit::TextArea& Window1::TextArea1_console() {
  return controlAs<toolkit::TextArea>("TextArea1_console");
}
toolkit::Canvas& Window1::GPULogo() { return controlAs<toolkit::Canvas>("GPULogo"); }
toolkit::Label& Window1::Label9() { return controlAs<toolkit::Label>("Label9"); }
toolkit::Label& Window1::Label8() { return controlAs<toolkit::Label>("Label8"); }
toolkit::Label& Window1::Label10() { return controlAs<toolkit::Label>("Label10"); }
toolkit::Label& Window1::Label12() { return controlAs<toolkit::Label>("Label12"); }
toolkit::Label& Window1::Label6() { return controlAs<toolkit::Label>("Label6"); }
toolkit::Label& Window1::Label11() { return controlAs<toolkit::Label>("Label11"); }
toolkit::Canvas& Window1::PcieInfo() { return controlAs<toolkit::Canvas>("PcieInfo"); }
toolkit::Canvas& Window1::Canvas1() { return controlAs<toolkit::Canvas>("Canvas1"); }
toolkit::Rectangle& Window1::BalkenGBS() { return controlAs<toolkit::Rectangle>("BalkenGBS"); }
toolkit::Label& Window1::maxPCILabel() { return controlAs<toolkit::Label>("maxPCILabel"); }
toolkit::Label& Window1::Label14() { return controlAs<toolkit::Label>("Label14"); }
toolkit::Canvas& Window1::GIGAFLOPS() { return controlAs<toolkit::Canvas>("GIGAFLOPS"); }
toolkit::Label& Window1::Label15() { return controlAs<toolkit::Label>("Label15"); }
toolkit::Label& Window1::Label1() { return controlAs<toolkit::Label>("Label1"); }
toolkit::WebView& Window1::HTMLViewer1() { return controlAs<toolkit::WebView>("HTMLViewer1"); }
toolkit::PushButton& Window1::runagain() { return controlAs<toolkit::PushButton>("runagain"); }

// Returns the open window of this class if there is one. Otherwise it creates one, passes
// ownership to the toolkit through adopt, and calls construct on it. The function shares the
// class's name, so inside it the type has to be written as class Window1.
class Window1& Window1() {
  if (toolkit::Window* open = toolkit::Window::findOpen(Window1::kClassName)) {
    return toolkit::windowAs<class Window1>(open);
  }
  auto& window = toolkit::windowAs<class Window1>(
      &toolkit::Window::adopt(std::make_unique<class Window1>()));
  window.construct();
  return window;
}
