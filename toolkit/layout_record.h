// Decoding one layout record into its entries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "toolkit/layout_schema.h"

namespace toolkit::layout {

// 0xTTRRGGBB: transparency 0 is opaque.
struct Colour {
  std::uint32_t value = 0;
  constexpr std::uint8_t red() const { return (value >> 16) & 0xFF; }
  constexpr std::uint8_t green() const { return (value >> 8) & 0xFF; }
  constexpr std::uint8_t blue() const { return value & 0xFF; }
  constexpr std::uint8_t transparency() const { return value >> 24; }
  friend constexpr bool operator==(Colour, Colour) = default;
};

// Integer and Enumeration: int64_t; Double: double; Single: float; Boolean: bool;
// FontUnit: uint8_t; Colour: Colour; String: std::string.
using Value = std::variant<std::int64_t, double, float, bool, std::uint8_t, Colour, std::string>;

struct Entry {
  std::string_view key;  // points into the static attribute table
  Type type;
  Value value;
};

// "label", "text area", "push button", ...: for messages.
const char* kindName(RecordKind kind);

// Reads the whole record by the attribute table of `kind`. Throws LayoutRecordError for a
// truncated value, a key unknown to the kind, a string past the end or a missing blank.
std::vector<Entry> decode(RecordKind kind, std::span<const std::uint8_t> record);

}  // namespace toolkit::layout
