#include "toolkit/menu.h"

namespace toolkit {
MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;
void MenuItem::setName(std::string name) { name_ = std::move(name); }
void MenuItem::setCaption(std::string caption) { caption_ = std::move(caption); }
void MenuItem::setShortcut(std::string shortcut) { shortcut_ = std::move(shortcut); }
void MenuItem::setAutoEnabled(bool on) { autoEnabled_ = on; }
void MenuItem::setVisible(bool on) { visible_ = on; }
void MenuItem::append(std::shared_ptr<MenuItem> item) { children_.push_back(std::move(item)); }
MenuItem& MenuItem::item(std::size_t index) const { return *children_.at(index); }
MenuItem& MenuItem::child(std::string_view) const { throw NilObjectException("stub"); }
MenuItem* MenuItem::findByName(std::string_view) const { return nullptr; }
void QuitMenuItem::trigger() {}
}  // namespace toolkit
