#include "toolkit/controls.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextOption>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "toolkit/dispatch.h"
#include "toolkit/failure.h"
#include "toolkit/system_font.h"
#include "toolkit/window.h"

namespace toolkit {
namespace {

// Widget properties through which the widgets find their place without the controls.
constexpr const char* kFrameProperty = "quillonFrame";       // QRect, window coordinates
constexpr const char* kFontSizeProperty = "quillonFontSize";  // double, 0 = system size

QString qt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const std::string& stringOf(const layout::Entry& entry) { return std::get<std::string>(entry.value); }
bool boolOf(const layout::Entry& entry) { return std::get<bool>(entry.value); }
std::int64_t integerOf(const layout::Entry& entry) { return std::get<std::int64_t>(entry.value); }

// Positions and sizes lie within this many points either way (Qt's widgets stop short
// of it), so that a frame's edges never overflow an int.
constexpr int kCoordinateLimit = 1 << 24;

// Positions and sizes: far beyond any screen is a broken record, not a wrap-around.
int coordinateOf(const layout::Entry& entry) {
  const std::int64_t v = integerOf(entry);
  constexpr std::int64_t kLimit = kCoordinateLimit;
  if (v < -kLimit || v > kLimit) {
    throw LayoutRecordError("\"" + std::string(entry.key) + "\" value " + std::to_string(v) +
                            " is out of range");
  }
  return static_cast<int>(v);
}

QColor colourOf(const layout::Entry& entry) {
  const auto c = std::get<layout::Colour>(entry.value);
  return QColor(c.red(), c.green(), c.blue(), 255 - c.transparency());
}

// 0 is the toolkit's default (left), 1 left, 2 centred, 3 right.
Qt::Alignment horizontalAlignment(std::int64_t value) {
  switch (value) {
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

// A size of the layout. Its points are the unit of its positions too (one device-
// independent pixel), so text keeps its proportions to the frames it was laid out
// for. 0 (and anything not above it, NaN too) is the application's own size.
void setFontSize(QFont& font, double size, std::uint8_t unit = 0) {
  if (!(size > 0)) {
    const QFont system = QApplication::font();
    if (system.pixelSize() > 0) {
      font.setPixelSize(system.pixelSize());
    } else {
      font.setPointSizeF(system.pointSizeF() > 0 ? system.pointSizeF() : 10.0);
    }
    return;
  }
  switch (unit) {
    case 3: size *= 72.0; break;         // inches
    case 4: size *= 72.0 / 25.4; break;  // millimetres
    default: break;                      // default, pixels, points: all one unit here
  }
  // Bounded before the conversion to int, which is undefined past its range.
  constexpr double kLargest = 4096;  // beyond any screen
  font.setPixelSize(std::max(1, static_cast<int>(std::min(size, kLargest) + 0.5)));
}

void setPaletteColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// The window-coordinate position of a container's top-left corner: a control carries
// its frame; anything between (a tab page, the tab panel's page stack) adds its offset.
QPoint windowOrigin(const QWidget* container) {
  QPoint offset;
  for (const QWidget* w = container; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    const QVariant frame = w->property(kFrameProperty);
    if (frame.isValid()) return frame.toRect().topLeft() + offset;
    if (w->parentWidget() != nullptr && w->parentWidget()->isWindow()) break;  // the content
    offset += w->pos();
  }
  return offset;
}

void placeInParent(QWidget* widget) {
  const QVariant frame = widget->property(kFrameProperty);
  if (!frame.isValid()) return;
  const QPoint origin = widget->parentWidget() != nullptr ? windowOrigin(widget->parentWidget()) : QPoint();
  widget->setGeometry(frame.toRect().translated(-origin));
}

class TabWidget : public QTabWidget {
 public:
  TabWidget() {
    // The pages move when the tab widget lays itself out (show, font, size); their
    // controls keep their window coordinates.
    if (auto* stack = findChild<QStackedWidget*>()) stack->installEventFilter(this);
  }

  void relayoutPages() {
    for (int i = 0; i < count(); ++i) {
      for (QObject* child : widget(i)->children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) placeInParent(w);
      }
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) relayoutPages();
    return QTabWidget::eventFilter(watched, event);
  }
};

class LabelWidget : public QLabel {
 public:
  std::function<bool(int, int)> pressed;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    if (pressed && pressed(at.x(), at.y())) {
      event->accept();
      return;
    }
    QLabel::mousePressEvent(event);
  }
};

class CanvasWidget : public QWidget {
 public:
  PictureRef backdrop;

