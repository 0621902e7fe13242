/*
 * Tests the text helpers on the kinds of lines and values the program parses: byte search, right
 * and middle parts, splitting and fields, trimming, replacing, encoding a code point, and reading
 * and writing numbers with and without a mask. Positions are 1-based throughout. The final tests
 * chain the helpers as the gigaflops and bandwidth steps do, so a change to any helper shows up
 * there too.
 */
#include "app/platform/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// bytePosition gives the 1-based byte offset of the first match, or 0 when there is none or the
// needle is empty. The match is case-sensitive and may fall inside a word: "QUADRO " takes 7
// bytes, so "ATI" in WORKSTATION starts at byte 14.
TEST(Text, BytePosition) {
  struct Case {
    std::string haystack, needle;
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {"hello", "l", 3},
      {"hello", "hello", 1},
      {"hello", "", 0},
      {"", "a", 0},
      {"abc", "C", 0},  // letter case counts
      {"[Device 0]", "[Device 0]", 1},
      {"  x [Device 1] y", "[Device 1]", 5},
      {"[Device 10]", "[Device 1]", 0},
      {"[device 0]", "[Device 0]", 0},
      {"\xC3\x84" "ATI", "ATI", 3},  // bytes, not characters
      {"QUADRO WORKSTATION", "ATI", 14},
      {"Ati Radeon", "ATI", 0},
      {"a\0b"s, "b", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::bytePosition(c.haystack, c.needle), c.expected)
        << "\"" << c.haystack << "\" / \"" << c.needle << "\"";
  }
}

// rightPart counts characters from the end. A lead byte together with its continuation bytes is
// one character, and each invalid byte is one. A count of zero or less gives "", and a count past
// the length gives the whole text.
TEST(Text, RightPartCountsCharacters) {
  struct Case {
    std::string s;
    std::int64_t count;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"abc", 2, "bc"},
      {"abc", 0, ""},
      {"abc", -1, ""},
      {"abc", 5, "abc"},
      {"", 3, ""},
      {"ab\xE2\x82\xAC", 1, "\xE2\x82\xAC"},                  // a three-byte character
      {"can\xC2\xB4t", 3, "n\xC2\xB4t"},
      {"a\xFF\xFE", 1, "\xFE"},                               // invalid bytes count one each
      {"a\x80\x80", 1, "a\x80\x80"},                          // stray continuation bytes stay
      {"\tType: \t\t\tGPU ", 4, "GPU "},
      {"\tType: \t\t\tCPU GPU Accelerator ", 4, "tor "},
      {"\tClock: \t\t\t1200 MHz", 8, "1200 MHz"},
      {"\tClock: \t\t\t1200 MHz", 9, "\t1200 MHz"},
      {"\tClock: \t\t\t800 MHz", 9, "\t\t800 MHz"},
      {"12.5", 7, "12.5"},                                    // shorter lines come whole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::rightPart(c.s, c.count), c.expected) << "\"" << c.s << "\", " << c.count;
  }
}

// middlePart takes everything from a 1-based byte position. Starts of 1 or less give the whole
// text, and starts past the end give "" even at the int64 maximum. In name, \t is byte 1, "Name:"
// bytes 2-6, the space 7, the tabs 8-10, so 11 is the G.
TEST(Text, MiddlePartCountsBytes) {
  const std::string name = "\tName: \t\t\tGeForce GT 750M";
  struct Case {
    std::string s;
    std::int64_t start;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {name, 11, "GeForce GT 750M"},
      {name, 7, " \t\t\tGeForce GT 750M"},
      {name, 8, "\t\t\tGeForce GT 750M"},
      {name, 1, name},
      {name, 0, name},
      {name, -5, name},
      {"abc", 3, "c"},
      {"abc", 4, ""},
      {"abc", std::numeric_limits<std::int64_t>::max(), ""},
      {"\xC3\xA4x", 2, "\xA4x"},  // a byte position may fall inside a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::middlePart(c.s, c.start), c.expected) << "\"" << c.s << "\", " << c.start;
  }
}

