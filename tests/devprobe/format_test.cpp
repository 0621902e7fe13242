/*
 * Pins the exact text of the helpers in format.h for fixed inputs: kilobyte figures, extension
 * lists split at blanks, device type names, count lines, printable text and build dates.
 */
#include "format.h"

#include <gtest/gtest.h>

namespace {

// bytes / 1024 printed with six significant digits: 100 bytes give 0.0976562 and 2^30 bytes give
// 1.04858e+06.
TEST(KbText, SinglePrecisionProductPrintedWithSixSignificantDigits) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {32768, "32"},          {512, "0.5"},           {100, "0.0976562"},
      {6144, "6"},            {3145728, "3072"},      {1073741824, "1.04858e+06"},
      {2147483648, "2.09715e+06"}, {0, "0"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(format::kb_text(bytes), text) << bytes;
}

TEST(ExtensionPieces, CutsAtEveryBlank) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(format::extension_pieces(""), Pieces{});
  EXPECT_EQ(format::extension_pieces("a"), Pieces{"a"});
  EXPECT_EQ(format::extension_pieces("a b "), (Pieces{"a", "b"}));
  // Leading and doubled blanks give empty pieces; a trailing blank does not.
  EXPECT_EQ(format::extension_pieces(" a  b"), (Pieces{"", "a", "", "b"}));
  EXPECT_EQ(format::extension_pieces(" "), Pieces{""});
}

TEST(TypeText, KnownBitsInFixedOrder) {
  EXPECT_EQ(format::type_text(2), "CPU ");
  EXPECT_EQ(format::type_text(4), "GPU ");
  EXPECT_EQ(format::type_text(0xF), "CPU GPU Accelerator Default ");
  EXPECT_EQ(format::type_text(16), "");
  // Only the four known bits name types, always in the same order; 16 alone gives an empty text.
  EXPECT_EQ(format::type_text(0xFFFFFFFF), "CPU GPU Accelerator Default ");
}

TEST(CountLine, PluralFromTwoOn) {
  EXPECT_EQ(format::count_line(0, "platform"), "0 OpenCL platform found!");
  EXPECT_EQ(format::count_line(1, "device"), "1 OpenCL device found!");
  EXPECT_EQ(format::count_line(2, "device"), "2 OpenCL devices found!");
}

TEST(Printable, ControlCharactersButTabBecomeBlanks) {
  // ESC turns into a blank, so the rest of the colour sequence "[31m" stays visible.
  EXPECT_EQ(format::printable("Evil\n\tType:\r\x1b[31m\x7f"), "Evil \tType:  [31m ");
  EXPECT_EQ(format::printable(std::string("\0\x01\x1f\x20~", 5)), "    ~");
  EXPECT_EQ(format::printable("Caf\xc3\xa9"), "Caf\xc3\xa9");  // bytes from 0x80 on stay
}

TEST(BuildDate, OneBlankBeforeTheDay) {
  EXPECT_EQ(format::build_date("Aug 26 2009"), "Aug 26 2009");
  EXPECT_EQ(format::build_date("Aug  6 2009"), "Aug 6 2009");
}

}  // namespace
