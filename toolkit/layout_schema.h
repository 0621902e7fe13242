// The attribute tables of the layout records: for each record kind, its entries in
// record order, each with the ASCII key that stands in the record and its value type.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace toolkit::layout {

// How a value is encoded in a record; width() in the decoder gives the bytes each type takes after
// the key's blank, and a String takes its 4-byte length there and then as many bytes as that
// length.
enum class Type : std::uint8_t {
  Integer,      // 8 bytes, signed, little-endian
  Enumeration,  // 8 bytes, like Integer
  Double,       // 8 bytes, IEEE 754
  Single,       // 4 bytes, IEEE 754
  Boolean,      // 1 byte, 00 or 01
  FontUnit,     // 1 byte, unsigned
  Colour,       // 4 bytes: blue, green, red, transparency
  String,       // 4-byte unsigned length, then that many UTF-8 bytes
};

// Selects both the attribute table returned by attributes() and the name that kindName() puts into
// decode failures.
enum class RecordKind : std::uint8_t { Window, TabPanel, Label, TextArea, Canvas, Rectangle, WebView, PushButton };

// One table row: a record's key must equal this key byte for byte. The view refers to a string
// literal, so decoded entries can keep it for the program's whole life.
struct Attribute {
  std::string_view key;
  Type type;
};

