/*
 * Decodes a layout record, a flat run of entries: each entry is a key of ASCII letters, one blank
 * (0x20), then a binary value whose width and form come from the type that the kind's attribute
 * table gives that key. decode drives a Reader that keeps one byte position. next() reads a key
 * and looks it up, and readValue then consumes the value through take(), which checks first that
 * enough bytes remain. A malformed byte throws LayoutRecordError with the kind, the offset and the
 * record length, and no partial list is returned.
 */
#include "toolkit/layout_record.h"

#include <bit>
#include <cstring>

#include "toolkit/failure.h"

namespace toolkit::layout {

const char* kindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::Window: return "window";
    case RecordKind::TabPanel: return "tab panel";
    case RecordKind::Label: return "label";
    case RecordKind::TextArea: return "text area";
    case RecordKind::Canvas: return "canvas";
    case RecordKind::Rectangle: return "filled rectangle";
    case RecordKind::WebView: return "web view";
    case RecordKind::PushButton: return "push button";
  }
  return "unknown";
}

namespace {

// The number of bytes taken right after the blank; a String takes only its length here, and
// readValue takes the text afterwards.
std::size_t width(Type type) {
  switch (type) {
    case Type::Integer:
    case Type::Enumeration:
    case Type::Double: return 8;
    case Type::Single:
    case Type::Colour: return 4;
    case Type::Boolean:
    case Type::FontUnit: return 1;
    case Type::String: return 4;  // the length; the bytes follow
  }
  return 0;
}

// Reads little-endian bytes whatever the host's order is.
std::uint64_t readLE(const std::uint8_t* p, std::size_t n) {
  // Byte i lands at bit 8*i, so bytes 01 02 give 0x0201 on any host.
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return v;
}

class Reader {
 public:
  Reader(RecordKind kind, std::span<const std::uint8_t> bytes) : kind_(kind), bytes_(bytes) {}

  bool atEnd() const { return pos_ == bytes_.size(); }

  // For example, "Index " followed by 8 bytes moves pos_ past the blank and then past those 8
  // bytes, ready for the next key.
  Entry next() {
    const std::size_t keyStart = pos_;
    std::size_t blank = keyStart;
    while (blank < bytes_.size() && bytes_[blank] != ' ') {
      const auto c = bytes_[blank];
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        fail(blank, "a key holds a byte that is no ASCII letter");
      }
      ++blank;
    }
    if (blank == bytes_.size()) fail(keyStart, "a key without its blank runs to the end");
    if (blank == keyStart) fail(keyStart, "an entry has an empty key");
    const std::string_view key(reinterpret_cast<const char*>(bytes_.data() + keyStart),
                               blank - keyStart);
    const Attribute* attribute = nullptr;
    // The first row with an equal key wins; the canvas's doubled Transparent maps both occurrences
    // to the same Boolean row.
    for (const auto& candidate : attributes(kind_)) {
      if (candidate.key == key) {
        attribute = &candidate;
        break;
      }
    }
    if (attribute == nullptr) fail(keyStart, "key \"" + std::string(key) + "\" is unknown");
    pos_ = blank + 1;
    // The key view is taken from the table, not the record, so the entry stays valid after the
    // record's bytes go.
    return Entry{attribute->key, attribute->type, readValue(*attribute)};
  }

 private:
  [[noreturn]] void fail(std::size_t at, const std::string& what) const {
    throw LayoutRecordError(std::string("malformed ") + kindName(kind_) + " layout record at byte " +
                            std::to_string(at) + " of " + std::to_string(bytes_.size()) + ": " +
                            what);
  }

  const std::uint8_t* take(std::size_t n, const Attribute& attribute) {
    // Written as a subtraction from the size because pos_ never passes the size, so the sum pos_ +
    // n cannot overflow.
    if (bytes_.size() - pos_ < n) {
      fail(pos_, "the value of \"" + std::string(attribute.key) + "\" needs " + std::to_string(n) +
                     " bytes, " + std::to_string(bytes_.size() - pos_) + " remain");
    }
    const auto* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
  }

  Value readValue(const Attribute& attribute) {
    const std::size_t at = pos_;
    const auto* p = take(width(attribute.type), attribute);
    switch (attribute.type) {
      case Type::Integer:
      // The unsigned 64 bits are reinterpreted as two's complement, so eight FF bytes give -1.
      case Type::Enumeration: return static_cast<std::int64_t>(readLE(p, 8));
      case Type::Double: return std::bit_cast<double>(readLE(p, 8));
      case Type::Single: return std::bit_cast<float>(static_cast<std::uint32_t>(readLE(p, 4)));
      case Type::Boolean:
        if (*p > 1) fail(at, "Boolean \"" + std::string(attribute.key) + "\" is neither 00 nor 01");
        return *p == 1;
      case Type::FontUnit: return std::uint8_t{*p};
      // Bytes 33 22 11 00 give 0x00112233: red 0x11, green 0x22, blue 0x33, opaque.
      case Type::Colour: return Colour{static_cast<std::uint32_t>(readLE(p, 4))};
      case Type::String: {
        const auto length = readLE(p, 4);
        // Checked before take so that a huge claimed length fails at the length's offset, not at
        // the text's offset.
        if (length > bytes_.size() - pos_) {
          fail(at, "string \"" + std::string(attribute.key) + "\" claims " + std::to_string(length) +
                       " bytes, " + std::to_string(bytes_.size() - pos_) + " remain");
        }
        const auto* text = take(static_cast<std::size_t>(length), attribute);
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
      }
    }
    // Reached only for a Type outside the enumerators, after width gave 0.
    fail(at, "attribute of an unknown type");
  }

  RecordKind kind_;
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<Entry> decode(RecordKind kind, std::span<const std::uint8_t> record) {
  Reader reader(kind, record);
  std::vector<Entry> entries;
  while (!reader.atEnd()) entries.push_back(reader.next());
  return entries;
}

}  // namespace toolkit::layout
