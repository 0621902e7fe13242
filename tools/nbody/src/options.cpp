/*
 * Reads the command line as name-value pairs into Options, starting from its defaults; the first
 * bad argument ends parsing with a message that closes with the usage.
 */
#include "options.h"

#include <charconv>

#include "driver_text.h"
#include "simulation.h"

namespace nbody {
namespace {

constexpr long max_bodies = 131072;  // the host's double-precision check grows with n^2

const char usage[] = "usage: RIduz-Aruvu [--bodies N] [--seconds S] [--steps K]";

template <typename Number>
bool read_number(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "12x", " 12" and "+12" all fail.
  return error == std::errc{} && stop == end;
}

}  // namespace

Parsed parse_options(const std::vector<std::string>& args) {
  Parsed parsed;
  const auto fail = [&](const std::string& what) {
    parsed.error = what + "\n" + usage;
    return parsed;
  };
  // A repeated option takes its last value, since each pair writes over the same field.
  for (std::size_t k = 0; k < args.size(); k += 2) {
    const std::string& name = args[k];
    if (name != "--bodies" && name != "--seconds" && name != "--steps")
      return fail("unknown argument: " + shown(name, 100));
    if (k + 1 == args.size()) return fail(name + " needs a value");
    const std::string& value = args[k + 1];
    if (name == "--bodies") {
      long& n = parsed.options.bodies;
      if (!read_number(value, n) || n <= 0 || n > max_bodies ||
          n % static_cast<long>(body_multiple) != 0)
        return fail("--bodies takes a multiple of 256 from 256 to 131072");
    } else if (name == "--seconds") {
      double& s = parsed.options.budget.seconds;
      // Written as a negated test so that a NaN, which from_chars can read, fails too; an infinity
      // fails the upper bound.
      if (!read_number(value, s) || !(s > 0 && s <= 3600))
        return fail("--seconds takes a number above 0 and up to 3600");
    } else {
      long& steps = parsed.options.budget.max_steps;
      // At least 2, since max_steps counts the untimed first step and one timed step always
      // follows it.
      if (!read_number(value, steps) || steps < 2)
        return fail("--steps takes a whole number from 2 up");
    }
  }
  parsed.ok = true;
  return parsed;
}

}  // namespace nbody
