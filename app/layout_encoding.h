// Compile-time encoding of layout records. Each kind has a struct of its fields, which
// are written in the order of that kind's attribute table; the encoder checks every key,
// type and the entry count against the table, so a record that would not decode does
// not compile.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "toolkit/layout_schema.h"

namespace window1_layout {

using toolkit::layout::RecordKind;
using toolkit::layout::Type;

// A field that every record must state: it has no default, so leaving it out of a
// designated initializer does not compile.
// Takes only conversions without narrowing, so a text or a number cannot slip into a
// Boolean.
template <class T>
struct Given {
  // The constraint accepts a U only if T can be list-initialised from it, so the brace rules that
  // forbid narrowing decide what a designated initializer may hand in. Being implicit, the
  // constructor lets a record write `.width = 640` directly.
  template <class U>
    requires requires(U&& u) { T{static_cast<U&&>(u)}; }
  constexpr Given(U&& v) : value{static_cast<U&&>(v)} {}  // NOLINT(google-explicit-constructor)
  // The stored value that each write method reads as field.value.
  T value;
};

// 0xRRGGBB plus transparency (0: opaque).
struct Rgb {
  // Only the low 24 bits may be set; colour rejects more. Transparency fills the top byte of the
  // encoded value.
  std::uint32_t rgb;
  std::uint8_t transparency = 0;
};

// One flag per edge, written as four Boolean entries in writeHead; kLockLT locks left and top,
// kLockLTRB all four.
struct Locks {
  bool left, top, right, bottom;
};
inline constexpr Locks kLockLT{true, true, false, false};
inline constexpr Locks kLockT{false, true, false, false};
inline constexpr Locks kLockTR{false, true, true, false};
inline constexpr Locks kLockLTRB{true, true, true, true};

// No control of this layout belongs to a control array.
inline constexpr std::int64_t kNotInArray = -2147483648LL;

// Text alignment values.
inline constexpr std::int64_t kAlignDefault = 0;
// Values written through enumeration under TextAlign.
inline constexpr std::int64_t kAlignCentre = 2;
inline constexpr std::int64_t kAlignRight = 3;

// The twelve entries every control record begins with.
struct Head {
  // Written as the String entry Name, the first entry of every control record.
  std::string_view name;
  std::int64_t left, top, width, height;
  Locks locks;
  std::int64_t tabOrder;
  std::int64_t page;  // 1-based tab page, 0 directly on the window
};

// Writes one record entry by entry against the attribute table of its kind: each entry is its key,
// one space, then the value in little-endian bytes, with no separator between entries. Any
// mismatch throws a string literal; in the consteval functions below, a throw makes evaluation
// non-constant, so the build fails.
class Encoder {
 public:
  // `out` null: only counts the bytes.
  constexpr Encoder(RecordKind kind, std::uint8_t* out)
      : table_(toolkit::layout::attributes(kind)), out_(out) {}

  // A negative value goes through its two's-complement pattern: -1 becomes eight 0xFF bytes.
  constexpr void integer(std::string_view key, std::int64_t v) {
    begin(key, Type::Integer);
    put(static_cast<std::uint64_t>(v), 8);
  }
  constexpr void enumeration(std::string_view key, std::int64_t v) {
    begin(key, Type::Enumeration);
    put(static_cast<std::uint64_t>(v), 8);
  }
  constexpr void real(std::string_view key, double v) {
    begin(key, Type::Double);
    // The IEEE bits of the double are written, so 1.0 gives 0x3FF0000000000000, low byte first.
    put(std::bit_cast<std::uint64_t>(v), 8);
  }
  constexpr void single(std::string_view key, float v) {
    begin(key, Type::Single);
    put(std::bit_cast<std::uint32_t>(v), 4);
  }
  constexpr void boolean(std::string_view key, bool v) {
    begin(key, Type::Boolean);
    // One byte, 0 or 1.
    put(v ? 1 : 0, 1);
  }
  constexpr void fontUnit(std::string_view key, std::uint8_t v) {
    begin(key, Type::FontUnit);
    put(v, 1);
  }
  constexpr void colour(std::string_view key, Rgb c) {
    begin(key, Type::Colour);
    if (c.rgb > 0xFFFFFF) throw "colour has more than 24 bits";
    // With rgb 0x336699 and transparency 0x10 the value is 0x10336699, written as 99 66 33 10.
    put((std::uint32_t{c.transparency} << 24) | c.rgb, 4);
  }
  constexpr void string(std::string_view key, std::string_view s) {
    begin(key, Type::String);
    // A four-byte length precedes the characters, with no terminator: key Name with text ab takes
    // 4 + 1 + 4 + 2 = 11 bytes.
    put(s.size(), 4);
    for (char ch : s) put(static_cast<unsigned char>(ch), 1);
  }

