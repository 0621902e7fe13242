// Pieces: a tool's output read piece by piece as text::split would cut it, in any order,
// without a string per piece.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/measurement/pieces.h"
#include "app/platform/text.h"
#include "toolkit/failure.h"

namespace app_test {
namespace {

struct Text {
  const char* name;
  std::string text;
  std::string delimiter;
};
void PrintTo(const Text& c, std::ostream* os) { *os << c.name; }

// Every seventh line (i = 0, 7, 14, …) is left empty, so the text mixes empty and filled pieces.
std::string manyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i % 7 == 0 ? "" : "line " + std::to_string(i)) + "\n";
  return text;
}

class PiecesTest : public ::testing::TestWithParam<Text> {};

TEST_P(PiecesTest, ReadsEveryPieceAsSplitCutsItInOrderBackwardsAndByJumps) {
  const Text& c = GetParam();
  // text::split is the reference; Pieces must answer the same pieces.
  const std::vector<std::string> expected = text::split(c.text, c.delimiter);
  const measurement::Pieces pieces(c.text, c.delimiter, "piece");
  const auto count = static_cast<std::int64_t>(expected.size());
  // The highest index is count − 1, so a text with no pieces gives −1.
  ASSERT_EQ(pieces.highestIndex(), count - 1);
  std::vector<std::int64_t> order;
  for (std::int64_t i = 0; i < count; ++i) order.push_back(i);
  for (std::int64_t i = count; i-- > 0;) order.push_back(i);
  // The jumps revisit indices out of order: with count 100, i = 37 adds 37, 81 (481 mod 100) and
  // 37 again.
  for (std::int64_t i = 0; i < count; i += 37) order.insert(order.end(), {i, (i * 13) % count, i});
  for (const std::int64_t i : order) {
    ASSERT_EQ(pieces.at(i), expected[static_cast<std::size_t>(i)]) << "piece " << i;
  }
  // Both one past the highest index and −1 must throw.
  EXPECT_THROW((void)pieces.at(count), toolkit::OutOfBoundsException);
  EXPECT_THROW((void)pieces.at(-1), toolkit::OutOfBoundsException);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PiecesTest,
    ::testing::Values(Text{"Empty", "", "\n"}, Text{"NoDelimiter", "one line", "\n"},
                      Text{"EndsInTheDelimiter", "a\nb\n", "\n"}, Text{"OnlyDelimiters", "\n\n\n", "\n"},
                      Text{"CarriageReturnsStay", "a\r\nb\r\n", "\n"},
                      Text{"PastSeveralStrides", manyLines(1000), "\n"},
                      Text{"EmptyLinesPastSeveralStrides", std::string(300, '\n'), "\n"},
                      Text{"LongerDelimiter", "a==b===c==", "=="}, Text{"EqualsSigns", "x = 812.5 = y", "="},
                      Text{"EmptyDelimiterCutsNothing", "a\nb", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PiecesRead, APieceReadPastTheEndNamesItsIndexAndTheHighestOne) {
  const measurement::Pieces lines = measurement::OutputLines("a\nb");
  try {
    (void)lines.at(5);
    FAIL() << "no failure";
  } catch (const toolkit::OutOfBoundsException& e) {
    // The message names the piece "line", as OutputLines gives it, then the index asked, 5, and
    // the highest index, 1, for the two lines.
    EXPECT_STREQ(e.what(), "line 5 read past the highest index 1");
  }
}

}  // namespace
}  // namespace app_test