 protected:
  // The backdrop at its own size at the top-left corner; one larger than the canvas is
  // scaled down to fit, keeping its proportions, rather than cut off.
  void paintEvent(QPaintEvent*) override {
    if (!backdrop || backdrop->pixmap().isNull()) return;
    const QPixmap& pixmap = backdrop->pixmap();
    QSizeF size = pixmap.deviceIndependentSize();
    if (size.width() > width() || size.height() > height()) {
      size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(QPointF(0, 0), size), pixmap, QRectF(pixmap.rect()));
  }
};

class RectangleWidget : public QWidget {
 public:
  QColor fill{0, 0, 0}, topLeft{0, 0, 0}, bottomRight{0, 0, 0};
  double border = 1.0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), fill);
    if (border <= 0) return;
    const qreal b = border;
    const qreal w = width(), h = height();
    painter.fillRect(QRectF(0, 0, w, b), topLeft);
    painter.fillRect(QRectF(0, 0, b, h), topLeft);
    painter.fillRect(QRectF(0, h - b, w, b), bottomRight);
    painter.fillRect(QRectF(w - b, 0, b, h), bottomRight);
  }
};

// Chromium starts with the first QWebEngineView: only when the view is shown or told to
// load, so windows that never show it (and tests without a GPU) never start it.
class WebViewWidget : public QWidget {
 public:
  WebViewWidget() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

  QWebEngineView* view() const { return view_; }

  QWebEngineView* ensureView() {
    if (view_ == nullptr) {
      view_ = new QWebEngineView(this);
      layout()->addWidget(view_);
    }
    return view_;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    ensureView();
    QWidget::showEvent(event);
  }

 private:
  QWebEngineView* view_ = nullptr;
};

template <class W>
W* as(QWidget* widget) {
  return static_cast<W*>(widget);
}

}  // namespace

// ---- Control --------------------------------------------------------------------------

Control::Control(QWidget* widget) : widget_(widget) {}

Control::~Control() {
  // The window's widget tree may have taken it already. Quiet first: the kinds' signal
  // handlers point into parts of this object that are gone by now.
  if (widget_) widget_->blockSignals(true);
  delete widget_.data();
}

void Control::applyFont(const QFont& font) { widget_->setFont(font); }

void Control::setFrame(const QRect& windowFrame) {
  frame_ = windowFrame;
  widget_->setProperty(kFrameProperty, windowFrame);
  placeInParent(widget_);
}