namespace detail {
using T = Type;
// Every control record begins with these twelve and ends with "Parent".
#define QUILLON_LAYOUT_HEAD                                                                    \
  Attribute{"Name", T::String}, {"Index", T::Integer}, {"Left", T::Integer}, {"Top", T::Integer}, \
      {"Width", T::Integer}, {"Height", T::Integer}, {"LockLeft", T::Boolean},                    \
      {"LockTop", T::Boolean}, {"LockRight", T::Boolean}, {"LockBottom", T::Boolean},             \
      {"TabIndex", T::Integer}, {"PanelIndex", T::Integer}
// Expanded as the last row of each control table; the window table uses neither the head nor the
// tail.
#define QUILLON_LAYOUT_TAIL Attribute{"Parent", T::String}

// The window has no head: it starts with its size and size limits, and it has no Parent. The 22 in
// the type must equal the rows listed, because a longer list does not compile.
inline constexpr std::array<Attribute, 22> kWindow{{
    {"Width", T::Integer}, {"Height", T::Integer}, {"MinWidth", T::Integer},
    {"MinHeight", T::Integer}, {"MaxWidth", T::Integer}, {"MaxHeight", T::Integer},
    {"Frame", T::Enumeration}, {"Title", T::String}, {"CloseButton", T::Boolean},
    {"MaximizeButton", T::Boolean}, {"MinimizeButton", T::Boolean},
    {"FullScreenButton", T::Boolean}, {"Resizeable", T::Boolean}, {"Composite", T::Boolean},
    {"ClassicProc", T::Integer}, {"FullScreen", T::Boolean}, {"Placement", T::Enumeration},
    {"Visible", T::Boolean}, {"HasBackColor", T::Boolean}, {"BackColor", T::Colour},
    {"MenuBarVisible", T::Boolean}, {"LiveResize", T::Boolean},
}};

// 12 head rows, 15 tab-panel rows and Parent make 28; FontSize is a 4-byte Single and FontUnit a
// single unsigned byte.
inline constexpr std::array<Attribute, 28> kTabPanel{{
    QUILLON_LAYOUT_HEAD, {"TabStop", T::Boolean}, {"AutoDeactivate", T::Boolean},
    {"Enabled", T::Boolean}, {"Tooltip", T::String}, {"SmallTabs", T::Boolean},
    {"Captions", T::String}, {"Transparent", T::Boolean}, {"SelectedPage", T::Integer},
    {"Visible", T::Boolean}, {"FontName", T::String}, {"FontSize", T::Single},
    {"FontUnit", T::FontUnit}, {"Bold", T::Boolean}, {"Italic", T::Boolean},
    {"Underline", T::Boolean}, QUILLON_LAYOUT_TAIL,
}};

// 12 + 19 + Parent = 32. The font rows stand in a different order than in the tab panel, and each
// table keeps its own order.
inline constexpr std::array<Attribute, 32> kLabel{{
    QUILLON_LAYOUT_HEAD, {"TabStop", T::Boolean}, {"AutoDeactivate", T::Boolean},
    {"Enabled", T::Boolean}, {"Tooltip", T::String}, {"Multiline", T::Boolean},
    {"Selectable", T::Boolean}, {"TextAlign", T::Enumeration}, {"TextColor", T::Colour},
    {"Transparent", T::Boolean}, {"Text", T::String}, {"Visible", T::Boolean},
    {"Bold", T::Boolean}, {"Italic", T::Boolean}, {"FontName", T::String},
    {"Underline", T::Boolean}, {"FontSize", T::Single}, {"FontUnit", T::FontUnit},
    {"DataSource", T::String}, {"DataField", T::String}, QUILLON_LAYOUT_TAIL,
}};

// The largest table: 12 + 34 + Parent = 47. LineHeight and LineSpacing are Double rows, as is the
// rectangle's BorderWidth; no other table has a Double.
inline constexpr std::array<Attribute, 47> kTextArea{{
    QUILLON_LAYOUT_HEAD, {"TabStop", T::Boolean}, {"AutoDeactivate", T::Boolean},
    {"BackColor", T::Colour}, {"HasBorder", T::Boolean}, {"Enabled", T::Boolean},
    {"Format", T::String}, {"Tooltip", T::String}, {"HideSelection", T::Boolean},
    {"LineHeight", T::Double}, {"LineSpacing", T::Double}, {"Multiline", T::Boolean},
    {"ScrollbarHorizontal", T::Boolean}, {"ScrollbarVertical", T::Boolean},
    {"Styled", T::Boolean}, {"TextColor", T::Colour}, {"Transparent", T::Boolean},
    {"FocusRing", T::Boolean}, {"Visible", T::Boolean}, {"Bold", T::Boolean},
    {"Italic", T::Boolean}, {"FontName", T::String}, {"FontSize", T::Single},
    {"FontUnit", T::FontUnit}, {"Underline", T::Boolean}, {"Text", T::String},
    {"AcceptTabs", T::Boolean}, {"TextAlign", T::Enumeration}, {"SpellCheck", T::Boolean},
    {"MaximumCharacters", T::Integer}, {"ValidationMask", T::String}, {"ReadOnly", T::Boolean},
    {"CharacterMode", T::Enumeration}, {"DataSource", T::String}, {"DataField", T::String},
    QUILLON_LAYOUT_TAIL,
}};

// Transparent stands twice in a canvas record, with the same value.
inline constexpr std::array<Attribute, 24> kCanvas{{
    QUILLON_LAYOUT_HEAD, {"TabStop", T::Boolean}, {"AutoDeactivate", T::Boolean},
    {"Enabled", T::Boolean}, {"Tooltip", T::String}, {"FocusRing", T::Boolean},
    {"Visible", T::Boolean}, {"AcceptFocus", T::Boolean}, {"AcceptTabs", T::Boolean},
    {"Transparent", T::Boolean}, {"DoubleBuffer", T::Boolean}, {"Transparent", T::Boolean},
    QUILLON_LAYOUT_TAIL,
}};

// The filled rectangle has no tab stop.
inline constexpr std::array<Attribute, 22> kRectangle{{
    QUILLON_LAYOUT_HEAD, {"AutoDeactivate", T::Boolean}, {"BorderWidth", T::Double},
    {"BorderBottomRightColor", T::Colour}, {"Enabled", T::Boolean}, {"FillColor", T::Colour},
    {"Tooltip", T::String}, {"BorderTopLeftColor", T::Colour}, {"Transparent", T::Boolean},
    {"Visible", T::Boolean}, QUILLON_LAYOUT_TAIL,
}};

// 12 + 6 + Parent = 19; Renderer is an 8-byte Enumeration, like the push button's ButtonStyle.
inline constexpr std::array<Attribute, 19> kWebView{{
    QUILLON_LAYOUT_HEAD, {"TabStop", T::Boolean}, {"AutoDeactivate", T::Boolean},
    {"Enabled", T::Boolean}, {"Tooltip", T::String}, {"Visible", T::Boolean},
    {"Renderer", T::Enumeration}, QUILLON_LAYOUT_TAIL,
}};

// 12 + 16 + Parent = 29; Caption, Tooltip and FontName are its String rows besides Name and
// Parent.
inline constexpr std::array<Attribute, 29> kPushButton{{
    QUILLON_LAYOUT_HEAD, {"TabStop", T::Boolean}, {"AutoDeactivate", T::Boolean},
    {"ButtonStyle", T::Enumeration}, {"Cancel", T::Boolean}, {"Caption", T::String},
    {"Default", T::Boolean}, {"Enabled", T::Boolean}, {"Tooltip", T::String},
    {"Transparent", T::Boolean}, {"Visible", T::Boolean}, {"FontName", T::String},
    {"FontSize", T::Single}, {"FontUnit", T::FontUnit}, {"Bold", T::Boolean},
    {"Italic", T::Boolean}, {"Underline", T::Boolean}, QUILLON_LAYOUT_TAIL,
}};

#undef QUILLON_LAYOUT_HEAD
#undef QUILLON_LAYOUT_TAIL
}  // namespace detail

// The attributes of one record kind, in record order.
constexpr std::span<const Attribute> attributes(RecordKind kind) {
  // Returns a span over a static table, so the span stays valid; the reader searches it by key for
  // every entry.
  switch (kind) {
    case RecordKind::Window: return detail::kWindow;
    case RecordKind::TabPanel: return detail::kTabPanel;
    case RecordKind::Label: return detail::kLabel;
    case RecordKind::TextArea: return detail::kTextArea;
    case RecordKind::Canvas: return detail::kCanvas;
    case RecordKind::Rectangle: return detail::kRectangle;
    case RecordKind::WebView: return detail::kWebView;
    case RecordKind::PushButton: return detail::kPushButton;
  }
  // Reached only for a value outside the enumerators; with the empty span, every key of such a
  // record is unknown to the decoder.
  return {};
}

}  // namespace toolkit::layout
