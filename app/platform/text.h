// Text functions. Texts are byte strings holding UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// 1-based byte position of the first `needle` in `haystack`, 0 when absent.
std::int64_t bytePosition(std::string_view haystack, std::string_view needle);
// The last `count` characters (UTF-8 code points).
std::string rightPart(std::string_view s, std::int64_t count);
// From byte `start` (1-based) to the end.
std::string middlePart(std::string_view s, std::int64_t start);
// Pieces numbered from 0, empty pieces kept.
std::vector<std::string> split(std::string_view s, std::string_view delimiter);
// The `index`-th piece counted from 1; the whole text when the delimiter is absent.
std::string field(std::string_view s, std::string_view delimiter, std::int64_t index);
// Blanks and other white space removed at both ends.
std::string trim(std::string_view s);
// The first occurrence of `what` replaced; an empty `with` removes it.
std::string replace(std::string_view s, std::string_view what, std::string_view with);
std::string charFromCode(std::uint32_t code);
// The leading decimal number, 0 when there is none.
double numberFromText(std::string_view s);
// Plain decimal.
std::string numberToText(double value);
// Formats with a mask such as "##.00" or "###.0".
std::string formatWithMask(double value, std::string_view mask);

}  // namespace text
