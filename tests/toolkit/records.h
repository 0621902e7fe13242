// Building layout records in tests: every entry of a kind's attribute table, each with
// a neutral value unless the test gives one by key.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/layout_record.h"

namespace toolkit_test {

using Bytes = std::vector<std::uint8_t>;
using toolkit::layout::Colour;
using toolkit::layout::RecordKind;
using toolkit::layout::Type;
using toolkit::layout::Value;

inline void putLE(Bytes& out, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void putKey(Bytes& out, std::string_view key) {
  out.insert(out.end(), key.begin(), key.end());
  out.push_back(' ');
}

// The value's bytes as the record holds them.
inline void putValue(Bytes& out, Type type, const Value& value) {
  switch (type) {
    case Type::Integer:
    case Type::Enumeration: putLE(out, static_cast<std::uint64_t>(std::get<std::int64_t>(value)), 8); break;
    case Type::Double: putLE(out, std::bit_cast<std::uint64_t>(std::get<double>(value)), 8); break;
    case Type::Single: putLE(out, std::bit_cast<std::uint32_t>(std::get<float>(value)), 4); break;
    case Type::Boolean: out.push_back(std::get<bool>(value) ? 1 : 0); break;
    case Type::FontUnit: out.push_back(std::get<std::uint8_t>(value)); break;
    case Type::Colour: putLE(out, std::get<Colour>(value).value, 4); break;
    case Type::String: {
      const auto& s = std::get<std::string>(value);
      putLE(out, s.size(), 4);
      out.insert(out.end(), s.begin(), s.end());
      break;
    }
  }
}

inline Value neutral(Type type) {
  switch (type) {
    case Type::Integer:
    case Type::Enumeration: return std::int64_t{0};
    case Type::Double: return 0.0;
    case Type::Single: return 0.0f;
    case Type::Boolean: return false;
    case Type::FontUnit: return std::uint8_t{0};
    case Type::Colour: return Colour{0};
    case Type::String: return std::string();
  }
  return false;
}

// Encodes decoded entries back: decode then encode gives the record's bytes.
inline Bytes encode(const std::vector<toolkit::layout::Entry>& entries) {
  Bytes out;
  for (const auto& e : entries) {
    putKey(out, e.key);
    putValue(out, e.type, e.value);
  }
  return out;
}

using Overrides = std::map<std::string, Value, std::less<>>;

// A complete record of `kind`: the table's entries in order. Visible defaults to true.
inline Bytes makeRecord(RecordKind kind, const Overrides& given = {}) {
  Bytes out;
  for (const auto& attribute : toolkit::layout::attributes(kind)) {
    putKey(out, attribute.key);
    if (auto it = given.find(attribute.key); it != given.end()) {
      putValue(out, attribute.type, it->second);
    } else if (attribute.key == "Visible" || attribute.key == "Enabled") {
      putValue(out, attribute.type, true);
    } else if (attribute.key == "Index") {
      putValue(out, attribute.type, std::int64_t{-2147483648LL});
    } else {
      putValue(out, attribute.type, neutral(attribute.type));
    }
  }
  return out;
}

// The head of a control record: name, frame, page and parent.
inline Overrides placed(std::string name, std::int64_t left, std::int64_t top, std::int64_t width,
                        std::int64_t height, std::int64_t page = 0, std::string parent = {}) {
  return Overrides{{"Name", std::move(name)}, {"Left", left},          {"Top", top},
                   {"Width", width},          {"Height", height},      {"PanelIndex", page},
                   {"Parent", std::move(parent)}};
}

inline Overrides with(Overrides base, std::initializer_list<std::pair<const std::string, Value>> more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

}  // namespace toolkit_test
