/*
 * Checks the encoded layout records of Window1 and its controls against the toolkit's decoder.
 * allRecords gathers the window record and each kControls row into named byte spans, and record()
 * finds one by name in a static copy. valueBytes reads raw bytes after a "key " marker, while
 * entries and value decode a record and pick a typed value. The tests then compare raw encodings
 * with their decoded values and check the window settings, texts and parent order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/window1_layout.h"
#include "toolkit/failure.h"
#include "toolkit/layout_record.h"

namespace app_test {
namespace {

using toolkit::layout::Colour;
using toolkit::layout::Entry;
using toolkit::layout::RecordKind;
using Bytes = std::vector<std::uint8_t>;

// The span only views the layout tables' bytes and owns nothing.
struct Record {
  std::string name;
  RecordKind kind;
  std::span<const std::uint8_t> bytes;
};

// The window comes first, then the controls in table order; the parent-order test depends on that
// order.
std::vector<Record> allRecords() {
  std::vector<Record> records{{"Window1", RecordKind::Window, window1_layout::kWindow}};
  for (const auto& row : window1_layout::kControls) {
    records.push_back({std::string(row.name), row.kind, row.record});
  }
  return records;
}

// The lookup dereferences find_if's result unchecked, so `name` must be one of the records.
const Record& record(std::string_view name) {
  static const std::vector<Record> records = allRecords();
  return *std::find_if(records.begin(), records.end(),
                       [&](const Record& r) { return r.name == name; });
}

// The bytes right after the first entry "key ", as the record holds them.
Bytes valueBytes(std::string_view name, std::string_view key, std::size_t width) {
  const auto bytes = record(name).bytes;
  const std::string needle = std::string(key) + " ";
  const auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  // An empty result means the key is missing or fewer than `width` bytes follow it. Only the first
  // match of "key " is used.
  if (at == bytes.end() || static_cast<std::size_t>(bytes.end() - at) < needle.size() + width) {
    return {};
  }
  return Bytes(at + static_cast<std::ptrdiff_t>(needle.size()),
               at + static_cast<std::ptrdiff_t>(needle.size() + width));
}

std::vector<Entry> entries(std::string_view name) {
  return toolkit::layout::decode(record(name).kind, record(name).bytes);
}

template <class T>
T value(std::string_view name, std::string_view key) {
  for (const auto& e : entries(name)) {
    if (e.key == key) return std::get<T>(e.value);
  }
  ADD_FAILURE() << name << " has no " << key;
  return T{};
}

// Twenty-two is the window plus one record per control. Each must decode to exactly its kind's
// attribute table, in the same key order.
TEST(LayoutRecordsTest, TwentyTwoRecordsEachConsumedExactlyByItsKindsTable) {
  const auto records = allRecords();
  ASSERT_EQ(records.size(), 22u);
  for (const auto& r : records) {
    std::vector<Entry> decoded;
    ASSERT_NO_THROW(decoded = toolkit::layout::decode(r.kind, r.bytes)) << r.name;
    const auto table = toolkit::layout::attributes(r.kind);
    ASSERT_EQ(decoded.size(), table.size()) << r.name;
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(decoded[i].key, table[i].key) << r.name << " entry " << i;
    }
    // One byte less is a truncated record, never a shorter valid one.
    EXPECT_THROW(toolkit::layout::decode(r.kind, r.bytes.first(r.bytes.size() - 1)),
                 toolkit::LayoutRecordError)
        << r.name;
  }
}

TEST(LayoutRecordsTest, EncodingExamplesStandInTheRecords) {
  // These are little-endian values: B6 02 is 0x02B6 = 694, the width read below. The title starts
  // with its length, 34, followed by its bytes.
  EXPECT_EQ(valueBytes("Window1", "Width", 8), (Bytes{0xB6, 0x02, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(valueBytes("Text_Devices", "TextColor", 4), (Bytes{0x00, 0x00, 0xDD, 0x00}));
  EXPECT_EQ(valueBytes("Text_Devices", "FontSize", 4), (Bytes{0x00, 0x00, 0x70, 0x41}));
  EXPECT_EQ(valueBytes("TextArea1_console", "LineSpacing", 8),
            (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(valueBytes("Window1", "Title", 8), (Bytes{34, 0, 0, 0, 'Q', 'u', 'i', 'l'}));
  EXPECT_EQ(value<Colour>("Text_Devices", "TextColor"), Colour{0xDD0000});
  // 00 00 00 80 FF FF FF FF read as a little-endian int64 is -2147483648, the Index of every
  // control.
  for (const auto& row : window1_layout::kControls) {
    EXPECT_EQ(valueBytes(row.name, "Index", 8),
              (Bytes{0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}))
        << row.name;
    EXPECT_EQ(value<std::int64_t>(row.name, "Index"), -2147483648LL) << row.name;
    EXPECT_TRUE(value<bool>(row.name, "Enabled")) << row.name;
  }
}

// Each canvas holds the Transparent key twice, so the decoder must keep repeated keys instead of
// merging them.
TEST(LayoutRecordsTest, CanvasesHoldTransparentTwiceAndTheBarNoTabStop) {
  for (const char* canvas : {"GPULogo", "PcieInfo", "Canvas1", "GIGAFLOPS"}) {
    std::vector<bool> transparent;
    for (const auto& e : entries(canvas)) {
      if (e.key == "Transparent") transparent.push_back(std::get<bool>(e.value));
    }
    EXPECT_EQ(transparent, (std::vector<bool>{true, true})) << canvas;
  }
  for (const auto& e : entries("BalkenGBS")) EXPECT_NE(e.key, "TabStop");
  EXPECT_FALSE(value<bool>("GPULogo", "FocusRing"));
  EXPECT_TRUE(value<bool>("PcieInfo", "FocusRing"));
}

TEST(LayoutRecordsTest, WindowRecordIsAFixedDocumentWindow) {
  EXPECT_EQ(value<std::int64_t>("Window1", "Width"), 694);
  EXPECT_EQ(value<std::int64_t>("Window1", "Height"), 480);
  EXPECT_EQ(value<std::string>("Window1", "Title"), "Quillon RIduzAruvu & bandwidth 2.5");
  EXPECT_TRUE(value<bool>("Window1", "CloseButton"));
  EXPECT_FALSE(value<bool>("Window1", "MaximizeButton"));
  EXPECT_FALSE(value<bool>("Window1", "MinimizeButton"));
  EXPECT_FALSE(value<bool>("Window1", "Resizeable"));
  EXPECT_EQ(value<Colour>("Window1", "BackColor"), Colour{0xFFFFFF});
}

TEST(LayoutRecordsTest, TextsAreByteExact) {
  EXPECT_EQ(value<std::string>("TabPanel1", "Captions"),
            "Quillon Result\rLog\rAbout - used  Nbody code from Orvek");
  EXPECT_EQ(value<std::int64_t>("TabPanel1", "SelectedPage"), 0);
  // The help text's exact length and trailing space catch any byte lost or added around its
  // quotes.
  const std::string help = value<std::string>("StaticText10", "Text");
  EXPECT_EQ(help.size(), 156u);
  EXPECT_EQ(help.back(), ' ');
  EXPECT_NE(help.find("or \"nothing happens\". "), std::string::npos);
  EXPECT_EQ(value<std::string>("Label6", "Text"), "zeverador test...  ");
  EXPECT_EQ(value<std::string>("Label15", "Text"), "avg Gigaflops:");
  EXPECT_EQ(value<std::string>("Label1", "Tooltip"), "click to show github site");
  EXPECT_EQ(value<std::string>("runagain", "Caption"), "RUN again");
  EXPECT_EQ(value<std::string>("runagain", "Tooltip"), "click to run nbody gflops bench again");
}

// Each non-empty Parent must name a control made earlier in kControls, and each record's Name must
// equal its row name.
TEST(LayoutRecordsTest, ParentsComeBeforeTheControlsThatNameThem) {
  std::vector<std::string> made;
  for (const auto& row : window1_layout::kControls) {
    const std::string parent = value<std::string>(row.name, "Parent");
    if (!parent.empty()) {
      EXPECT_NE(std::find(made.begin(), made.end(), parent), made.end()) << row.name;
    }
    EXPECT_EQ(value<std::string>(row.name, "Name"), row.name);
    made.emplace_back(row.name);
  }
  EXPECT_EQ(value<std::string>("BalkenGBS", "Parent"), "Canvas1");
  EXPECT_EQ(value<std::string>("TabPanel1", "Parent"), "");
  EXPECT_EQ(value<std::int64_t>("Label1", "PanelIndex"), 3);
  EXPECT_EQ(value<std::int64_t>("HTMLViewer1", "PanelIndex"), 3);
}

}  // namespace
}  // namespace app_test