// split matches the delimiter left to right without overlap: "aXXXb" splits at the first "XX" and
// leaves "Xb". An empty input gives no pieces, an empty delimiter gives the whole text as one
// piece, and otherwise there is one piece more than there are matches.
TEST(Text, Split) {
  using Pieces = std::vector<std::string>;
  struct Case {
    std::string s, delimiter;
    Pieces expected;
  };
  const std::vector<Case> cases = {
      {"a\nb\n", "\n", {"a", "b", ""}},  // a final line feed gives an empty last piece
      {"a\nb", "\n", {"a", "b"}},
      {"abc", "\n", {"abc"}},
      {"", "\n", {}},
      {"\n", "\n", {"", ""}},
      {"a,,b", ",", {"a", "", "b"}},
      {"x\r\ny", "\n", {"x\r", "y"}},  // nothing trimmed
      {"a=7=8.5", "=", {"a", "7", "8.5"}},
      {"x=", "=", {"x", ""}},
      {"abXYcdXY", "XY", {"ab", "cd", ""}},
      {"aXXXb", "XX", {"a", "Xb"}},
      {"abc", "", {"abc"}},
      {"a\0b"s, "\0"s, {"a", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::split(c.s, c.delimiter), c.expected) << "\"" << c.s << "\"";
  }
}

// field returns the 1-based piece at the delimiter. An index of zero or less, or one past the last
// piece, gives "". A text without the delimiter is its own first field, newline included.
TEST(Text, Field) {
  struct Case {
    std::string s, delimiter;
    std::int64_t index;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {" 1234.56 units", ".", 1, " 1234"},
      {"7", ".", 1, "7"},  // delimiter absent: the whole text
      {" 12\n", ".", 1, " 12\n"},
      {".5", ".", 1, ""},
      {"a.b.c", ".", 2, "b"},
      {"a.b.c", ".", 3, "c"},
      {"a.b", ".", 3, ""},
      {"a.b", ".", 0, ""},
      {"a.b", ".", -1, ""},
      {"abc", ".", 2, ""},
      {"abc", "", 1, "abc"},
      {"", ".", 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::field(c.s, c.delimiter, c.index), c.expected)
        << "\"" << c.s << "\", " << c.index;
  }
}

// The gigaflops value: field 1 at "." of piece 1 at "=".
TEST(Text, GigaflopsCut) {
  struct Case {
    std::string output, value;
  };
  // Only piece 1 is used, so a later "=" or line is ignored: "first=3.1\nsecond=9.9\n" gives "3",
  // and a piece without a dot comes back whole.
  const std::vector<Case> cases = {
      {"rate = 1234.56 units", " 1234"},
      {"a=7=8.5", "7"},
      {"count = 12\n", " 12\n"},
      {"x=.5", ""},
      {"x=", ""},
      {"rate = 512.75 GFLOPS", " 512"},
      {"a=1.5=2.5", "1"},
      {"a=42 b\n", "42 b\n"},
      {"first=3.1\nsecond=9.9\n", "3"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> pieces = text::split(c.output, "=");
    ASSERT_GE(pieces.size(), 2u) << c.output;
    EXPECT_EQ(text::field(pieces[1], ".", 1), c.value) << c.output;
  }
  // Without an "=", piece 1 does not exist, so a caller must check the count as the ASSERT above
  // does.
  EXPECT_EQ(text::split("no equals sign", "=").size(), 1u);
  EXPECT_TRUE(text::split("", "=").empty());
}

// trim strips only ASCII space, tab, CR, LF, VT and FF from both ends. A NUL or a multi-byte blank
// stays.
TEST(Text, Trim) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GPU ", "GPU"},
      {"  a b \t\r\n", "a b"},
      {" \t\t\tx", "x"},
      {"\v\fx\f\v", "x"},
      {"", ""},
      {" \t ", ""},
      {"\xC2\xA0x", "\xC2\xA0x"},  // only ASCII white space
      {"x\0"s, "x\0"s},
  };
  for (const auto& [s, expected] : cases) EXPECT_EQ(text::trim(s), expected) << "\"" << s << "\"";
}

