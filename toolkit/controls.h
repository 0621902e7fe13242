// The control kinds. Each wraps one Qt widget; a control's layout record places it
// (window coordinates), parents it and sets its attributes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <QPointer>
#include <QWidget>
#include <QRect>

#include "toolkit/layout_record.h"
#include "toolkit/picture.h"

class QFont;
class QWidget;

namespace toolkit {

class Window;

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual layout::RecordKind kind() const = 0;
  QWidget* widget() const { return widget_; }
  const std::string& name() const { return name_; }

  // Decodes the record by this kind's attribute table and sets every entry, in record
  // order. The parent entry puts the control into the named control of `window` (the
  // window's content when empty), on the page of the enclosing tab panel.
  void applyRecord(Window& window, std::span<const std::uint8_t> record);

  bool visible() const;  // the control's own visible flag
  void setVisible(bool on);
  QRect frame() const;   // in window coordinates
  int page() const { return page_; }  // 1-based tab page, 0 directly on the window

  // Menu handlers registered under a menu item's name.
  void addMenuHandler(const std::string& itemName, std::function<bool()> handler);
  bool hasMenuHandler(std::string_view itemName) const;
  bool invokeMenuHandler(std::string_view itemName);  // false when none is registered

 protected:
  explicit Control(QWidget* widget);
  // Sets one decoded attribute that the common head and tail do not cover.
  virtual void setAttribute(const layout::Entry& entry) = 0;
  // Sets the record's font (name, size, bold, italic, underline); the tab panel puts
  // it on its tab bar only, so that its pages do not pass it on to their controls.
  virtual void applyFont(const QFont& font);
  // Moves the control to `windowFrame` (window coordinates) inside its current parent.
  void setFrame(const QRect& windowFrame);

 private:
  friend class Window;
  QPointer<QWidget> widget_;  // owned; Qt may delete it first with its parent
  std::string name_;
  int page_ = 0;
  bool visible_ = true;
  QRect frame_;  // window coordinates, as the record gives them
  std::map<std::string, std::function<bool()>, std::less<>> menuHandlers_;
};

class TabPanel : public Control {
 public:
  TabPanel();
  layout::RecordKind kind() const override { return layout::RecordKind::TabPanel; }
  int pageCount() const;
  std::string caption(int index) const;  // 0-based
  int selectedPage() const;              // 0-based
  void setSelectedPage(int index);
  QWidget* pageWidget(int page) const;   // 1-based, as in the records

 protected:
  void setAttribute(const layout::Entry& entry) override;
  void applyFont(const QFont& font) override;
};

class Label : public Control {
 public:
  Label();
  layout::RecordKind kind() const override { return layout::RecordKind::Label; }
  std::string text() const;
  void setText(const std::string& text);
  double textSize() const;          // points; 0 is the system size
  void setTextSize(double points);
  bool bold() const;
  void setBold(bool on);
  std::string tooltip() const;
  // Mouse-down; the handler gets x and y in points and answers whether it claims the click.
  void setMouseDownHandler(std::function<bool(int x, int y)> handler);
  // What a press does: the handler through dispatch; false when it fails. A real press
  // that the handler does not claim goes on to the label (text selection).
  bool mouseDown(int x, int y);

 protected:
  void setAttribute(const layout::Entry& entry) override;

 private:
  std::string text_;
  std::function<bool(int, int)> mouseDown_;
};

class TextArea : public Control {
 public:
  TextArea();
  layout::RecordKind kind() const override { return layout::RecordKind::TextArea; }
  std::string text() const;
  void setText(const std::string& text);  // replaces the whole text
  // Adds `text` at the end, no line break in between; the text before is neither read
  // back nor set again, so the widget keeps it (and where it was scrolled to).
  void append(const std::string& text);

 protected:
  void setAttribute(const layout::Entry& entry) override;

 private:
  std::string text_;
};

class Canvas : public Control {
 public:
  Canvas();
  layout::RecordKind kind() const override { return layout::RecordKind::Canvas; }
  // Drawn at its own size at the top-left corner; a picture larger than the canvas is
  // scaled down to fit, keeping its proportions. nullptr: none.
  void setBackdrop(PictureRef picture);
  const PictureRef& backdrop() const;

 protected:
  void setAttribute(const layout::Entry& entry) override;

 private:
  PictureRef backdrop_;
};

class Rectangle : public Control {
 public:
  Rectangle();
  layout::RecordKind kind() const override { return layout::RecordKind::Rectangle; }
  int width() const;
  // Below 0 gives 0; past 2^24 points (beyond any screen) gives 2^24.
  void setWidth(int points);

 protected:
  void setAttribute(const layout::Entry& entry) override;
};

class WebView : public Control {
 public:
  WebView();
  layout::RecordKind kind() const override { return layout::RecordKind::WebView; }
  // Chromium starts with the first show or load of a web view, not before.
  void loadURL(const std::string& address);
  std::string requestedURL() const;  // the last address it was told to load
  int loadRequests() const;          // how many times it was told to load
  // The built-in editing actions; true when handled, false before the view has been
  // shown or loaded. clear deletes the selection through the page's own editing command
  // (Qt has no web action for it).
  bool clear();
  bool copy();
  bool cut();
  bool paste();
  bool selectAll();

 protected:
  void setAttribute(const layout::Entry& entry) override;

 private:
  std::string requested_;
  int loads_ = 0;
};

class PushButton : public Control {
 public:
  PushButton();
  layout::RecordKind kind() const override { return layout::RecordKind::PushButton; }
  std::string caption() const;
  std::string tooltip() const;
  bool isDefault() const;
  void setActionHandler(std::function<void()> handler);
  void press();  // what a click does (through dispatch); for tests too

 protected:
  void setAttribute(const layout::Entry& entry) override;

 private:
  std::function<void()> action_;
};

}  // namespace toolkit
