// Menus: a bar of named menus and items. Qt menus are built from it when a window
// installs the bar.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class MenuItem {
 public:
  MenuItem();
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  void setName(std::string name);
  const std::string& name() const { return name_; }
  void setCaption(std::string caption);  // '&' marks the mnemonic
  const std::string& caption() const { return caption_; }
  // Notation "Cmd+Q": the platform's command key (Ctrl on Linux) plus the key.
  void setShortcut(std::string shortcut);
  const std::string& shortcut() const { return shortcut_; }
  void setAutoEnabled(bool on);
  bool autoEnabled() const { return autoEnabled_; }
  void setVisible(bool on);
  bool visible() const { return visible_; }

  void append(std::shared_ptr<MenuItem> item);  // an item or a menu inside this one
  std::size_t count() const { return children_.size(); }
  MenuItem& item(std::size_t index) const;  // throws NilObjectException past the end
  // The direct child named `name`; throws NilObjectException when there is none.
  MenuItem& child(std::string_view name) const;
  // Searches the whole tree below this item; nullptr when absent.
  MenuItem* findByName(std::string_view name) const;

  // What choosing the item does; the quit item quits the application.
  virtual void trigger() {}

 private:
  std::string name_, caption_, shortcut_;
  bool autoEnabled_ = true;
  bool visible_ = true;
  std::vector<std::shared_ptr<MenuItem>> children_;
};

// Choosing it quits the application through the toolkit.
class QuitMenuItem : public MenuItem {
 public:
  void trigger() override;
};

class MenuBar : public MenuItem {
 public:
  void addMenu(std::shared_ptr<MenuItem> menu) { append(std::move(menu)); }
};

// A type-checked conversion; throws NilObjectException for a null or wrong kind.
template <class T>
T& menuItemAs(MenuItem* item);

}  // namespace toolkit

#include "toolkit/menu_inl.h"
