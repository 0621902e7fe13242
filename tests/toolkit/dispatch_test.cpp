/*
 * Checks that a handler's failure never leaves the wrapper that runs it. invokeCapturing returns
 * the raised exception as an exception_ptr, or null when nothing is raised. dispatch turns each
 * failure into one report line. The fixture collects these lines; without a reporter set, the
 * default reporter writes them to standard error and in a modal box, which MessageBoxAnswer
 * closes.
 */
#include <stdexcept>

#include <QMessageBox>

#include "fixture.h"
#include "tests/support/message_box_answer.h"
#include "toolkit/dispatch.h"
#include "toolkit/failure.h"

namespace {

using toolkit::dispatch;
using toolkit::invokeCapturing;
using toolkit::NilObjectException;
using toolkit_test::ReportRecorder;

TEST(InvokeCapturing, AnswersTheRaisedFailureOrNothing) {
  EXPECT_EQ(invokeCapturing([] {}), nullptr);
  auto failure = invokeCapturing([] { throw NilObjectException("gone"); });
  ASSERT_NE(failure, nullptr);
  EXPECT_THROW(std::rethrow_exception(failure), NilObjectException);
}

using Dispatch = ReportRecorder;

// Toolkit exceptions are reported as their kind, a colon, then their text. A standard exception
// reports only its what(), and anything that is not an exception at all gets a fixed text.
TEST_F(Dispatch, ReportsEachKindOfFailureWithItsTextAndReturns) {
  dispatch([] {});
  EXPECT_TRUE(reports.empty());

  dispatch([] { throw NilObjectException("control \"X\" absent or of another kind"); });
  dispatch([] { throw toolkit::LayoutRecordError("bad record"); });
  dispatch([] { throw toolkit::OutOfBoundsException("line 16 past the highest index 15"); });
  dispatch([] { throw std::out_of_range("line 16 missing"); });
  dispatch([] { throw 42; });
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "NilObjectException: control \"X\" absent or of another kind",
                         "LayoutRecordError: bad record",
                         "OutOfBoundsException: line 16 past the highest index 15", "line 16 missing",
                         "a failure of unknown kind"}));
}

// Only the steps before the throw run, and the single failure gives exactly one report.
TEST_F(Dispatch, StopsTheHandlerAtTheFailingStep) {
  int steps = 0;
  dispatch([&] {
    ++steps;
    throw std::runtime_error("stop");
    ++steps;  // never reached
  });
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(reports.size(), 1u);
}

TEST(DispatchReporter, AFailingReporterDoesNotEscapeEither) {
  // This test has no fixture, so it installs the reporter itself and resets it to nullptr
  // afterwards. Otherwise the throwing reporter would stay in place for later tests.
  toolkit::setUncaughtReporter([](const std::string&) { throw std::runtime_error("reporter broke"); });
  EXPECT_NO_THROW(dispatch([] { throw std::runtime_error("first"); }));
  toolkit::setUncaughtReporter(nullptr);
}

// The real report: a line on standard error and a modal box with the failure's text.
TEST(DispatchReporter, DefaultReportWritesStandardErrorAndShowsAModalBox) {
  // nullptr selects the default reporter.
  toolkit::setUncaughtReporter(nullptr);
  QString shownText;
  bool modal = false;
  test_support::MessageBoxAnswer answer([&](QMessageBox& box) {
    shownText = box.text();
    modal = box.isModal();
  });
  ::testing::internal::CaptureStderr();
  dispatch([] { throw NilObjectException("no web view"); });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("NilObjectException: no web view"), std::string::npos) << err;
  EXPECT_TRUE(answer.answered());
  EXPECT_EQ(shownText, QStringLiteral("NilObjectException: no web view"));
  EXPECT_TRUE(modal);
}

}  // namespace
