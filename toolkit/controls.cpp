#include "toolkit/controls.h"

#include <QWidget>

namespace toolkit {
Control::Control(QWidget* widget) : widget_(widget) {}
Control::~Control() = default;
void Control::applyRecord(Window&, std::span<const std::uint8_t>) {}
bool Control::visible() const { return visible_; }
void Control::setVisible(bool on) { visible_ = on; }
QRect Control::frame() const { return {}; }
void Control::addMenuHandler(const std::string& itemName, std::function<bool()> handler) { menuHandlers_[itemName] = std::move(handler); }
bool Control::hasMenuHandler(std::string_view itemName) const { return menuHandlers_.find(itemName) != menuHandlers_.end(); }
bool Control::invokeMenuHandler(std::string_view) { return false; }

TabPanel::TabPanel() : Control(nullptr) {}
int TabPanel::pageCount() const { return 0; }
std::string TabPanel::caption(int) const { return {}; }
int TabPanel::selectedPage() const { return 0; }
void TabPanel::setSelectedPage(int) {}
QWidget* TabPanel::pageWidget(int) const { return nullptr; }
void TabPanel::setAttribute(const layout::Entry&) {}

Label::Label() : Control(nullptr) {}
std::string Label::text() const { return {}; }
void Label::setText(const std::string&) {}
double Label::textSize() const { return 0; }
void Label::setTextSize(double) {}
bool Label::bold() const { return false; }
void Label::setBold(bool) {}
std::string Label::tooltip() const { return {}; }
void Label::setMouseDownHandler(std::function<bool(int, int)>) {}
bool Label::mouseDown(int, int) { return false; }
void Label::setAttribute(const layout::Entry&) {}

TextArea::TextArea() : Control(nullptr) {}
std::string TextArea::text() const { return {}; }
void TextArea::setText(const std::string&) {}
void TextArea::setAttribute(const layout::Entry&) {}

Canvas::Canvas() : Control(nullptr) {}
void Canvas::setBackdrop(PictureRef) {}
const PictureRef& Canvas::backdrop() const { static PictureRef none; return none; }
void Canvas::setAttribute(const layout::Entry&) {}

Rectangle::Rectangle() : Control(nullptr) {}
int Rectangle::width() const { return 0; }
void Rectangle::setWidth(int) {}
void Rectangle::setAttribute(const layout::Entry&) {}

WebView::WebView() : Control(nullptr) {}
void WebView::loadURL(const std::string&) {}
std::string WebView::requestedURL() const { return {}; }
int WebView::loadRequests() const { return 0; }
bool WebView::clear() { return false; }
bool WebView::copy() { return false; }
bool WebView::cut() { return false; }
bool WebView::paste() { return false; }
bool WebView::selectAll() { return false; }
void WebView::setAttribute(const layout::Entry&) {}

PushButton::PushButton() : Control(nullptr) {}
std::string PushButton::caption() const { return {}; }
std::string PushButton::tooltip() const { return {}; }
bool PushButton::isDefault() const { return false; }
void PushButton::setActionHandler(std::function<void()>) {}
void PushButton::press() {}
void PushButton::setAttribute(const layout::Entry&) {}
}  // namespace toolkit
namespace toolkit {
void Control::applyFont(const QFont&) {}
void TabPanel::applyFont(const QFont&) {}
}  // namespace toolkit