  // The record's length; fails unless every attribute of the table was written.
  constexpr std::size_t finish() const {
    // Counting and writing run the same write sequence, so the size returned while counting is the
    // size the writing pass fills.
    if (next_ != table_.size()) throw "record lacks entries of its kind";
    return size_;
  }

 private:
  // The checks come before any byte is put, and next_ moves on only after all three pass. Position
  // in the table is therefore the only thing that ties an entry to its attribute.
  constexpr void begin(std::string_view key, Type type) {
    if (next_ >= table_.size()) throw "record has more entries than its kind";
    if (table_[next_].key != key) throw "entry out of its kind's attribute order";
    if (table_[next_].type != type) throw "entry of the wrong type";
    ++next_;
    // The key's characters go out raw, with no length: Width plus its space takes six bytes, and
    // an integer entry under that key takes fourteen.
    for (char ch : key) put(static_cast<unsigned char>(ch), 1);
    put(' ', 1);
  }
  constexpr void put(std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      // With out_ null only size_ grows. With a buffer, byte i holds bits 8i to 8i+7 of v, so
      // 0x0102 over width 2 writes 02 then 01.
      if (out_ != nullptr) out_[size_] = static_cast<std::uint8_t>(v >> (8 * i));
      ++size_;
    }
  }

  // The attribute table of the kind, fixed at construction; next_ indexes the entry expected next.
  std::span<const toolkit::layout::Attribute> table_;
  std::uint8_t* out_;
  std::size_t next_ = 0;
  // Bytes counted or written so far, which is also the write position in out_.
  std::size_t size_ = 0;
};

// Every control kind starts with these twelve entries in this order. Index is always kNotInArray,
// so Head carries no field for it.
constexpr void writeHead(Encoder& e, const Head& h) {
  e.string("Name", h.name);
  e.integer("Index", kNotInArray);
  e.integer("Left", h.left);
  e.integer("Top", h.top);
  e.integer("Width", h.width);
  e.integer("Height", h.height);
  e.boolean("LockLeft", h.locks.left);
  e.boolean("LockTop", h.locks.top);
  e.boolean("LockRight", h.locks.right);
  e.boolean("LockBottom", h.locks.bottom);
  e.integer("TabIndex", h.tabOrder);
  e.integer("PanelIndex", h.page);
}

// The window's own record has no Head: its size, frame, title, buttons and colour are written
// directly, and every field is Given.
struct WindowFields {
  static constexpr RecordKind kind = RecordKind::Window;
  Given<std::int64_t> width, height, minWidth, minHeight, maxWidth, maxHeight;
  Given<std::int64_t> windowType;
  Given<std::string_view> title;
  Given<bool> closeButton, maximizeButton, minimizeButton, fullScreenButton, resizable, composite;
  Given<std::int64_t> classicProc;
  Given<bool> fullScreen;
  Given<std::int64_t> placement;
  Given<bool> visible, hasBackColour;
  Given<Rgb> backColour;
  Given<bool> menuBarVisible, liveResize;

  constexpr void write(Encoder& e) const {
    e.integer("Width", width.value);
    e.integer("Height", height.value);
    e.integer("MinWidth", minWidth.value);
    e.integer("MinHeight", minHeight.value);
    e.integer("MaxWidth", maxWidth.value);
    e.integer("MaxHeight", maxHeight.value);
    // windowType and placement go out as Enumeration entries, not Integer ones, and begin checks
    // that the table types them so.
    e.enumeration("Frame", windowType.value);
    e.string("Title", title.value);
    e.boolean("CloseButton", closeButton.value);
    e.boolean("MaximizeButton", maximizeButton.value);
    e.boolean("MinimizeButton", minimizeButton.value);
    e.boolean("FullScreenButton", fullScreenButton.value);
    e.boolean("Resizeable", resizable.value);
    e.boolean("Composite", composite.value);
    e.integer("ClassicProc", classicProc.value);
    e.boolean("FullScreen", fullScreen.value);
    e.enumeration("Placement", placement.value);
    e.boolean("Visible", visible.value);
    e.boolean("HasBackColor", hasBackColour.value);
    e.colour("BackColor", backColour.value);
    e.boolean("MenuBarVisible", menuBarVisible.value);
    e.boolean("LiveResize", liveResize.value);
  }
};

