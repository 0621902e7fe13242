/*
 * Implements the byte-string helpers declared in text.h. Searching, slicing, splitting and
 * trimming work on bytes through std::string_view; of the slicing functions only rightPart counts
 * UTF-8 characters, by skipping continuation bytes. numberFromText checks the longest decimal span
 * by hand, then hands exactly that span to strtod_l in a cached C locale. Number writing goes
 * through std::to_chars in fixed format, so output never carries an exponent. formatWithMask
 * splits its mask into prefix, integer placeholders, fraction placeholders and suffix, then rounds
 * the shortest decimal text digit by digit, with incrementDigits carrying into the integer part.
 */
#include "app/platform/text.h"

#include <array>
#include <charconv>
#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace text {

namespace {

// A UTF-8 continuation byte has the bit pattern 10xxxxxx, so keeping the top two bits and
// comparing them with 0x80 decides it.
bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The six ASCII white-space bytes, tested directly, so the result does not depend on the locale as
// std::isspace does.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A plain range test, so bytes above 0x7F are never digits whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Shortest round-trip decimal text of a finite value, never with an exponent.
std::string shortestFixed(double value) {
  // A double's fixed form has at most 309 integer digits or 767 significant
  // fraction digits; shortest round-trip needs far fewer than the buffer holds.
  std::array<char, 1100> buffer{};
  // With chars_format::fixed and no precision, to_chars writes the shortest digits that read back
  // as the same double: 0.1 gives "0.1", and 1e21 gives all 22 integer digits.
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                 std::chars_format::fixed);
  // Cannot happen with the buffer above; it is reported as a logic error rather than returning
  // partial text.
  if (ec != std::errc{}) throw std::logic_error("numberToText: buffer too small");
  return std::string(buffer.data(), end);
}

// Every part is a view into the caller's mask text, so a Mask is only good while that text lives;
// formatWithMask uses it within one call.
struct Mask {
  std::string_view prefix;
  std::string_view integerPart;   // '#' and '0' only
  bool hasPoint = false;
  std::string_view fractionPart;  // '#' and '0' only
  std::string_view suffix;
};

bool isPlaceholder(char c) { return c == '#' || c == '0'; }

// One left-to-right pass: literal bytes up to the first placeholder or point, the run of
// placeholders, an optional point with its run, then the rest. "$#0.00 each" gives prefix "$",
// integer "#0", fraction "00" and suffix " each". In "#,##0.00" the comma ends the integer part
// early, and the suffix ",##0.00" holds placeholders, so it throws.
Mask parseMask(std::string_view mask) {
  Mask m;
  std::size_t i = 0;
  while (i < mask.size() && !isPlaceholder(mask[i]) && mask[i] != '.') ++i;
  m.prefix = mask.substr(0, i);
  std::size_t start = i;
  while (i < mask.size() && isPlaceholder(mask[i])) ++i;
  m.integerPart = mask.substr(start, i - start);
  // A mask such as "#." sets hasPoint with an empty fraction part, so the point is printed with no
  // digit after it.
  if (i < mask.size() && mask[i] == '.') {
    m.hasPoint = true;
    ++i;
    start = i;
    while (i < mask.size() && isPlaceholder(mask[i])) ++i;
    m.fractionPart = mask.substr(start, i - start);
  }
  m.suffix = mask.substr(i);
  for (char c : m.suffix) {
    if (isPlaceholder(c) || c == '.') {
      throw std::invalid_argument("formatWithMask: placeholders split by text in mask \"" +
                                  std::string(mask) + "\"");
    }
  }
  return m;
}

// Adds one unit in the last place of a string of decimal digits; returns false
// when it overflows (all nines), leaving all zeros.
bool incrementDigits(std::string& digits) {
  // Walks from the last digit: each 9 becomes 0 and carries, and the first other digit goes up by
  // one and stops. "199" becomes "200", "99" becomes "00" and returns false, and an empty string
  // returns false at once.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return true;
    }
  }
  return false;
}

}  // namespace

// find gives a 0-based offset; adding 1 makes it 1-based, so 0 can mean not found.
std::int64_t bytePosition(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return 0;
  const std::size_t at = haystack.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::string rightPart(std::string_view s, std::int64_t count) {
  if (count <= 0) return {};
  std::size_t begin = s.size();
  // Steps back one byte at a time and counts a character at each ASCII or lead byte, so the cut
  // lands on a character start. For "aé" (bytes a, C3, A9) and count 1, it passes A9, stops on C3
  // and returns "é".
  while (begin > 0 && count > 0) {
    --begin;
    if (!isContinuationByte(s[begin])) --count;
  }
  return std::string(s.substr(begin));
}

std::string middlePart(std::string_view s, std::int64_t start) {
  if (start < 1) start = 1;
  // start is at least 1 here, so start - 1 cannot be negative before the unsigned comparison with
  // size().
  const auto offset = static_cast<std::uint64_t>(start - 1);
  if (offset >= s.size()) return {};
  return std::string(s.substr(static_cast<std::size_t>(offset)));
}

std::vector<std::string> split(std::string_view s, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (s.empty()) return pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(s);
    return pieces;
  }
  std::size_t begin = 0;
  // Each delimiter ends one piece. The text after the last delimiter, empty or not, is pushed as
  // the final piece, which is why "a," gives two pieces.
  for (;;) {
    const std::size_t at = s.find(delimiter, begin);
    if (at == std::string_view::npos) {
      pieces.emplace_back(s.substr(begin));
      return pieces;
    }
    pieces.emplace_back(s.substr(begin, at - begin));
    begin = at + delimiter.size();
  }
}

