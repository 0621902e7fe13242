/*
 * Keeps menus as a tree of MenuItem objects that hold their children by shared pointer, and turns
 * that tree into a Qt menu bar. buildMenuBar makes one QMenu per top-level item, and addItems
 * recurses below it: an item with children becomes a submenu, and a leaf becomes a QAction whose
 * triggered signal calls choose with that item. Shortcuts pass through keySequence, which maps the
 * Cmd/Option notation to Qt's portable text.
 */
#include "toolkit/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include "toolkit/application.h"
#include "toolkit/failure.h"
#include "toolkit/internal.h"

namespace toolkit {

MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;

void MenuItem::setName(std::string name) { name_ = std::move(name); }
void MenuItem::setCaption(std::string caption) { caption_ = std::move(caption); }
void MenuItem::setShortcut(std::string shortcut) { shortcut_ = std::move(shortcut); }
void MenuItem::setAutoEnabled(bool on) { autoEnabled_ = on; }
void MenuItem::setVisible(bool on) { visible_ = on; }

// Children are held by shared pointer, so the same item may stand under several parents; only null
// is refused.
void MenuItem::append(std::shared_ptr<MenuItem> item) {
  if (!item) throw NilObjectException("appending an absent menu item");
  children_.push_back(std::move(item));
}

MenuItem& MenuItem::item(std::size_t index) const {
  if (index >= children_.size()) {
    throw NilObjectException("menu item index " + std::to_string(index) + " past the end of \"" +
                             name_ + "\"");
  }
  return *children_[index];
}

// With duplicate names, the first direct child wins; grandchildren are not searched.
MenuItem& MenuItem::child(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name() == name) return *child;
  }
  throw NilObjectException("menu \"" + name_ + "\" has no item \"" + std::string(name) + "\"");
}

// Depth-first: each child is compared before its own subtree, which is searched before the next
// sibling. This item's own name is never compared.
MenuItem* MenuItem::findByName(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name() == name) return child.get();
    if (MenuItem* below = child->findByName(name)) return below;
  }
  return nullptr;
}

void QuitMenuItem::trigger() { quitApplication(0); }

namespace internal {

// "Cmd+Shift+S" becomes "Ctrl+Shift+S". An empty text yields an empty sequence, which leaves the
// action without a shortcut.
QKeySequence keySequence(std::string_view shortcut) {
  if (shortcut.empty()) return {};
  QStringList parts = QString::fromUtf8(shortcut.data(), static_cast<qsizetype>(shortcut.size()))
                          .split(QLatin1Char('+'));
  // "Cmd++" names the plus key: splitting leaves two empty parts at the end.
  if (parts.size() >= 2 && parts.back().isEmpty()) {
    // "Cmd++" splits into Cmd, empty, empty; dropping one empty part and renaming the other gives
    // Cmd, +.
    parts.removeLast();
    parts.back() = QStringLiteral("+");
  }
  QStringList qt;
  for (const QString& part : parts) {
    // Trimming lets "Cmd + Q" work. Names match without regard to case, and other names pass
    // through for Qt to parse.
    const QString p = part.trimmed();
    if (p.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0 ||
        p.compare(QLatin1String("Command"), Qt::CaseInsensitive) == 0) {
      qt << QStringLiteral("Ctrl");
    } else if (p.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0 ||
               p.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0) {
      qt << QStringLiteral("Alt");
    } else {
      qt << p;
    }
  }
  return QKeySequence::fromString(qt.join(QLatin1Char('+')), QKeySequence::PortableText);
}

namespace {

QString qtText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void addItems(QMenu* menu, const MenuItem& parent, const std::function<void(MenuItem&)>& choose) {
  for (std::size_t i = 0; i < parent.count(); ++i) {
    MenuItem& item = parent.item(i);
    // A submenu's own shortcut and name are not used, and choosing it never reaches choose.
    if (item.count() > 0) {
      QMenu* sub = menu->addMenu(qtText(item.caption()));
      sub->menuAction()->setVisible(item.visible());
      sub->menuAction()->setEnabled(item.autoEnabled());
      addItems(sub, item, choose);
      continue;
    }
    QAction* action = menu->addAction(qtText(item.caption()));
    action->setObjectName(qtText(item.name()));
    action->setShortcut(keySequence(item.shortcut()));
    action->setVisible(item.visible());
    action->setEnabled(item.autoEnabled());
    // The action is the connection's context, so the connection ends with the action; the lambda
    // keeps a reference to the item in the tree.
    QObject::connect(action, &QAction::triggered, action, [&item, choose] { choose(item); });
  }
}

}  // namespace

QMenuBar* buildMenuBar(const MenuBar& bar, QWidget* parent, std::function<void(MenuItem&)> choose) {
  auto* qtBar = new QMenuBar(parent);
  // Inside the window on every desktop, also where a global menu service exists.
  qtBar->setNativeMenuBar(false);
  // Every top-level item becomes a menu, even with no children, and is never passed to choose.
  for (std::size_t i = 0; i < bar.count(); ++i) {
    MenuItem& menuItem = bar.item(i);
    QMenu* menu = qtBar->addMenu(qtText(menuItem.caption()));
    menu->setObjectName(qtText(menuItem.name()));
    menu->menuAction()->setVisible(menuItem.visible());
    menu->menuAction()->setEnabled(menuItem.autoEnabled());
    addItems(menu, menuItem, choose);
  }
  return qtBar;
}

}  // namespace internal
}  // namespace toolkit