void Control::applyRecord(Window& window, std::span<const std::uint8_t> record) {
  // A malformed record changes nothing.
  const auto entries = layout::decode(kind(), record);

  QRect frame = frame_;
  std::optional<std::string> parentName;
  std::optional<std::string> fontName;
  std::optional<double> fontSize;
  std::optional<bool> bold, italic, underline;
  std::uint8_t fontUnit = 0;

  for (const auto& entry : entries) {
    const std::string_view key = entry.key;
    if (key == "Name") {
      name_ = stringOf(entry);
      widget_->setObjectName(qt(name_));
    } else if (key == "Left") {
      frame.moveLeft(coordinateOf(entry));
    } else if (key == "Top") {
      frame.moveTop(coordinateOf(entry));
    } else if (key == "Width") {
      frame.setWidth(coordinateOf(entry));
    } else if (key == "Height") {
      frame.setHeight(coordinateOf(entry));
    } else if (key == "PanelIndex") {
      const auto page = integerOf(entry);
      if (page < 0 || page > std::numeric_limits<int>::max()) {
        throw LayoutRecordError("page " + std::to_string(page) + " is out of range");
      }
      page_ = static_cast<int>(page);
    } else if (key == "Parent") {
      parentName = stringOf(entry);
    } else if (key == "Visible") {
      visible_ = boolOf(entry);
    } else if (key == "Enabled") {
      widget_->setEnabled(boolOf(entry));
    } else if (key == "Tooltip") {
      widget_->setToolTip(qt(stringOf(entry)));
    } else if (key == "TabStop") {
      if (!boolOf(entry)) widget_->setFocusPolicy(Qt::FocusPolicy(widget_->focusPolicy() & ~Qt::TabFocus));
    } else if (key == "FontName") {
      fontName = stringOf(entry);
    } else if (key == "FontSize") {
      fontSize = std::get<float>(entry.value);
    } else if (key == "FontUnit") {
      fontUnit = std::get<std::uint8_t>(entry.value);
    } else if (key == "Bold") {
      bold = boolOf(entry);
    } else if (key == "Italic") {
      italic = boolOf(entry);
    } else if (key == "Underline") {
      underline = boolOf(entry);
    } else if (key == "Index" || key == "LockLeft" || key == "LockTop" || key == "LockRight" ||
               key == "LockBottom" || key == "TabIndex" || key == "AutoDeactivate") {
      // Control arrays, anchoring in a window that never resizes, the tab order (Qt
      // follows creation order) and inactive drawing have no use here.
    } else {
      setAttribute(entry);
    }
  }

  if (fontName || fontSize || bold || italic || underline) {
    QFont font = QApplication::font();
    // Every field set explicitly, so that nothing is inherited from the parent's font.
    const bool system = !fontName || fontName->empty() || *fontName == "System";
    font.setFamilies({system ? systemFontFamily() : qt(*fontName)});
    const double size = fontSize.value_or(0.0);
    setFontSize(font, size, fontUnit);
    font.setBold(bold.value_or(false));
    font.setItalic(italic.value_or(false));
    font.setUnderline(underline.value_or(false));
    widget_->setProperty(kFontSizeProperty, size > 0 ? size : 0.0);
    applyFont(font);
  }

  // The parent comes last in the record; position needs it, so place everything now.
  QWidget* container = window.content();
  if (parentName && !parentName->empty()) {
    Control* parent = window.control(*parentName);
    if (parent == nullptr || parent == this) {
      throw NilObjectException("parent \"" + *parentName + "\" of control \"" + name_ + "\" absent");
    }
    if (auto* panel = dynamic_cast<TabPanel*>(parent)) {
      container = panel->pageWidget(page_);
      if (container == nullptr) {
        throw NilObjectException("tab panel \"" + *parentName + "\" has no page " +
                                 std::to_string(page_) + " for control \"" + name_ + "\"");
      }
    } else {
      container = parent->widget();
    }
  }
  if (container == nullptr) throw NilObjectException("window content absent");
  if (widget_->parentWidget() != container) widget_->setParent(container);
  setFrame(frame);
  // Reparenting hides a widget; an explicitly hidden one stays hidden when the window shows.
  widget_->setVisible(visible_);
}

bool Control::visible() const { return visible_; }

void Control::setVisible(bool on) {
  visible_ = on;
  widget_->setVisible(on);
}

QRect Control::frame() const { return frame_; }

void Control::addMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  menuHandlers_[itemName] = std::move(handler);
}

bool Control::hasMenuHandler(std::string_view itemName) const {
  return menuHandlers_.find(itemName) != menuHandlers_.end();
}

bool Control::invokeMenuHandler(std::string_view itemName) {
  const auto found = menuHandlers_.find(itemName);
  if (found == menuHandlers_.end() || !found->second) return false;
  return found->second();
}