std::string field(std::string_view s, std::string_view delimiter, std::int64_t index) {
  // The pieces before the one wanted are passed over, not made: a long text with many
  // delimiters costs no string for each.
  if (index < 1 || s.empty()) return {};
  if (delimiter.empty()) return index == 1 ? std::string(s) : std::string();
  std::size_t begin = 0;
  // Skips index - 1 delimiters; running out first means the index is past the last piece. The
  // wanted piece then runs to the next delimiter or to the end.
  for (std::int64_t piece = 1; piece < index; ++piece) {
    const std::size_t at = s.find(delimiter, begin);
    if (at == std::string_view::npos) return {};
    begin = at + delimiter.size();
  }
  const std::size_t end = s.find(delimiter, begin);
  return std::string(s.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

std::string trim(std::string_view s) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && isSpace(s[begin])) ++begin;
  while (end > begin && isSpace(s[end - 1])) --end;
  return std::string(s.substr(begin, end - begin));
}

std::string replace(std::string_view s, std::string_view what, std::string_view with) {
  const std::size_t at = what.empty() ? std::string_view::npos : s.find(what);
  if (at == std::string_view::npos) return std::string(s);
  std::string result;
  // what was found in s, so it is no longer than s and the reserved size cannot wrap.
  result.reserve(s.size() - what.size() + with.size());
  result.append(s.substr(0, at)).append(with).append(s.substr(at + what.size()));
  return result;
}

std::string charFromCode(std::uint32_t code) {
  // Surrogates and out-of-range codes are replaced before encoding, so the branches below see only
  // valid scalar values.
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  std::string out;
  // One to four bytes, chosen by range. The lead byte holds the length marker (0xC0, 0xE0 or 0xF0)
  // and the high bits; each later byte holds six bits above 0x80. U+00E9 gives C3 A9.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

double numberFromText(std::string_view s) {
  // Only blanks and tabs are skipped, not other white space, so "\n5" gives 0.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const std::size_t begin = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // A sign or point with no digit, such as "-" or ".", is no number.
  if (digits == 0) return 0.0;
  std::size_t end = i;
  // The exponent counts only when a digit follows it: "12e" and "12e+" read as 12, with the letter
  // left out of the span.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      end = j;
    }
  }
  // The span is checked above, so strtod reads exactly it; the C locale keeps "."
  // the decimal point whatever locale the application has set.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  // strtod_l gets only the checked span, so forms it would otherwise take never reach it: in
  // "0x10" the span stops after the 0 and gives 0.
  const std::string number(s.substr(begin, end - begin));
  return strtod_l(number.c_str(), nullptr, cLocale);
}

std::string numberToText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Also catches -0.0, which compares equal to 0.0, so no sign is ever shown for zero.
  if (value == 0.0) return "0";
  return shortestFixed(value);
}

std::string formatWithMask(double value, std::string_view mask) {
  const Mask m = parseMask(mask);
  // The mask is parsed first, so a bad mask throws even for not-a-number and infinities.
  if (!std::isfinite(value)) return numberToText(value);

  // signbit also sees -0.0, but the isZero test below drops the sign for any result that is zero.
  const bool negative = std::signbit(value);
  const std::string plain = shortestFixed(std::fabs(value));
  const std::size_t point = plain.find('.');
  std::string intDigits = plain.substr(0, point);
  std::string fracDigits = point == std::string::npos ? std::string() : plain.substr(point + 1);

  // Round half away from zero on the decimal digits.
  const std::size_t places = m.fractionPart.size();
  // Rounds on the first dropped digit only: with two places, "2.675" keeps "67", and the dropped 5
  // makes it "68". A carry through all the fraction digits moves into the integer digits, and
  // through all of those it adds a leading 1: 9.96 with "#.0" becomes "10.0".
  if (fracDigits.size() > places) {
    const bool up = fracDigits[places] >= '5';
    fracDigits.resize(places);
    if (up && !incrementDigits(fracDigits) && !incrementDigits(intDigits)) {
      intDigits.insert(intDigits.begin(), '1');
    }
  }
  // Pads short fractions with zeros; the loop below then removes those that stand in '#' places.
  fracDigits.resize(places, '0');

  // Integer digits: drop leading zeros, then pad to the mask's '0' places.
  const std::size_t firstSignificant = intDigits.find_first_not_of('0');
  intDigits = firstSignificant == std::string::npos ? std::string() : intDigits.substr(firstSignificant);
  // Only the placeholders from the leftmost '0' on set a minimum: "#0" needs 1 digit, "0#" needs 2
  // and "##" none.
  const std::size_t firstZero = m.integerPart.find('0');
  const std::size_t minimum =
      firstZero == std::string_view::npos ? 0 : m.integerPart.size() - firstZero;
  if (intDigits.size() < minimum) intDigits.insert(0, minimum - intDigits.size(), '0');

  // Fraction digits: trailing zeros in '#' places go.
  while (!fracDigits.empty() && fracDigits.back() == '0' &&
         m.fractionPart[fracDigits.size() - 1] == '#') {
    fracDigits.pop_back();
  }

  // Tested after rounding, so -0.004 with "#0.00" gives "0.00" with no sign.
  const bool isZero = intDigits.find_first_not_of('0') == std::string::npos &&
                      fracDigits.find_first_not_of('0') == std::string::npos;
  std::string out(m.prefix);
  if (negative && !isZero) out += '-';
  out += intDigits;
  if (m.hasPoint) out += '.';
  out += fracDigits;
  out += m.suffix;
  return out;
}

}  // namespace text
