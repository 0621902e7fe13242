// What the Log shows of a tool's text: all of it up to the limits, else its first part
// and a line that says how much was left out.
#include <gtest/gtest.h>

#include <string>

#include "app/measurement/log_entry.h"

namespace app_test {
namespace {

using measurement::kLogLineBytes;
using measurement::kLogLineLimit;
using measurement::kLogTextLimit;

// `shown` is what LogEntry returns after the head that the test puts in front.
struct Entry {
  const char* name;
  std::string text;
  std::string shown;  // what follows the head
};
void PrintTo(const Entry& c, std::ostream* os) { *os << c.name; }

// This builds as many 32-byte lines (31 digits and '\n') as fit in `bytes`; for example, 100 gives
// 3 lines, 96 bytes.
std::string lines(std::size_t bytes) {
  std::string text;
  while (text.size() + 32 <= bytes) text += "1234567890123456789012345678901\n";
  return text;
}
using namespace std::string_literals;
// kFull is the longest run of whole lines within kLogTextLimit.
const std::string kFull = lines(kLogTextLimit);  // the byte limit, in fewer whole lines

class LogEntryTest : public ::testing::TestWithParam<Entry> {};

TEST_P(LogEntryTest, ShowsTheTextOrItsFirstPartAndHowMuchWasLeftOut) {
  EXPECT_EQ(measurement::LogEntry("INITIALISING: ", GetParam().text), "INITIALISING: " + GetParam().shown);
}

// A line that would pass the byte limit is left out whole: 39 'y' plus '\n' makes 40 bytes left
// out. A line longer than kLogLineBytes is cut and given a '\n'; "ab" plus L+3 x's leaves out 3
// x's, '\n' and "more\n", 9 bytes. The cut never splits the two-byte sequence, so it and "z" make
// 3 bytes left out.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogEntryTest,
    ::testing::Values(
        Entry{"Empty", "", ""},
        Entry{"AReportKeepsItsBytes", "[Device 0]\n\tName: \xff\r\n\0x"s, "[Device 0]\n\tName: \xff\r\n\0x"s},
        Entry{"UpToTheByteLimitWhole", kFull, kFull},
        Entry{"PastItWholeLinesAndTheRest", kFull + "more\n", kFull + "[... 5 more bytes left out]\n"},
        Entry{"ALineThatPassesTheByteLimitGoesWhole", kFull.substr(32) + std::string(39, 'y') + "\n",
              kFull.substr(32) + "[... 40 more bytes left out]\n"},
        Entry{"UpToTheLineLimitWhole", std::string(kLogLineLimit, '\n'), std::string(kLogLineLimit, '\n')},
        Entry{"PastTheLineLimitItsFirstLines", std::string(kLogLineLimit, '\n') + "x",
              std::string(kLogLineLimit, '\n') + "[... 1 more bytes left out]\n"},
        Entry{"ALineUpToItsLimitWhole", std::string(kLogLineBytes, 'x') + "\nok", std::string(kLogLineBytes, 'x') + "\nok"},
        Entry{"ALongerLineEndsThePartShown", "ab\n" + std::string(kLogLineBytes + 3, 'x') + "\nmore\n",
              "ab\n" + std::string(kLogLineBytes, 'x') + "\n[... 9 more bytes left out]\n"},
        Entry{"NoCharacterIsCutInTwo", std::string(kLogLineBytes - 1, 'x') + "\xC2\xB4" + "z",
              std::string(kLogLineBytes - 1, 'x') + "\n[... 3 more bytes left out]\n"},
        Entry{"EndlessNulBytes", std::string(3u << 20, '\0'),
              std::string(kLogLineBytes, '\0') + "\n[... " + std::to_string((3u << 20) - kLogLineBytes) +
                  " more bytes left out]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app_test