// Each control record here ends with Parent: TabPanel, Label, TextArea, Canvas, Rectangle, WebView
// and PushButton.
struct TabPanelFields {
  static constexpr RecordKind kind = RecordKind::TabPanel;
  Given<Head> head;
  Given<bool> tabStop, autoDeactivate;
  // A plain member with a default may be left out of a designated initializer, unlike the Given
  // ones; designated initializers must still name members in declaration order.
  bool enabled = true;
  Given<std::string_view> tooltip;
  Given<bool> smallTabs;
  Given<std::string_view> captions;  // separated by CR
  Given<bool> transparent;
  // Counts from 0, while head.page counts tab pages from 1.
  Given<std::int64_t> selectedPage;  // 0-based
  Given<bool> visible;
  Given<std::string_view> fontName;
  // Unlike LabelFields, a tab panel has no default font name, so each panel names its font.
  Given<float> fontSize;
  // Written through fontUnit as a single byte.
  std::uint8_t fontUnit = 0;
  Given<bool> bold, italic, underline;
  Given<std::string_view> parent;

  constexpr void write(Encoder& e) const {
    writeHead(e, head.value);
    e.boolean("TabStop", tabStop.value);
    e.boolean("AutoDeactivate", autoDeactivate.value);
    e.boolean("Enabled", enabled);
    e.string("Tooltip", tooltip.value);
    e.boolean("SmallTabs", smallTabs.value);
    e.string("Captions", captions.value);
    e.boolean("Transparent", transparent.value);
    e.integer("SelectedPage", selectedPage.value);
    e.boolean("Visible", visible.value);
    e.string("FontName", fontName.value);
    e.single("FontSize", fontSize.value);
    e.fontUnit("FontUnit", fontUnit);
    e.boolean("Bold", bold.value);
    e.boolean("Italic", italic.value);
    e.boolean("Underline", underline.value);
    e.string("Parent", parent.value);
  }
};

// What every label of the window shares has a default: font "System" in the default
// unit, not italic, not underlined, opaque, enabled, no data binding.
struct LabelFields {
  // The defaulted members are still written, each in its place in the table's order; only their
  // initializers are optional.
  static constexpr RecordKind kind = RecordKind::Label;
  Given<Head> head;
  Given<bool> tabStop, autoDeactivate;
  bool enabled = true;
  Given<std::string_view> tooltip;
  Given<bool> multiline, selectable;
  Given<std::int64_t> alignment;
  Given<Rgb> textColour;
  bool transparent = false;
  Given<std::string_view> text;
  Given<bool> visible, bold;
  bool italic = false;
  std::string_view fontName = "System";
  bool underline = false;
  Given<float> fontSize;  // points; 0 is the system size
  std::uint8_t fontUnit = 0;
  std::string_view dataSource = "", dataField = "";
  Given<std::string_view> parent;

  constexpr void write(Encoder& e) const {
    writeHead(e, head.value);
    e.boolean("TabStop", tabStop.value);
    e.boolean("AutoDeactivate", autoDeactivate.value);
    e.boolean("Enabled", enabled);
    e.string("Tooltip", tooltip.value);
    e.boolean("Multiline", multiline.value);
    e.boolean("Selectable", selectable.value);
    e.enumeration("TextAlign", alignment.value);
    e.colour("TextColor", textColour.value);
    e.boolean("Transparent", transparent);
    e.string("Text", text.value);
    e.boolean("Visible", visible.value);
    e.boolean("Bold", bold.value);
    e.boolean("Italic", italic);
    e.string("FontName", fontName);
    e.boolean("Underline", underline);
    e.single("FontSize", fontSize.value);
    e.fontUnit("FontUnit", fontUnit);
    e.string("DataSource", dataSource);
    e.string("DataField", dataField);
    e.string("Parent", parent.value);
  }
};