// ---- TabPanel -------------------------------------------------------------------------

TabPanel::TabPanel() : Control(new TabWidget) {}

int TabPanel::pageCount() const { return as<QTabWidget>(widget())->count(); }

std::string TabPanel::caption(int index) const {
  auto* tabs = as<QTabWidget>(widget());
  if (index < 0 || index >= tabs->count()) {
    throw NilObjectException("tab panel \"" + name() + "\" has no tab " + std::to_string(index));
  }
  return tabs->tabText(index).replace(QLatin1String("&&"), QLatin1String("&")).toStdString();
}

int TabPanel::selectedPage() const { return as<QTabWidget>(widget())->currentIndex(); }

void TabPanel::setSelectedPage(int index) {
  auto* tabs = as<QTabWidget>(widget());
  if (index < 0 || index >= tabs->count()) {
    throw NilObjectException("tab panel \"" + name() + "\" has no tab " + std::to_string(index));
  }
  tabs->setCurrentIndex(index);
}

QWidget* TabPanel::pageWidget(int page) const {
  auto* tabs = as<QTabWidget>(widget());
  if (page < 1 || page > tabs->count()) return nullptr;
  return tabs->widget(page - 1);
}

void TabPanel::applyFont(const QFont& font) { as<QTabWidget>(widget())->tabBar()->setFont(font); }

void TabPanel::setAttribute(const layout::Entry& entry) {
  auto* tabs = as<TabWidget>(widget());
  if (entry.key == "Captions") {
    // One caption per page, separated by CR; '&' is shown as it stands.
    const QStringList captions = qt(stringOf(entry)).split(QLatin1Char('\r'));
    for (int i = 0; i < captions.size(); ++i) {
      QString caption = captions[i];
      caption.replace(QLatin1String("&"), QLatin1String("&&"));
      if (i < tabs->count()) {
        tabs->setTabText(i, caption);
      } else {
        auto* page = new QWidget;
        page->setAutoFillBackground(false);
        tabs->addTab(page, caption);
      }
    }
    while (tabs->count() > captions.size()) {
      QWidget* page = tabs->widget(tabs->count() - 1);
      tabs->removeTab(tabs->count() - 1);
      delete page;
    }
  } else if (entry.key == "SelectedPage") {
    const auto index = integerOf(entry);
    if (index >= 0 && index < tabs->count()) tabs->setCurrentIndex(static_cast<int>(index));
  }
  // SmallTabs and Transparent: Qt's tab widget has one size and draws its own frame.
}

// ---- Label ----------------------------------------------------------------------------

Label::Label() : Control(new LabelWidget) {
  auto* label = as<LabelWidget>(widget());
  // Texts are shown as they are, never as markup; they start at the top of the frame.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->pressed = [this](int x, int y) { return mouseDown(x, y); };
}

std::string Label::text() const { return text_; }

void Label::setText(const std::string& text) {
  text_ = text;
  as<QLabel>(widget())->setText(qt(text));
}

double Label::textSize() const {
  const QVariant size = widget()->property(kFontSizeProperty);
  return size.isValid() ? size.toDouble() : 0.0;
}

void Label::setTextSize(double points) {
  QFont font = widget()->font();
  setFontSize(font, points);
  widget()->setProperty(kFontSizeProperty, points > 0 ? points : 0.0);
  widget()->setFont(font);
}

bool Label::bold() const { return widget()->font().bold(); }

void Label::setBold(bool on) {
  QFont font = widget()->font();
  font.setBold(on);
  widget()->setFont(font);
}

std::string Label::tooltip() const { return widget()->toolTip().toStdString(); }

void Label::setMouseDownHandler(std::function<bool(int x, int y)> handler) {
  mouseDown_ = std::move(handler);
}

bool Label::mouseDown(int x, int y) {
  bool claimed = false;
  dispatch([&] {
    if (mouseDown_) claimed = mouseDown_(x, y);
  });
  return claimed;
}