// replace changes only the first occurrence, is case-sensitive and may hit inside a word. The
// replacement is not scanned again, so "aaa" with "a" to "aa" gives "aaaa", and an empty search
// text leaves the input unchanged.
TEST(Text, ReplaceFirstOccurrence) {
  struct Case {
    std::string s, what, with, expected;
  };
  const std::vector<Case> cases = {
      {"AMD Radeon Pro 560 Compute Engine", " Compute Engine", "", "AMD Radeon Pro 560"},
      {"ATI Radeon HD Unknown Prototype", " Unknown Prototype", "5xxx/6xxx", "ATI Radeon HD5xxx/6xxx"},
      {"ATI Radeon X800 XT", "ATI", "AMD", "AMD Radeon X800 XT"},
      {"ATI Radeon ATI", "ATI", "AMD", "AMD Radeon ATI"},
      {"QUADRO WORKSTATION", "ATI", "AMD", "QUADRO WORKSTAMDON"},
      {"Ati Radeon X1600", "ATI", "AMD", "Ati Radeon X1600"},  // letter case counts
      {"abc", "", "x", "abc"},
      {"abc", "d", "x", "abc"},
      {"aaa", "a", "aa", "aaaa"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::replace(c.s, c.what, c.with), c.expected) << c.s;
  }
}

// charFromCode writes UTF-8 by range: one byte up to 0x7F, two up to 0x7FF, three up to 0xFFFF and
// four up to 0x10FFFF. Code 0 yields a single NUL byte.
TEST(Text, CharFromCode) {
  const std::vector<std::pair<std::uint32_t, std::string>> cases = {
      {10, "\n"},
      {65, "A"},
      {0, "\0"s},
      {0x7F, "\x7F"},
      {0xB4, "\xC2\xB4"},
      {0x7FF, "\xDF\xBF"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},  // surrogates and codes past U+10FFFF give U+FFFD
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(text::charFromCode(code), expected) << code;
}

// numberFromText skips leading blanks and tabs, then reads the longest decimal prefix: a sign,
// digits, a fraction, and an exponent only when digits follow it. Anything else ends the number,
// so "12,800" gives 12 and "1.2.3" gives 1.2. No digit at all gives 0, which also covers hex,
// "inf" and "nan". Overflow gives ±infinity and underflow gives 0.
TEST(Text, NumberFromText) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<std::string, double>> cases = {
      {"12800.0", 12800.0},
      {"9999999", 9999999.0},
      {" 12800.", 12800.0},
      {"\t42 MB/s", 42.0},
      {"-3.5x", -3.5},
      {"+7", 7.0},
      {".5", 0.5},
      {"12,800", 12.0},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"1.2.3", 1.2},
      {"1e999", inf},
      {"-1e999", -inf},
      {"1e-999", 0.0},
      {"MB 12", 0.0},
      {"", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {"- 5", 0.0},
      {"0x10", 0.0},
      {"inf", 0.0},
      {"nan", 0.0},
      {"\n5", 0.0},  // only blanks and tabs are skipped
  };
  for (const auto& [s, expected] : cases) {
    EXPECT_EQ(text::numberFromText(s), expected) << "\"" << s << "\"";
  }
}

