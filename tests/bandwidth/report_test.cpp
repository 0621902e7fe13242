// The report's lines as the application cuts them: split at line feeds, the last 7 (or 8)
// characters of a fixed line, read by number-from-text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/platform/text.h"
#include "report.h"
#include "sizes.h"

namespace {

using bandwidth::PcieResult;
using bandwidth::SweepResult;
using bandwidth::Transfer;

// A trailing line feed yields a final empty element, so size() is one more than the number of
// lines.
std::vector<std::string> outputLines(const std::string& output) {
  return text::split(output, text::charFromCode(10));
}

// What the application reads from line `index`, or NaN when the line is missing.
double cut(const std::vector<std::string>& lines, std::size_t index, std::int64_t count) {
  // A missing line gives NaN, which fails every EXPECT_DOUBLE_EQ instead of indexing out of range.
  if (index >= lines.size()) return std::numeric_limits<double>::quiet_NaN();
  return text::numberFromText(text::rightPart(lines[index], count));
}

PcieResult pcie(double hostToDevice, double deviceToHost) {
  return {
      {"Test Device", "Test Platform"}, {503316480, hostToDevice, 5}, {503316480, deviceToHost, 7}};
}

SweepResult sweep(double largestRate) {
  SweepResult result{{"Test Device", "Test Platform"}, 503316480, 8, {}};
  const auto sizes = bandwidth::sweepSizes(503316480, bandwidth::kSweepSizes);
  for (std::size_t i = 0; i < sizes.size(); ++i)
    result.sizes.push_back({sizes[i], 10.0 * static_cast<double>(i + 1), 40});
  result.sizes.back().megabytesPerSecond = largestRate;
  return result;
}

struct RateCase {
  double rate;
  double readInPcie;   // through the 7-character cut
  double readInSweep;  // through the 8-character cut
};

class Rates : public testing::TestWithParam<RateCase> {};

TEST_P(Rates, SurviveTheApplicationsCuts) {
  const RateCase c = GetParam();
  const auto pcieLines = outputLines(bandwidth::pcieReport(pcie(c.rate, c.rate)));
  // One less than size() for the empty element after the final line feed.
  ASSERT_GT(pcieLines.size() - 1, 15u);  // the application's line-count test
  EXPECT_DOUBLE_EQ(cut(pcieLines, 12, 7), c.readInPcie);
  EXPECT_DOUBLE_EQ(cut(pcieLines, 16, 7), c.readInPcie);

  const auto sweepLines = outputLines(bandwidth::sweepReport(sweep(c.rate)));
  ASSERT_GT(sweepLines.size() - 1, 20u);
  EXPECT_DOUBLE_EQ(cut(sweepLines, 91, 8), c.readInSweep);
}

// Worked case: 654321.46 printed in 8 characters is "654321.5", but in 7 there is no room for the
// decimal, so it is "654321"; 999.96 rounds up to 1000.0, which still fits in 7.
INSTANTIATE_TEST_SUITE_P(
    SmallLargeRoundAndWithDecimals, Rates,
    testing::Values(RateCase{1, 1, 1},
                    RateCase{12.34, 12.3, 12.3},
                    RateCase{999.96, 1000, 1000},
                    RateCase{12800, 12800, 12800},
                    RateCase{25156.94, 25156.9, 25156.9},
                    RateCase{99999.94, 99999.9, 99999.9},  // the largest with a decimal in 7
                    RateCase{99999.96, 100000, 100000},    // 100000.0 needs 8: no decimal in 7
                    RateCase{654321.46, 654321, 654321.5},
                    RateCase{1000000, 1000000, 1000000},
                    RateCase{9999999, 9999999, 9999999},
                    RateCase{9999999.4, 9999999, 9999999}));

TEST(Report, LinesEndInTheRateWithoutAnythingAfterIt) {
  const std::string report = bandwidth::pcieReport(pcie(12800, 13000.5));
  const auto lines = outputLines(report);
  EXPECT_EQ(report.back(), '\n');
  EXPECT_EQ(report.find('\r'), std::string::npos);
  EXPECT_EQ(text::rightPart(lines[12], 7), "12800.0");
  EXPECT_EQ(text::rightPart(lines[16], 7), "13000.5");
  // Short rates are padded on the left with spaces, so the cut still holds only the number.
  EXPECT_EQ(text::rightPart(outputLines(bandwidth::sweepReport(sweep(4.5)))[91], 8), "     4.5");
}

TEST(Report, SweepTableRunsFromLine12ToTheLargestSizeOnLine91) {
  const SweepResult result = sweep(25000);
  const auto lines = outputLines(bandwidth::sweepReport(result));
  ASSERT_EQ(lines.size(), 93u);  // a line feed ends line 91
  EXPECT_EQ(lines[92], "");
  for (std::size_t i = 0; i < result.sizes.size(); ++i) {
    // numberFromText on the whole line reads the leading size, and the 8-character cut reads the
    // trailing rate.
    EXPECT_EQ(text::numberFromText(lines[12 + i]), static_cast<double>(result.sizes[i].bytes));
    EXPECT_DOUBLE_EQ(cut(lines, 12 + i, 8), result.sizes[i].megabytesPerSecond);
  }
}

TEST(Report, RatesThatNoFieldCarriesFailInsteadOfPrintingSomethingElse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 9999999.5 rounds to 10000000, 8 digits, which the 7-character field cannot hold; in the sweep
  // the same happens one digit later, at 99999999.5.
  for (double rate : {nan, inf, -1.0, 9999999.5, 1e12}) {
    EXPECT_THROW(bandwidth::pcieReport(pcie(rate, 1)), bandwidth::UnprintableRate) << rate;
    EXPECT_THROW(bandwidth::pcieReport(pcie(1, rate)), bandwidth::UnprintableRate) << rate;
  }
  EXPECT_NO_THROW(bandwidth::sweepReport(sweep(99999999)));
  EXPECT_THROW(bandwidth::sweepReport(sweep(99999999.5)), bandwidth::UnprintableRate);
}

TEST(Report, SweepWithAnotherNumberOfSizesIsRefused) {
  SweepResult result = sweep(1000);
  result.sizes.pop_back();
  EXPECT_THROW(bandwidth::sweepReport(result), std::invalid_argument);
}

TEST(Report, DriverTextCannotMoveTheLines) {
  PcieResult result = pcie(12800, 9000);
  // Each control character becomes a space ("\r\n\n\n\n" gives five), and the 5000 x's are cut so
  // the line stays within 215 characters.
  result.names.device = "Evil\nDevice\r\n\n\n\n" + std::string(5000, 'x');
  // The embedded NUL ends the platform name, so nothing after "Plat" is printed.
  result.names.platform = std::string("Plat\0form\nsecond line", 21);
  const auto lines = outputLines(bandwidth::pcieReport(result));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[2].rfind("Device:        Evil Device     xxx", 0), 0u) << lines[2];
  EXPECT_LE(lines[2].size(), 15u + 200u);
  EXPECT_EQ(lines[3], "Platform:      Plat");
  EXPECT_DOUBLE_EQ(cut(lines, 12, 7), 12800);
  EXPECT_DOUBLE_EQ(cut(lines, 16, 7), 9000);
}

TEST(Report, LongDriverTextIsCutBetweenCharacters) {
  // 199 ASCII bytes, then a two-byte character across the 200-byte bound.
  const std::string name = std::string(199, 'a') + "\xC3\xA9" + "tail";
  // Cutting at 200 bytes would split the two-byte character, so it is dropped whole, together with
  // everything after it.
  EXPECT_EQ(bandwidth::oneLine(name), std::string(199, 'a'));
}

}  // namespace