void Label::setAttribute(const layout::Entry& entry) {
  auto* label = as<QLabel>(widget());
  if (entry.key == "Multiline") {
    label->setWordWrap(boolOf(entry));
  } else if (entry.key == "Selectable") {
    label->setTextInteractionFlags(boolOf(entry) ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
  } else if (entry.key == "TextAlign") {
    label->setAlignment(horizontalAlignment(integerOf(entry)) | Qt::AlignTop);
  } else if (entry.key == "TextColor") {
    setPaletteColour(label, QPalette::WindowText, colourOf(entry));
  } else if (entry.key == "Text") {
    setText(stringOf(entry));
  }
  // Transparent (labels draw no background of their own), DataSource and DataField
  // (no data binding) are dropped.
}

// ---- TextArea -------------------------------------------------------------------------

TextArea::TextArea() : Control(new QPlainTextEdit) {
  auto* edit = as<QPlainTextEdit>(widget());
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Typing (when not read-only) changes the text the program reads back.
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                   [this, edit] { text_ = edit->toPlainText().toStdString(); });
}

std::string TextArea::text() const { return text_; }

void TextArea::setText(const std::string& text) {
  auto* edit = as<QPlainTextEdit>(widget());
  {
    // The program's bytes are kept as given; the widget shows their UTF-8 reading.
    const QSignalBlocker quiet(edit);
    edit->setPlainText(qt(text));
  }
  text_ = text;
}

void TextArea::append(const std::string& text) {
  auto* edit = as<QPlainTextEdit>(widget());
  {
    const QSignalBlocker quiet(edit);
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(qt(text));
  }
  text_ += text;
}