// The longest record here: thirty-five entries follow the head, 47 in all.
struct TextAreaFields {
  static constexpr RecordKind kind = RecordKind::TextArea;
  Given<Head> head;
  Given<bool> tabStop, autoDeactivate;
  Given<Rgb> backColour;
  Given<bool> hasBorder;
  bool enabled = true;
  Given<std::string_view> format, tooltip;
  Given<bool> hideSelection;
  Given<double> lineHeight, lineSpacing;
  Given<bool> multiline, horizontalScrollBar, verticalScrollBar, styled;
  Given<Rgb> textColour;
  Given<bool> transparent, focusRing, visible, bold, italic;
  Given<std::string_view> fontName;
  Given<float> fontSize;
  std::uint8_t fontUnit = 0;
  Given<bool> underline;
  Given<std::string_view> text;
  Given<bool> acceptTabs;
  Given<std::int64_t> alignment;
  Given<bool> spellCheck;
  Given<std::int64_t> maximumCharacters;  // 0: no limit
  Given<std::string_view> validationMask;
  Given<bool> readOnly;
  Given<std::int64_t> characterMode;
  std::string_view dataSource = "", dataField = "";
  Given<std::string_view> parent;

  constexpr void write(Encoder& e) const {
    writeHead(e, head.value);
    e.boolean("TabStop", tabStop.value);
    e.boolean("AutoDeactivate", autoDeactivate.value);
    e.colour("BackColor", backColour.value);
    e.boolean("HasBorder", hasBorder.value);
    e.boolean("Enabled", enabled);
    e.string("Format", format.value);
    e.string("Tooltip", tooltip.value);
    e.boolean("HideSelection", hideSelection.value);
    // Both line metrics are doubles of eight bytes each, while the font size stays a four-byte
    // single.
    e.real("LineHeight", lineHeight.value);
    e.real("LineSpacing", lineSpacing.value);
    e.boolean("Multiline", multiline.value);
    e.boolean("ScrollbarHorizontal", horizontalScrollBar.value);
    e.boolean("ScrollbarVertical", verticalScrollBar.value);
    e.boolean("Styled", styled.value);
    e.colour("TextColor", textColour.value);
    e.boolean("Transparent", transparent.value);
    e.boolean("FocusRing", focusRing.value);
    e.boolean("Visible", visible.value);
    e.boolean("Bold", bold.value);
    e.boolean("Italic", italic.value);
    e.string("FontName", fontName.value);
    e.single("FontSize", fontSize.value);
    e.fontUnit("FontUnit", fontUnit);
    e.boolean("Underline", underline.value);
    e.string("Text", text.value);
    e.boolean("AcceptTabs", acceptTabs.value);
    e.enumeration("TextAlign", alignment.value);
    e.boolean("SpellCheck", spellCheck.value);
    e.integer("MaximumCharacters", maximumCharacters.value);
    e.string("ValidationMask", validationMask.value);
    e.boolean("ReadOnly", readOnly.value);
    e.enumeration("CharacterMode", characterMode.value);
    e.string("DataSource", dataSource);
    e.string("DataField", dataField);
    e.string("Parent", parent.value);
  }
};

// The picture is not part of the record; transparent is written twice, as the kind has it.
struct CanvasFields {
  static constexpr RecordKind kind = RecordKind::Canvas;
  Given<Head> head;
  Given<bool> tabStop, autoDeactivate;
  bool enabled = true;
  Given<std::string_view> tooltip;
  Given<bool> focusRing, visible, acceptFocus, acceptTabs, transparent, doubleBuffer;
  Given<std::string_view> parent;

  constexpr void write(Encoder& e) const {
    writeHead(e, head.value);
    e.boolean("TabStop", tabStop.value);
    e.boolean("AutoDeactivate", autoDeactivate.value);
    e.boolean("Enabled", enabled);
    e.string("Tooltip", tooltip.value);
    e.boolean("FocusRing", focusRing.value);
    e.boolean("Visible", visible.value);
    e.boolean("AcceptFocus", acceptFocus.value);
    e.boolean("AcceptTabs", acceptTabs.value);
    e.boolean("Transparent", transparent.value);
    e.boolean("DoubleBuffer", doubleBuffer.value);
    // begin matches by position alone, so this second Transparent passes only where the table
    // lists that key again at this place.
    e.boolean("Transparent", transparent.value);
    e.string("Parent", parent.value);
  }
};

// No tab stop entry: the kind has none.
struct RectangleFields {
  // Its three colours are Rgb entries, each bounded to 24 bits by colour; borderWidth is a double.
  static constexpr RecordKind kind = RecordKind::Rectangle;
  Given<Head> head;
  Given<bool> autoDeactivate;
  Given<double> borderWidth;
  Given<Rgb> borderBottomRightColour;
  bool enabled = true;
  Given<Rgb> fillColour;
  Given<std::string_view> tooltip;
  Given<Rgb> borderTopLeftColour;
  Given<bool> transparent, visible;
  Given<std::string_view> parent;

