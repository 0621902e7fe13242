/*
 * Checks the text that report builds from a Summary, and how conclude routes it. A passed run goes
 * whole to standard output with exit 0. A failed run gets one reason on standard error with exit 1
 * and nothing on standard output. Driver text passes through shown, which replaces '=' and control
 * characters and bounds the length.
 */
#include "report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/platform/text.h"
#include "driver_text.h"

namespace nbody {
namespace {

// What the application shows: the output split at "=", piece 1, cut before its first ".".
std::string shown_by_application(const std::string& output) {
  const std::vector<std::string> pieces = text::split(output, "=");
  return pieces.size() < 2 ? "<no piece 1>" : text::field(pieces[1], ".", 1);
}

Summary passed_run(double timed_seconds) {
  Summary run;
  run.device = "Fancy=GPU\a";
  run.kind = "GPU";
  run.kernel = "step_tiled";
  run.bodies = 1024;
  // The fields are 101 steps, 100 of them timed, the time, an RMS acceleration error of 3e-5, then
  // the drifts, energy first and momentum second.
  run.outcome = {101, 100, timed_seconds, 3e-5, {2e-7, 3e-9}};
  return run;
}

TEST(Report, ItsFirstEqualsSignIsFollowedByTheFigureOnTheLastLine) {
  // 1024^2 interactions x 100 steps x 20 FLOPs in 0.001 s.
  const std::string text = report(passed_run(0.001));
  const std::size_t equals = text.find('=');
  ASSERT_NE(equals, std::string::npos);
  // 1,048,576 × 100 × 20 = 2,097,152,000 operations in 0.001 s is 2.097e12 per second, which
  // prints in units of 1e9 as 2097.15.
  EXPECT_EQ(text.substr(equals), "=2097.15\n");
  EXPECT_EQ(shown_by_application(text), "2097");
  // The '=' in the device name became '~' and the bell became a space, hence the two spaces before
  // (GPU).
  EXPECT_NE(text.find("device: Fancy~GPU  (GPU), kernel step_tiled\n"), std::string::npos) << text;
  EXPECT_NE(text.find("101 steps, 100 of them timed"), std::string::npos) << text;
  EXPECT_NE(text.find("first step: accelerations off by 3.00e-05 RMS (limit 1e-03)\n"),
            std::string::npos)
      << text;
}

TEST(Report, AFigureBelowOneShowsAsZero) {
  // Over 1e6 s the same work comes to about 2.1e-6 in the same units, so the part before the '.'
  // is 0.
  EXPECT_EQ(shown_by_application(report(passed_run(1e6))), "0");
}

TEST(Conclude, APassedRunPrintsTheReportAndSucceeds) {
  std::ostringstream out, err;
  const Summary run = passed_run(0.5);
  EXPECT_EQ(conclude(run, out, err), 0);
  EXPECT_EQ(out.str(), report(run));
  EXPECT_EQ(err.str(), "");
}

TEST(Conclude, AReportThatCannotBeWrittenFailsTheProgram) {
  std::ostream closed(nullptr);  // every write fails
  std::ostringstream err;
  EXPECT_EQ(conclude(passed_run(0.5), closed, err), 1);
  EXPECT_EQ(err.str(), "RIduz-Aruvu: cannot write the report to standard output\n");
}

struct Failed {
  double acceleration_error;
  Drift drift;
  double timed_seconds;
  const char* says;
};

class FailedRun : public ::testing::TestWithParam<Failed> {};

TEST_P(FailedRun, SaysWhyOnStandardErrorWithoutEqualsSignAndFails) {
  std::ostringstream out, err;
  Summary run = passed_run(GetParam().timed_seconds);
  run.outcome.acceleration_error = GetParam().acceleration_error;
  run.outcome.drift = GetParam().drift;
  EXPECT_EQ(conclude(run, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find(GetParam().says), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find('='), std::string::npos) << err.str();
}

// A NaN error fails too. With an acceleration error of 1 and a NaN drift, the accuracy failure is
// the one reported. A zero time fails even when both checks pass.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedRun,
    ::testing::Values(
        Failed{0, {2e-3, 0}, 1, "conservation check after 101 steps on Fancy~GPU"},
        Failed{0, {0, 2e-5}, 1, "momentum drift 2.00e-05 (limit 1e-05)"},
        Failed{0, {std::nan(""), 0}, 1, "energy drift nan"},
        Failed{0, {0, 0}, 0, "no measurable time"},
        Failed{1.5e-2, {}, 1, "accuracy check against the host's double-precision step on "
                              "Fancy~GPU \nfirst step: accelerations off by 1.50e-02 RMS"},
        Failed{std::nan(""), {}, 1, "accuracy check"},
        Failed{1, {std::nan(""), 0}, 1, "accuracy check"}));

struct Raw {
  std::string text;
  std::size_t limit;
  std::string shown;
};

class DriverText : public ::testing::TestWithParam<Raw> {};

TEST_P(DriverText, IsShownWithoutEqualsSignsOrControlCharactersAndBounded) {
  EXPECT_EQ(shown(GetParam().text, GetParam().limit), GetParam().shown);
}

// '=' becomes '~', and NUL, CR, ESC and DEL each become a space, while newline and tab stay. UTF-8
// bytes pass unchanged. Text longer than the limit is cut to it with " [cut]" added, and text
// exactly at the limit is left whole.
INSTANTIATE_TEST_SUITE_P(
    Table, DriverText,
    ::testing::Values(Raw{"int x = 1;\n\tx == 2", 100, "int x ~ 1;\n\tx ~~ 2"},
                      Raw{std::string("a\0b\r\x1b\x7f", 6), 100, "a b   "},
                      Raw{"caf\xc3\xa9", 100, "caf\xc3\xa9"},
                      Raw{"abcdef", 3, "abc [cut]"}, Raw{"abc", 3, "abc"}));

}  // namespace
}  // namespace nbody
