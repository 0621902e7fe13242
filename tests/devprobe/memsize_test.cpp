/*
 * Checks memsize: parse_mib on sysctl-style texts, read_all on in-memory streams, and query_mib
 * both with given shell commands and with its default command, checked against /proc/meminfo.
 */
#include "memsize.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Parse {
  std::string text;
  std::uint32_t mib;
};

class ParseMib : public testing::TestWithParam<Parse> {};

TEST_P(ParseMib, TakesTheFirstNumberAfterTheFirstBlank) {
  EXPECT_EQ(memsize::parse_mib(GetParam().text), GetParam().mib) << GetParam().text;
}

// The expected numbers are bytes shifted right by 20 and kept to 32 bits: 2^52 + 2^20 bytes is
// 2^32 + 1 MiB, which leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMib,
    testing::Values(Parse{"hw.memsize: 8589934592\n", 8192},          // 8 GiB
                    Parse{"", 0},                                      // no output
                    Parse{"hw.memsize: abc\n", 0},                     // no digits
                    Parse{"hw.memsize:", 0},                           // no blank, no digit
                    Parse{"3145728", 3},                               // no blank: the whole text
                    Parse{"hw.memsize: \t 2097152", 2},                // leading white space
                    Parse{"hw.memsize: 1048575", 0},                   // below 1 MiB
                    Parse{"hw.memsize: 3145728 bytes 9999999999", 3},  // the first number only
                    Parse{"a b 2097152", 0},                           // after the FIRST blank
                    Parse{"hw.memsize: 4503599627370496", 0},          // 2^52: low 32 bits of 2^32
                    Parse{"hw.memsize: 4503599628419072", 1},          // 2^52 + 1 MiB
                    Parse{"hw.memsize: -1048576", 0xFFFFFFFFu},        // strtoul negates
                    Parse{"hw.memsize: 99999999999999999999999", 0xFFFFFFFFu}));  // saturates

// fmemopen presents the string as a read-only FILE, so read_all reads it as it would a command's
// output.
std::string read_text(const std::string& content) {
  std::FILE* stream = ::fmemopen(const_cast<char*>(content.data()), content.size(), "r");
  std::string text = memsize::read_all(stream);
  std::fclose(stream);
  return text;
}

TEST(ReadAll, KeepsLinesAndLongTextWhole) {
  EXPECT_EQ(read_text(""), "");
  EXPECT_EQ(read_text("hw.memsize: 1\nsecond line\n"), "hw.memsize: 1\nsecond line\n");
  // A text well past a thousand bytes, with a line break inside, must come back unchanged.
  const std::string long_text = std::string(1500, 'x') + "\n" + std::string(511, 'y');
  EXPECT_EQ(read_text(long_text), long_text);
}

TEST(ReadAll, KeepsEachChunkOnlyUpToItsFirstNul) {
  // "ab\0cd\n" keeps only "ab"; the next chunk "ef\n" is whole, giving "abef\n".
  EXPECT_EQ(read_text(std::string("ab\0cd\nef\n", 9)), "abef\n");
}

TEST(QueryMib, ParsesWhatTheCommandPrints) {
  // The command's output is parsed as it is; no output, or no number, gives 0 even when the
  // command exits with an error.
  EXPECT_EQ(memsize::query_mib("printf 'hw.memsize: 2097152\\n'"), 2u);
  EXPECT_EQ(memsize::query_mib("true"), 0u);
  EXPECT_EQ(memsize::query_mib("echo hw.memsize: none; exit 3"), 0u);
}

TEST(QueryMib, TheLinuxCommandReportsTheKernelsTotal) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kib = 0;
  while (meminfo >> key && key != "MemTotal:") meminfo.ignore(1 << 10, '\n');
  ASSERT_TRUE(meminfo >> kib);
  // The kernel's kB become MiB as kib * 1024 >> 20: 16384000 kB gives 16000.
  EXPECT_EQ(memsize::query_mib(), static_cast<std::uint32_t>((kib * 1024) >> 20));
}

}  // namespace