// numberToText writes the shortest text that reads back to the same double, never in exponent form
// and with no ".0" on whole values. Negative zero prints "0", and NaN and the infinities print as
// lowercase words.
TEST(Text, NumberToText) {
  const std::vector<std::pair<double, std::string>> cases = {
      {12.0, "12"},
      {-3.0, "-3"},
      {0.0, "0"},
      {-0.0, "0"},
      {12.8, "12.8"},
      {0.5, "0.5"},
      {1e-4, "0.0001"},
      {1e20, "100000000000000000000"},
      {0.1 + 0.2, "0.30000000000000004"},
      {9999999.0 / 1000, "9999.999"},
      {std::nan(""), "nan"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(text::numberToText(value), expected);

  EXPECT_EQ(text::numberToText(std::int64_t{10}), "10");
  EXPECT_EQ(text::numberToText(-42), "-42");
  EXPECT_EQ(text::numberToText(std::int64_t{0}), "0");
  // The integer overloads print the extremes exactly, which a round trip through double would not.
  EXPECT_EQ(text::numberToText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(text::numberToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  const std::int64_t major = 10, minor = 15, patch = 7;
  EXPECT_EQ("OS X " + text::numberToText(major) + "." + text::numberToText(minor) + "." +
                text::numberToText(patch),
            "OS X 10.15.7");
}

// In a mask, '#' is an optional digit, '0' a required one and '.' the point, and text around the
// digits is kept. The integer part grows past the mask, and rounding is half away from zero on the
// shortest decimal text. Example: 0.5 with "##.00" has an all-'#' integer part of 0, so it shows
// nothing and gives ".50".
TEST(Text, FormatWithMask) {
  struct Case {
    double value;
    std::string mask, expected;
  };
  const std::vector<Case> cases = {
      {12800.0 / 1000, "##.00", "12.80"},
      {9999999.0 / 1000, "##.00", "10000.00"},  // more integer digits than '#': all shown
      {12345.6, "##.00", "12345.60"},
      {0.5, "##.00", ".50"},  // '#' shows no insignificant zero
      {0.0, "##.00", ".00"},
      {0.004, "##.00", ".00"},
      {0.005, "##.00", ".01"},  // half away from zero
      {2.675, "##.00", "2.68"},  // on the decimal text, not the binary value below it
      {1.125, "##.00", "1.13"},
      {-1.125, "##.00", "-1.13"},
      {-0.001, "##.00", ".00"},  // no sign on a value that rounds to zero
      {99.995, "##.00", "100.00"},
      {1e20, "##.00", "100000000000000000000.00"},
      {123.45, "###.0", "123.5"},
      {9.96, "###.0", "10.0"},
      {0.04, "###.0", ".0"},
      {1234.5, "###.0", "1234.5"},
      {0.5, "#0.00", "0.50"},
      {0.0, "#0.00", "0.00"},
      {7.0, "000.0", "007.0"},
      {1.5, "#.##", "1.5"},
      {1.0, "#.##", "1."},
      {1.05, "#.#0", "1.05"},
      {1.5, "#.#0", "1.50"},
      {2.5, "##", "3"},
      {0.4, "##", ""},
      {12.34, "$##.00 GB/s", "$12.34 GB/s"},
      {std::nan(""), "##.00", "nan"},
      {std::numeric_limits<double>::infinity(), "##.00", "inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::formatWithMask(c.value, c.mask), c.expected)
        << text::numberToText(c.value) << " with \"" << c.mask << "\"";
  }
  // The digit placeholders must form one unbroken run; other text between them throws
  // std::invalid_argument.
  EXPECT_THROW(text::formatWithMask(1.0, "#x#.00"), std::invalid_argument);
  EXPECT_THROW(text::formatWithMask(1.0, "##.00 #"), std::invalid_argument);
}

// The bandwidth step's arithmetic on the texts that these functions give it.
TEST(Text, RateDisplayExamples) {
  // The last 7 characters of the line are "12800.0", so 12800 / 1000 = 12.8 gives "12.80".
  const std::string line12 = "   Host to device transfer rate     12800.0";
  const double h = text::numberFromText(text::rightPart(line12, 7));
  EXPECT_EQ(text::formatWithMask(h / 1000, "##.00") + " GB/s", "12.80 GB/s");

  const double nines = text::numberFromText("9999999") / 1000;
  // 3.703 × 9999.999 is 37029.996..., and the cast truncates it toward zero.
  EXPECT_EQ(static_cast<std::int64_t>(3.703 * nines), 37029);  // 37029.996..., truncated
  EXPECT_EQ(text::formatWithMask(nines, "##.00"), "10000.00");

  // The last 7 characters "te here" start with a letter, so the rate reads as 0 and shows as
  // ".00".
  const double none = text::numberFromText(text::rightPart("no rate here", 7));
  EXPECT_EQ(none, 0.0);
  EXPECT_EQ(text::formatWithMask(none / 1000, "##.00") + " GB/s", ".00 GB/s");
  // 95012.3 / 1000 = 95.0123, which rounds to one decimal as "95.0".
  EXPECT_EQ(text::formatWithMask(text::numberFromText("  95012.3") / 1000, "###.0"), "95.0");
}

}  // namespace