  constexpr void write(Encoder& e) const {
    writeHead(e, head.value);
    // AutoDeactivate comes directly after the head, where the other control kinds put TabStop
    // first.
    e.boolean("AutoDeactivate", autoDeactivate.value);
    e.real("BorderWidth", borderWidth.value);
    e.colour("BorderBottomRightColor", borderBottomRightColour.value);
    e.boolean("Enabled", enabled);
    e.colour("FillColor", fillColour.value);
    e.string("Tooltip", tooltip.value);
    e.colour("BorderTopLeftColor", borderTopLeftColour.value);
    e.boolean("Transparent", transparent.value);
    e.boolean("Visible", visible.value);
    e.string("Parent", parent.value);
  }
};

// renderer is written as an Enumeration entry.
struct WebViewFields {
  static constexpr RecordKind kind = RecordKind::WebView;
  Given<Head> head;
  Given<bool> tabStop, autoDeactivate;
  bool enabled = true;
  Given<std::string_view> tooltip;
  Given<bool> visible;
  Given<std::int64_t> renderer;
  Given<std::string_view> parent;

  constexpr void write(Encoder& e) const {
    writeHead(e, head.value);
    e.boolean("TabStop", tabStop.value);
    e.boolean("AutoDeactivate", autoDeactivate.value);
    e.boolean("Enabled", enabled);
    e.string("Tooltip", tooltip.value);
    e.boolean("Visible", visible.value);
    e.enumeration("Renderer", renderer.value);
    e.string("Parent", parent.value);
  }
};

// The member is named isDefault because default is a C++ keyword; it fills the Default entry.
struct PushButtonFields {
  static constexpr RecordKind kind = RecordKind::PushButton;
  Given<Head> head;
  Given<bool> tabStop, autoDeactivate;
  Given<std::int64_t> buttonStyle;
  Given<bool> cancel;
  Given<std::string_view> caption;
  Given<bool> isDefault;
  bool enabled = true;
  Given<std::string_view> tooltip;
  Given<bool> transparent, visible;
  Given<std::string_view> fontName;
  Given<float> fontSize;
  std::uint8_t fontUnit = 0;
  Given<bool> bold, italic, underline;
  Given<std::string_view> parent;

  constexpr void write(Encoder& e) const {
    writeHead(e, head.value);
    e.boolean("TabStop", tabStop.value);
    e.boolean("AutoDeactivate", autoDeactivate.value);
    e.enumeration("ButtonStyle", buttonStyle.value);
    e.boolean("Cancel", cancel.value);
    e.string("Caption", caption.value);
    e.boolean("Default", isDefault.value);
    e.boolean("Enabled", enabled);
    e.string("Tooltip", tooltip.value);
    e.boolean("Transparent", transparent.value);
    e.boolean("Visible", visible.value);
    e.string("FontName", fontName.value);
    e.single("FontSize", fontSize.value);
    e.fontUnit("FontUnit", fontUnit);
    e.boolean("Bold", bold.value);
    e.boolean("Italic", italic.value);
    e.boolean("Underline", underline.value);
    e.string("Parent", parent.value);
  }
};

// Fields must be a constexpr object with static storage; its type, stripped of const and
// reference, supplies kind.
template <const auto& Fields>
consteval std::size_t recordSize() {
  Encoder counter(std::remove_cvref_t<decltype(Fields)>::kind, nullptr);
  // A first pass with no buffer only counts bytes, so the array type in encode can take the exact
  // size.
  Fields.write(counter);
  // finish rejects a record with too few entries; begin has already rejected too many or
  // misordered ones during write.
  return counter.finish();
}

// The record of `Fields`, as constant bytes.
template <const auto& Fields>
consteval std::array<std::uint8_t, recordSize<Fields>()> encode() {
  // The array is zero-filled first, since a consteval array must be fully initialised; the second
  // pass then overwrites every byte.
  std::array<std::uint8_t, recordSize<Fields>()> bytes{};
  Encoder writer(std::remove_cvref_t<decltype(Fields)>::kind, bytes.data());
  Fields.write(writer);
  // The length is not needed again, but the call repeats the completeness check on the pass that
  // fills the bytes.
  writer.finish();
  return bytes;
}

}  // namespace window1_layout
