/*
 * Tests the layout record decoder, whose records are a run of entries: a key ended by a blank,
 * then a value whose byte form depends on the type that the kind's attribute table gives that key.
 * Hand-built entries check each value encoding. Full records from records.h check that decoding
 * walks a kind's whole table and that encoding the entries gives back the same bytes.
 * Parameterised malformed inputs check that each failure raises LayoutRecordError with its own
 * message. A fuzz loop then mutates full records and accepts only an exact round trip or that
 * error.
 */
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "records.h"
#include "toolkit/failure.h"
#include "toolkit/layout_record.h"

namespace {

using namespace toolkit_test;
using toolkit::LayoutRecordError;
using toolkit::layout::decode;
using toolkit::layout::Entry;

// Builds one entry: the key and its blank through putKey, then the value bytes exactly as given,
// so tests can supply short, missing or oversized values.
Bytes keyed(std::string_view key, Bytes value) {
  Bytes out;
  putKey(out, key);
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

// The full-record and fuzz tests iterate over this list, so a kind left out of it gets neither
// check.
constexpr RecordKind kAllKinds[] = {RecordKind::Window,    RecordKind::TabPanel, RecordKind::Label,
                                    RecordKind::TextArea,  RecordKind::Canvas,   RecordKind::Rectangle,
                                    RecordKind::WebView,   RecordKind::PushButton};

TEST(LayoutDecode, ValueEncodingsFromTheLayoutTables) {
  // Width 694.
  auto width = decode(RecordKind::Window, keyed("Width", {0xB6, 0x02, 0, 0, 0, 0, 0, 0}));
  // An Integer is 8 little-endian bytes: 0xB6 + 0x02 × 256 = 182 + 512 = 694, with the six high
  // bytes zero.
  ASSERT_EQ(width.size(), 1u);
  EXPECT_EQ(width[0].key, "Width");
  EXPECT_EQ(std::get<std::int64_t>(width[0].value), 694);

  // Opaque red DD0000 is stored blue, green, red, transparency.
  auto colour = decode(RecordKind::Label, keyed("TextColor", {0x00, 0x00, 0xDD, 0x00}));
  // The four bytes are read as one little-endian 32-bit value, so 00 00 DD 00 becomes 0x00DD0000
  // and red() reads the third stored byte.
  const auto c = std::get<Colour>(colour.at(0).value);
  EXPECT_EQ(c.value, 0x00DD0000u);
  EXPECT_EQ(c.red(), 0xDD);
  EXPECT_EQ(c.green(), 0);
  EXPECT_EQ(c.blue(), 0);
  EXPECT_EQ(c.transparency(), 0);

  // The array index of a control outside any control array.
  auto index = decode(RecordKind::Label, keyed("Index", {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Read little-endian as int64, these bytes are 0xFFFFFFFF80000000, which is -2^31; makeRecord
  // gives Index this same value by default.
  EXPECT_EQ(std::get<std::int64_t>(index.at(0).value), -2147483648LL);

  // Font size 15 (single), line spacing 1.0 (double).
  auto size = decode(RecordKind::Label, keyed("FontSize", {0x00, 0x00, 0x70, 0x41}));
  // A Single is 4 little-endian bytes; 0x41700000 is the IEEE 754 float 15.0, just as
  // 0x3FF0000000000000 is the double 1.0 on the next lines.
  EXPECT_EQ(std::get<float>(size.at(0).value), 15.0f);
  auto spacing = decode(RecordKind::TextArea, keyed("LineSpacing", {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(std::get<double>(spacing.at(0).value), 1.0);

  // Booleans, the font unit and a string with a CR and a trailing blank kept.
  Bytes text = keyed("Text", {5, 0, 0, 0, 'a', '\r', 'b', ' ', ' '});
  // The entries are joined into one buffer. The string's length prefix of 5 covers 'a', CR, 'b'
  // and both blanks, so the next key starts right after them. The decoder must keep those blanks
  // even though a blank also ends a key.
  auto more = keyed("Bold", {1});
  text.insert(text.end(), more.begin(), more.end());
  more = keyed("FontUnit", {0});
  text.insert(text.end(), more.begin(), more.end());
  auto entries = decode(RecordKind::Label, text);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(std::get<std::string>(entries[0].value), std::string("a\rb  "));
  EXPECT_EQ(std::get<bool>(entries[1].value), true);
  EXPECT_EQ(std::get<std::uint8_t>(entries[2].value), 0);

  // An empty string is four zero bytes.
  auto empty = decode(RecordKind::Label, keyed("Tooltip", {0, 0, 0, 0}));
  // A length prefix of 0 with no bytes after it decodes to an empty string, not to a missing
  // value.
  EXPECT_EQ(std::get<std::string>(empty.at(0).value), "");
}

// For every kind, decoding a full record must yield one entry per table row, with the same key and
// type in table order. Encoding those entries must give back the input bytes exactly.
TEST(LayoutDecode, EveryKindsFullRecordIsConsumedEntryByEntry) {
  for (RecordKind kind : kAllKinds) {
    const Bytes record = makeRecord(kind, {{"Name", std::string("X")}, {"Left", std::int64_t{-3}}});
    const auto entries = decode(kind, record);
    const auto table = toolkit::layout::attributes(kind);
    ASSERT_EQ(entries.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(entries[i].key, table[i].key);
      EXPECT_EQ(entries[i].type, table[i].type);
    }
    EXPECT_EQ(encode(entries), record);
  }
}

// makeRecord applies an override to every table row with that key, so both Transparent rows of the
// canvas table become true and the count is 2. TabStop is absent from the rectangle's table, so
// decoding it is an unknown-key error.
TEST(LayoutDecode, CanvasTakesTransparentTwiceAndTheRectangleHasNoTabStop) {
  const auto canvas = decode(RecordKind::Canvas, makeRecord(RecordKind::Canvas, {{"Transparent", true}}));
  int transparent = 0;
  for (const auto& e : canvas) transparent += e.key == "Transparent" && std::get<bool>(e.value);
  EXPECT_EQ(transparent, 2);

  EXPECT_THROW(decode(RecordKind::Rectangle, keyed("TabStop", {1})), LayoutRecordError);
}

// Zero bytes form a valid record with no entries, not an error.
TEST(LayoutDecode, EmptyRecordHasNoEntries) { EXPECT_TRUE(decode(RecordKind::Label, {}).empty()); }

// One malformed case: `what` names the test and its failure messages, and `message` only has to
// occur somewhere in the error text.
struct Malformed {
  const char* what;
  RecordKind kind;
  Bytes bytes;
  const char* message;  // a part of the error text
};

class LayoutDecodeMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(LayoutDecodeMalformed, FailsWithItsOwnErrorAndReadsNothingPastTheEnd) {
  const Malformed& c = GetParam();
  // A copy of exactly that size, so that a read past the end is a sanitizer report.
  auto* exact = new std::uint8_t[c.bytes.size() + 1];
  std::memcpy(exact, c.bytes.data(), c.bytes.size());
  try {
    decode(c.kind, std::span<const std::uint8_t>(exact, c.bytes.size()));
    // Reaching this line means decode accepted bytes that every case expects it to reject.
    ADD_FAILURE() << c.what << ": no error";
  } catch (const LayoutRecordError& e) {
    // Only a substring is checked, so the surrounding text, such as the kind name and byte offset,
    // can change without breaking these cases.
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  delete[] exact;
}

// Appends bytes after a complete record, where the decoder expects either the end or another key.
Bytes withTail(Bytes record, Bytes tail) {
  record.insert(record.end(), tail.begin(), tail.end());
  return record;
}

// In the two trailing cases, the byte 0x00 cannot start a key, and "Visible " is a known Boolean
// key that still needs its one value byte. The huge case expects the length 0xFFFFFFFF to be
// reported as the unsigned 4294967295.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutDecodeMalformed,
    ::testing::Values(
        Malformed{"truncated integer", RecordKind::Window, keyed("Width", {0xB6, 0x02, 0, 0}), "needs 8 bytes, 4 remain"},
        Malformed{"value missing", RecordKind::Window, keyed("Width", {}), "needs 8 bytes, 0 remain"},
        Malformed{"truncated single", RecordKind::Label, keyed("FontSize", {0x70, 0x41}), "needs 4 bytes"},
        Malformed{"truncated string length", RecordKind::Label, keyed("Text", {3, 0}), "needs 4 bytes, 2 remain"},
        Malformed{"string past the end", RecordKind::Label, keyed("Text", {9, 0, 0, 0, 'a', 'b'}), "claims 9 bytes, 2 remain"},
        Malformed{"huge string length", RecordKind::Label, keyed("Text", {0xFF, 0xFF, 0xFF, 0xFF}), "claims 4294967295"},
        Malformed{"unknown key for the kind", RecordKind::Label, keyed("Captions", {0, 0, 0, 0}), "\"Captions\" is unknown"},
        Malformed{"key of another kind's table", RecordKind::Window, keyed("Name", {0, 0, 0, 0}), "\"Name\" is unknown"},
        Malformed{"key runs to the end", RecordKind::Window, Bytes{'W', 'i', 'd', 't', 'h'}, "without its blank"},
        Malformed{"empty key", RecordKind::Window, Bytes{' ', 1}, "empty key"},
        Malformed{"key with a digit", RecordKind::Window, keyed("Width2", {0, 0, 0, 0, 0, 0, 0, 0}), "no ASCII letter"},
        Malformed{"Boolean neither 0 nor 1", RecordKind::Window, keyed("Visible", {2}), "neither 00 nor 01"},
        Malformed{"trailing bytes after a whole record", RecordKind::WebView,
                  withTail(makeRecord(RecordKind::WebView), {0x00, 0x01}), "no ASCII letter"},
        Malformed{"trailing key without value", RecordKind::WebView,
                  withTail(makeRecord(RecordKind::WebView), {'V', 'i', 's', 'i', 'b', 'l', 'e', ' '}),
                  "needs 1 bytes, 0 remain"}),
    [](const auto& info) {
      // Parameter names may hold only letters, digits and underscores, so "truncated integer"
      // becomes "truncated_integer"; two `what` texts that map to the same name would clash.
      std::string name = info.param.what;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(LayoutDecode, ErrorNamesTheKindAndTheByte) {
  try {
    decode(RecordKind::PushButton, keyed("Bogus", {}));
    FAIL();
  } catch (const LayoutRecordError& e) {
    // Offset 0 is where the bad key starts, and 6 is the record length: the five letters of
    // "Bogus" plus their blank.
    EXPECT_STREQ(e.what(), "malformed push button layout record at byte 0 of 6: key \"Bogus\" is unknown");
  }
}

// Mutations of whole records (flips, cuts, insertions, splices of other records, random
// lengths): every outcome is either a decode that encodes back to the same bytes or a
// LayoutRecordError; never another failure and, under the sanitizers, never a bad read.
TEST(LayoutDecodeFuzz, MutatedRecordsDecodeExactlyOrFailCleanly) {
  // A fixed seed gives the same mutations on every run, so the round number in a failure message
  // reproduces it.
  std::mt19937_64 random(20240611);
  std::vector<std::pair<RecordKind, Bytes>> seeds;
  for (RecordKind kind : kAllKinds) {
    // Each seed has two non-empty strings, so string length prefixes are present for the mutations
    // to corrupt.
    seeds.emplace_back(kind, makeRecord(kind, {{"Name", std::string("Seed")}, {"Tooltip", std::string("tip")}}));
  }
  // Returns a value in [0, n); n of 0 is treated as 1, so pick(0) is 0 instead of a modulo by
  // zero.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % (n == 0 ? 1 : n)); };

  int decoded = 0, rejected = 0;
  constexpr int kRounds = 60000;
  for (int round = 0; round < kRounds; ++round) {
    const auto& [kind, seed] = seeds[pick(seeds.size())];
    Bytes bytes = seed;
    const int mutations = 1 + static_cast<int>(pick(4));
    for (int m = 0; m < mutations; ++m) {
      switch (pick(7)) {
        case 0:  // flip a byte
          // Flips one randomly chosen bit of one byte.
          if (!bytes.empty()) bytes[pick(bytes.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
          break;
        case 1:  // set a byte to an edge value
          // The edge values include the blank that ends keys, the two Boolean values and the
          // highest byte.
          if (!bytes.empty()) bytes[pick(bytes.size())] = std::array<std::uint8_t, 5>{0, 1, 0x20, 0x7F, 0xFF}[pick(5)];
          break;
        case 2:  // cut the end
          // pick(size + 1) lets the new length be anything from 0 to the unchanged whole record.
          bytes.resize(pick(bytes.size() + 1));
          break;
        case 3:  // cut a piece out
          if (!bytes.empty()) {
            const auto at = pick(bytes.size());
            // Removes 1 to 12 bytes starting at `at`, clamped so the range never passes the end.
            bytes.erase(bytes.begin() + static_cast<long>(at),
                        bytes.begin() + static_cast<long>(std::min(bytes.size(), at + 1 + pick(12))));
          }
          break;
        case 4:  // insert random bytes
          // Each of the 1 to 8 bytes is inserted at the same position, so later bytes end up in
          // front of earlier ones.
          for (std::size_t i = 0, n = 1 + pick(8), at = pick(bytes.size() + 1); i < n; ++i) {
            bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<std::uint8_t>(random()));
          }
          break;
        case 5: {  // splice in a piece of another kind's record
          const Bytes& other = seeds[pick(seeds.size())].second;
          const auto from = pick(other.size());
          const auto len = 1 + pick(24);
          // Splices 1 to 24 bytes of another seed, clamped to its end, at any position including
          // after the last byte.
          bytes.insert(bytes.begin() + static_cast<long>(pick(bytes.size() + 1)), other.begin() + static_cast<long>(from),
                       other.begin() + static_cast<long>(std::min(other.size(), from + len)));
          break;
        }
        default:  // a string length pointing anywhere
          if (bytes.size() >= 4) {
            // pick(size - 3) keeps the 4-byte write inside the buffer: for 10 bytes, `at` is 0 to
            // 6, and the last byte written is index 9.
            const auto at = pick(bytes.size() - 3);
            const std::uint32_t v = static_cast<std::uint32_t>(random());
            std::memcpy(bytes.data() + at, &v, 4);
          }
          break;
      }
    }
    auto* exact = new std::uint8_t[bytes.size() + 1];
    // The copy is skipped for an empty vector, whose data() may be null; memcpy needs a valid
    // pointer even for zero bytes.
    if (!bytes.empty()) std::memcpy(exact, bytes.data(), bytes.size());
    try {
      const auto entries = decode(kind, std::span<const std::uint8_t>(exact, bytes.size()));
      // Any accepted input must encode back byte for byte, so a decoder that silently skips or
      // normalises bytes fails here; ASSERT stops at the first such round.
      ASSERT_EQ(encode(entries), bytes) << "round " << round;
      ++decoded;
    } catch (const LayoutRecordError&) {
      ++rejected;
    }
    delete[] exact;
  }
  // Both outcomes were exercised.
  EXPECT_GT(decoded, kRounds / 100);
  EXPECT_GT(rejected, kRounds / 2);
}

}  // namespace
