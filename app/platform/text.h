// Text functions. Texts are byte strings holding UTF-8.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// 1-based byte position of the first `needle` in `haystack`, 0 when absent.
// Bytes are compared, so letter case counts. An empty needle is never found (0).
std::int64_t bytePosition(std::string_view haystack, std::string_view needle);
// The last `count` characters (UTF-8 code points).
// A character starts at every byte that is not a continuation byte (10xxxxxx), so
// invalid UTF-8 is cut without error. count <= 0 gives ""; a count past the length
// gives the whole text.
std::string rightPart(std::string_view s, std::int64_t count);
// From byte `start` (1-based) to the end.
// start < 1 counts as 1; a start past the end gives "".
std::string middlePart(std::string_view s, std::int64_t start);
// Pieces numbered from 0, empty pieces kept.
// "a,,b" gives "a", "", "b"; "a," gives "a", "". The empty text gives no piece at
// all; an empty delimiter gives the whole text as the one piece.
std::vector<std::string> split(std::string_view s, std::string_view delimiter);
// The `index`-th piece counted from 1; the whole text when the delimiter is absent.
// Pieces as split() makes them; an index below 1 or past the last piece gives "".
// "Absent" includes the empty delimiter: field 1 is then the whole text.
std::string field(std::string_view s, std::string_view delimiter, std::int64_t index);
// Blanks and other white space removed at both ends.
// White space is ASCII: blank, tab, line feed, vertical tab, form feed, carriage return.
std::string trim(std::string_view s);
// The first occurrence of `what` replaced; an empty `with` removes it.
// Case-sensitive. An empty `what` leaves the text unchanged.
std::string replace(std::string_view s, std::string_view what, std::string_view with);
// The UTF-8 encoding of the code point; code 0 gives a one-byte text holding NUL.
// A surrogate or a code past U+10FFFF gives U+FFFD.
std::string charFromCode(std::uint32_t code);
// The leading decimal number, 0 when there is none.
// Leading blanks and tabs are skipped; then an optional sign, digits with at most one
// decimal point, and an optional exponent ("e"/"E", optional sign, digits). Reading
// stops at the first character that does not fit: " 12800.0 MB" gives 12800,
// "-3.5x" gives -3.5, ".5" gives 0.5, "MB 12" gives 0. Too large gives +/-infinity.
double numberFromText(std::string_view s);
// Plain decimal.
// Never an exponent: whole values have no decimal point ("12", "-3", "1000000"),
// fractions have the fewest digits that read back as the same double ("12.8", "0.5",
// "0.0001"). -0 gives "0". Not-a-number gives "nan", infinities "inf" and "-inf".
std::string numberToText(double value);
// Whole numbers of any integer type, exactly ("10", "-42", no separators).
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string numberToText(T value) {
  return std::to_string(value);
}
// Formats with a mask such as "##.00" or "###.0".
// Mask: literal text, then the integer placeholders, then optionally "." and the
// fraction placeholders, then literal text. '#' is a digit shown only when it is
// significant, '0' a digit always shown:
//  - the value is rounded half away from zero to as many fraction digits as the mask
//    has placeholders after "."; the rounding works on the value's shortest decimal
//    text, so 2.675 with "#.00" gives "2.68";
//  - integer digits: all significant ones, however many (12345.6 with "##.00" gives
//    "12345.60"), at least as many as the integer part has digits from its leftmost
//    '0' on; a value below 1 has no significant integer digit, so 0.5 with "##.00"
//    gives ".50" and 0 gives ".00" (with "#0.00": "0.50", "0.00");
//  - fraction digits: trailing zeros in '#' places are dropped, the point stays;
//  - a negative value gets "-" in front unless it rounds to zero;
//  - not-a-number and infinities render as numberToText does.
// Throws std::invalid_argument for a mask whose placeholders are split by other text.
std::string formatWithMask(double value, std::string_view mask);

}  // namespace text