void TextArea::setAttribute(const layout::Entry& entry) {
  auto* edit = as<QPlainTextEdit>(widget());
  const std::string_view key = entry.key;
  if (key == "BackColor") {
    setPaletteColour(edit, QPalette::Base, colourOf(entry));
  } else if (key == "TextColor") {
    setPaletteColour(edit, QPalette::Text, colourOf(entry));
  } else if (key == "HasBorder") {
    edit->setFrameShape(boolOf(entry) ? QFrame::StyledPanel : QFrame::NoFrame);
  } else if (key == "Multiline") {
    edit->setLineWrapMode(boolOf(entry) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  } else if (key == "ScrollbarHorizontal") {
    edit->setHorizontalScrollBarPolicy(boolOf(entry) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  } else if (key == "ScrollbarVertical") {
    edit->setVerticalScrollBarPolicy(boolOf(entry) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  } else if (key == "ReadOnly") {
    edit->setReadOnly(boolOf(entry));
  } else if (key == "AcceptTabs") {
    edit->setTabChangesFocus(!boolOf(entry));
  } else if (key == "TextAlign") {
    QTextOption option = edit->document()->defaultTextOption();
    option.setAlignment(horizontalAlignment(integerOf(entry)));
    edit->document()->setDefaultTextOption(option);
  } else if (key == "Text") {
    setText(stringOf(entry));
  }
  // Styled text, spell checking, line spacing, format, validation mask, maximum
  // characters and the rest have no use for a plain read-only log.
}

// ---- Canvas ---------------------------------------------------------------------------

Canvas::Canvas() : Control(new CanvasWidget) {}

void Canvas::setBackdrop(PictureRef picture) {
  backdrop_ = std::move(picture);
  as<CanvasWidget>(widget())->backdrop = backdrop_;
  widget()->update();
}

const PictureRef& Canvas::backdrop() const { return backdrop_; }

void Canvas::setAttribute(const layout::Entry& entry) {
  if (entry.key == "AcceptFocus") {
    widget()->setFocusPolicy(boolOf(entry) ? Qt::StrongFocus : Qt::NoFocus);
  }
  // Transparent: a canvas draws only its backdrop anyway. FocusRing, DoubleBuffer and
  // AcceptTabs are dropped.
}

// ---- Rectangle ------------------------------------------------------------------------

Rectangle::Rectangle() : Control(new RectangleWidget) {}

int Rectangle::width() const { return frame().width(); }

void Rectangle::setWidth(int points) {
  QRect f = frame();
  f.setWidth(std::clamp(points, 0, kCoordinateLimit));
  setFrame(f);
}

void Rectangle::setAttribute(const layout::Entry& entry) {
  auto* rect = as<RectangleWidget>(widget());
  if (entry.key == "FillColor") {
    rect->fill = colourOf(entry);
  } else if (entry.key == "BorderTopLeftColor") {
    rect->topLeft = colourOf(entry);
  } else if (entry.key == "BorderBottomRightColor") {
    rect->bottomRight = colourOf(entry);
  } else if (entry.key == "BorderWidth") {
    rect->border = std::get<double>(entry.value);
  }
  rect->update();
}

// ---- WebView --------------------------------------------------------------------------

WebView::WebView() : Control(new WebViewWidget) {}

void WebView::loadURL(const std::string& address) {
  requested_ = address;
  ++loads_;
  as<WebViewWidget>(widget())->ensureView()->load(QUrl(qt(address)));
}

std::string WebView::requestedURL() const { return requested_; }

int WebView::loadRequests() const { return loads_; }

namespace {
bool pageAction(QWidget* widget, QWebEnginePage::WebAction action) {
  QWebEngineView* view = as<WebViewWidget>(widget)->view();
  if (view == nullptr) return false;  // nothing shown yet, nothing to act on
  view->triggerPageAction(action);
  return true;
}
}  // namespace

bool WebView::clear() {
  // Qt has no web action for deleting the selection; the page's own editing command does
  // it in an editable field and nothing elsewhere.
  QWebEngineView* view = as<WebViewWidget>(widget())->view();
  if (view == nullptr) return false;
  view->page()->runJavaScript(QStringLiteral("document.execCommand('delete')"));
  return true;
}

bool WebView::copy() { return pageAction(widget(), QWebEnginePage::Copy); }
bool WebView::cut() { return pageAction(widget(), QWebEnginePage::Cut); }
bool WebView::paste() { return pageAction(widget(), QWebEnginePage::Paste); }
bool WebView::selectAll() { return pageAction(widget(), QWebEnginePage::SelectAll); }

void WebView::setAttribute(const layout::Entry&) {
  // Renderer: there is one web engine.
}

// ---- PushButton -----------------------------------------------------------------------

PushButton::PushButton() : Control(new QPushButton) {
  auto* button = as<QPushButton>(widget());
  QObject::connect(button, &QPushButton::clicked, button, [this] { press(); });
}

std::string PushButton::caption() const { return as<QPushButton>(widget())->text().toStdString(); }

std::string PushButton::tooltip() const { return widget()->toolTip().toStdString(); }

bool PushButton::isDefault() const { return as<QPushButton>(widget())->isDefault(); }

void PushButton::setActionHandler(std::function<void()> handler) { action_ = std::move(handler); }

void PushButton::press() {
  dispatch([this] {
    if (action_) action_();
  });
}

void PushButton::setAttribute(const layout::Entry& entry) {
  auto* button = as<QPushButton>(widget());
  if (entry.key == "Caption") {
    button->setText(qt(stringOf(entry)));
  } else if (entry.key == "Default" && boolOf(entry)) {
    button->setDefault(true);
    // Outside dialogs Qt does not press the default button on Return; a shortcut does,
    // and only while the button is shown and enabled.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
      auto* shortcut = new QShortcut(QKeySequence(key), button);
      shortcut->setContext(Qt::WindowShortcut);
      QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    }
  } else if (entry.key == "Cancel" && boolOf(entry)) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
  }
  // ButtonStyle and Transparent: one push button look.
}

}  // namespace toolkit
