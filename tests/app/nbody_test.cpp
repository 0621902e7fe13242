// The N-body step on its own, and the "RUN again" button that repeats it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QString>

#include "app/measurement/log_entry.h"
#include "app/measurement/steps.h"
#include "measurement_fixture.h"

namespace app_test {
namespace {

using platform::doubles::CallLog;
using platform::doubles::ScriptedRun;

// kNotFound spells the application "RiduzAruvu.app", while the command line and the bundle use
// "RIduz-Aruvu.app"; the case OnlyUnderTheMessagesSpelling places an item under the first spelling
// and still expects this message.
constexpr const char* kNotFound = "\"RiduzAruvu.app\" not found";
// Every non-zero exit code expects this message, including -1 and 127 in the outcome table.
constexpr const char* kFailed = "ERROR: Failed to start RiduzAruvu.app";

// A window opened without its run; the tests run the step as the run's handler would.
class NBodyTest : public StepFixture {
 protected:
  // The step as the run's last step: on a handler's runner, failures to the toolkit.
  void measure() {
    // Exceptions leaving the lambda are collected in `uncaught` rather than failing the test,
    // which is how the outcome tables compare their failure texts.
    runAsHandler([this] {
      // The slot lives only for this call; the "drop runner" entry and runnersAlive() of zero show
      // that the runner is gone once the step returns.
      measurement::RunnerSlot runner;
      measurement::MeasureNBody(window, runner);
    });
  }

  // The exact shell command the step must start: change into the quoted Resources folder, then run
  // the executable inside the .app bundle; the log comparisons match it character for character.
  std::string commandLine() const {
    return "cd " + bundle.quotedResources() + ";./RIduz-Aruvu.app/Contents/MacOS/RIduz-Aruvu";
  }

  // True only when the value label, its caption label and the RUN again button are all visible, as
  // a successful step leaves them.
  bool published() {
    return window.Label14().visible() && window.Label15().visible() && window.runagain().visible();
  }
};

TEST_F(NBodyTest, AProgramThatEndsWithinTheFirstSleepIsReadRightAfterIt) {
  // runningQuestions = 0 makes the first stillRunning answer false, so after the 29000 ms sleep
  // the step reads output and exit code with no poll pass.
  machine.runners.script({.output = "rate = 512.75 GFLOPS", .exitCode = 0, .runningQuestions = 0});
  measure();
  // The expected log fixes the whole order: two executableFile queries, runner creation, async
  // mode before the run, the 29000 ms sleep, one stillRunning question, the two reads, one redraw
  // and finally the runner dropped.
  EXPECT_EQ(machine.log, (CallLog{"executableFile", "executableFile", "create runner", "setMode async",
                                  "run async " + commandLine(), "sleep 29000", "stillRunning false",
                                  "output", "exitCode", "redraw", "drop runner"}));
  EXPECT_EQ(machine.runners.polls(), 0u);
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(NBodyTest, AProgramOfFortySecondsIsPolledEvery400MsUntilItEnds) {
  // 29 s, then 28 passes of 400 ms cover 40 s.
  machine.runners.script({.output = "x=1", .exitCode = 0, .runningQuestions = 28});
  measure();
  // 29000 + 28 × 400 = 40200 ms, just past 40 s; stillRunning is asked 29 times because the 29th
  // answer, false, ends the loop without a further poll.
  std::vector<std::int64_t> sleeps{29000};
  sleeps.insert(sleeps.end(), 28, 400);
  EXPECT_EQ(machine.sleep.sleeps(), sleeps);
  EXPECT_EQ(machine.runners.polls(), 28u);
  EXPECT_EQ(machine.sleep.yields(), 28u);
  EXPECT_EQ(machine.runners.stillRunningQuestions(), 29u);
  // One pass: poll, sleep, yield, ask again; the result is read after the last answer.
  const CallLog& log = machine.log;
  const auto firstPass = std::find(log.begin(), log.end(), "stillRunning true");
  ASSERT_NE(firstPass, log.end());
  EXPECT_EQ(CallLog(firstPass, firstPass + 5),
            (CallLog{"stillRunning true", "poll", "sleep 400", "yield", "stillRunning true"}));
  const auto end = std::find(log.begin(), log.end(), "stillRunning false");
  EXPECT_EQ(CallLog(end, end + 3), (CallLog{"stillRunning false", "output", "exitCode"}));
  // "x=1" has no point, so the whole piece after "=" is published.
  EXPECT_EQ(window.str_OpenCL_OceanFPS, "1");
}

// One row of the outcome table: the scripted run of the tool and what the window must show
// afterwards.
struct Outcome {
  const char* name;
  ScriptedRun run;
  std::optional<std::string> value;  // what is published; none: nothing is
  std::vector<std::string> messages;
  std::string failure;  // what the toolkit reports when the handler ends through it
};
// Lets gtest name the case in test names and failure messages instead of printing the struct's
// bytes.
void PrintTo(const Outcome& c, std::ostream* os) { *os << c.name; }

class NBodyOutcomeTest : public NBodyTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(NBodyOutcomeTest, PublishesTheValueOrLeavesTheLabelsHidden) {
  const Outcome& c = GetParam();
  // The console is seeded and the value set to "earlier", so a failing case can prove neither was
  // touched, and a passing case that its entry is appended after the existing text.
  window.TextArea1_console().setText("INITIALISING: report\n");
  window.str_OpenCL_OceanFPS = "earlier";
  machine.runners.script(c.run);
  measure();

  EXPECT_EQ(machine.messages.texts(), c.messages);
  // An empty failure text expects no uncaught exception; otherwise exactly one, with that text.
  EXPECT_EQ(uncaught, c.failure.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.failure});
  // Failing cases too must leave no runner alive.
  EXPECT_EQ(machine.runners.runnersAlive(), 0u);
  if (c.value) {
    EXPECT_EQ(window.str_OpenCL_OceanFPS, *c.value);
    // No line feed is added after the value: " 512" gives "INITIALISING: report\nGigaflops: 512".
    EXPECT_EQ(window.TextArea1_console().text(), "INITIALISING: report\nGigaflops:" + *c.value);
    EXPECT_EQ(window.Label14().text(), *c.value);
    EXPECT_TRUE(window.Label14().bold());
    EXPECT_EQ(window.Label14().textSize(), 42.0);
    EXPECT_EQ(window.Label15().text(), "avg Gigaflops:");
    EXPECT_TRUE(published());
    EXPECT_EQ(count("redraw"), 1u);
  } else {
    EXPECT_EQ(window.str_OpenCL_OceanFPS, "earlier");
    EXPECT_EQ(window.TextArea1_console().text(), "INITIALISING: report\n");
    EXPECT_FALSE(window.Label14().visible());
    EXPECT_FALSE(window.Label15().visible());
    EXPECT_FALSE(window.runagain().visible());
    EXPECT_EQ(window.Label14().text(), "");
    EXPECT_EQ(count("redraw"), 0u);
  }
}

// The value is piece 1 of the output split at "=", kept up to its first point. For example, "rate
// = 512.75 GFLOPS" gives " 512.75 GFLOPS", cut to " 512", and "report\nx = 3.5\ny = 4.5\n" gives "
// 3.5\ny ", cut to " 3". Without a point the piece stays whole, line feed included. A non-zero
// exit code publishes nothing even when the output holds a value. Fewer than two pieces ends the
// handler with OutOfBoundsException.
INSTANTIATE_TEST_SUITE_P(
    Outputs, NBodyOutcomeTest,
    ::testing::Values(
        Outcome{"BlankStaysInFront", {.output = "rate = 512.75 GFLOPS"}, " 512", {}, ""},
        Outcome{"UnitsAfterTheNumber", {.output = "rate = 1234.56 units"}, " 1234", {}, ""},
        Outcome{"PieceEndsAtTheSecondEquals", {.output = "a=1.5=2.5"}, "1", {}, ""},
        Outcome{"PieceEndsAtTheSecondEqualsBeforeAPoint", {.output = "a=7=8.5"}, "7", {}, ""},
        Outcome{"NoPointKeepsTheLineFeed", {.output = "a=42 b\n"}, "42 b\n", {}, ""},
        Outcome{"NoPointKeepsBlankAndLineFeed", {.output = "count = 12\n"}, " 12\n", {}, ""},
        Outcome{"PointFirstGivesEmpty", {.output = "a=.5"}, "", {}, ""},
        Outcome{"OnlyEqualsAtTheEndGivesEmpty", {.output = "GFLOPS="}, "", {}, ""},
        Outcome{"FirstLineWithEqualsCounts", {.output = "report\nx = 3.5\ny = 4.5\n"}, " 3", {}, ""},
        Outcome{"ExitCodeOne", {.output = "rate = 512.75", .exitCode = 1}, std::nullopt, {kFailed}, ""},
        Outcome{"NegativeExitCode", {.output = "rate = 512.75", .exitCode = -1}, std::nullopt, {kFailed}, ""},
        Outcome{"ShellCouldNotStartIt", {.output = "sh: 1: not found\n", .exitCode = 127},
                std::nullopt, {kFailed}, ""},
        Outcome{"NoEquals", {.output = "512.75 GFLOPS\n"}, std::nullopt, {},
                "OutOfBoundsException: N-body output piece 1 read past the highest index 0"},
        Outcome{"Empty", {.output = ""}, std::nullopt, {},
                "OutOfBoundsException: N-body output piece 1 read past the highest index -1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The entry is added at the end of the widget's text: what it showed before stays, also
// where the earlier text was cut short; an entry past the Log's limits is cut too, and
// so is what the value's label shows.
TEST_F(NBodyTest, TheEntryIsAppendedToTheTextTheLogWidgetHolds) {
  // 3u << 20 is 3145728 'x' characters, and the earlier text is built by LogEntry itself; the new
  // entry must follow it unchanged, both in the stored text and in what the Qt widget shows.
  const std::string earlier = measurement::LogEntry("INITIALISING: ", std::string(3u << 20, 'x'));
  window.TextArea1_console().setText(earlier);
  // The console's widget is read as a QPlainTextEdit so the test also checks what is displayed,
  // not only the stored string.
  auto* widget = static_cast<QPlainTextEdit*>(window.TextArea1_console().widget());
  const QString shownBefore = widget->toPlainText();
  // The value has kLogLineBytes + 5 nines, so the entry keeps kLogLineBytes of them and adds a
  // line naming the 5 bytes left out.
  machine.runners.script({.output = "GFLOPS =" + std::string(measurement::kLogLineBytes + 5, '9')});
  measure();
  const std::string entry =
      "Gigaflops:" + std::string(measurement::kLogLineBytes, '9') + "\n[... 5 more bytes left out]\n";
  EXPECT_EQ(window.TextArea1_console().text(), earlier + entry);
  EXPECT_EQ(widget->toPlainText(), shownBefore + QString::fromStdString(entry));
  // The value is kept whole; its label shows it cut as the Log does.
  EXPECT_EQ(window.str_OpenCL_OceanFPS, std::string(measurement::kLogLineBytes + 5, '9'));
  // Label14 shows the entry without its "Gigaflops:" prefix, so the cut digits and the note about
  // omitted bytes appear there too.
  EXPECT_EQ(window.Label14().text(), entry.substr(std::string("Gigaflops:").size()));
}

// Each item below the Resources folder is looked up; only the last one is tested.
struct Missing {
  const char* name;
  std::vector<std::string> absent;   // below the Resources folder
  std::vector<std::string> present;  // below the Resources folder
};
void PrintTo(const Missing& c, std::ostream* os) { *os << c.name; }

class NBodyMissingTest : public NBodyTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(NBodyMissingTest, SaysNotFoundAndStartsNothing) {
  // The executable is always placed absent; each case then adds absent or present items to show
  // that neither the .app folder, other files in it, nor the other spelling make the check pass.
  bundle.place(TempBundle::kNBody, false);
  for (const auto& path : GetParam().absent) bundle.place(path, false);
  for (const auto& path : GetParam().present) bundle.place(path);
  // snapshot and changed compare the tracked controls and values, so an empty list means the step
  // changed none of them.
  const WindowState before = snapshot(window);
  measure();
  EXPECT_EQ(machine.messages.texts(), std::vector<std::string>{kNotFound});
  EXPECT_EQ(machine.runners.runnersCreated(), 0u);
  EXPECT_EQ(count("redraw"), 0u);
  EXPECT_EQ(changed(before, snapshot(window)), std::vector<std::string>{});
  // Since nothing changed, Label14 keeps the visibility it had before the step.
  EXPECT_TRUE(window.Label14().visible());
}

INSTANTIATE_TEST_SUITE_P(
    Items, NBodyMissingTest,
    ::testing::Values(Missing{"NoApplicationFolder", {"RIduz-Aruvu.app"}, {}},
                      Missing{"FolderWithoutExecutable", {}, {"RIduz-Aruvu.app/Contents/Info.plist"}},
                      Missing{"OnlyUnderTheMessagesSpelling", {"RIduz-Aruvu.app"},
                              {"RiduzAruvu.app/Contents/MacOS/RIduz-Aruvu"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NBodyTest, AnyItemAtTheExecutableLocationPassesTheTest) {
  bundle.place(TempBundle::kNBody, false);
  // A directory at the executable's path is enough, so only the item's existence is checked there;
  // "=9" then publishes "9".
  std::filesystem::create_directories(bundle.resources() / TempBundle::kNBody);
  machine.runners.script({.output = "=9"});
  measure();
  EXPECT_TRUE(machine.messages.texts().empty());
  EXPECT_EQ(window.str_OpenCL_OceanFPS, "9");
}

TEST_F(NBodyTest, TwoMeasurementsAppendTwoEntriesAndShowTheSecond) {
  // Scripted runs are used in order: the first measurement gets 812.3 and the second 815.9; the
  // points cut each value, so no line feed separates the two entries.
  machine.runners.script({.output = "GFLOPS=812.3"});
  machine.runners.script({.output = "GFLOPS=815.9"});
  measure();
  measure();
  EXPECT_EQ(window.TextArea1_console().text(), "Gigaflops:812Gigaflops:815");
  EXPECT_EQ(window.Label14().text(), "815");
  EXPECT_EQ(window.str_OpenCL_OceanFPS, "815");
  EXPECT_EQ(machine.runners.runnersCreated(), 2u);
}

TEST_F(NBodyTest, AnAbsentExecutableFileEndsTheHandlerBeforeAnythingChanges) {
  // With no executable file the handler ends in NilObjectException before any control, value or
  // message changes.
  machine.files.setExecutable(std::nullopt);
  const WindowState before = snapshot(window);
  measure();
  ASSERT_EQ(uncaught.size(), 1u);
  EXPECT_EQ(uncaught[0], "NilObjectException: no executable file");
  EXPECT_EQ(changed(before, snapshot(window)), std::vector<std::string>{});
  EXPECT_TRUE(machine.messages.texts().empty());
}

// ------------------------------------------------------------------------- RUN again

// A window whose first measurement published "100", with the button shown.
class RunAgainTest : public NBodyTest {
 protected:
  // One successful measurement of "GFLOPS=100.0" leaves the button visible; the log is cleared
  // afterwards so each test sees only the calls its press makes.
  void SetUp() override {
    NBodyTest::SetUp();
    machine.runners.script({.output = "GFLOPS=100.0"});
    measure();
    ASSERT_TRUE(window.runagain().visible());
    machine.log.clear();
  }
  // Pressing the button runs the step from the button's own handler rather than through measure().
  void press() { window.runagain().press(); }
};

TEST_F(RunAgainTest, APressRunsTheProgramAgainAndAppendsOneMoreEntry) {
  machine.runners.script({.output = "GFLOPS=815.2", .runningQuestions = 2});
  press();
  // Exactly one press is recorded for one call.
  EXPECT_EQ(window.presses.size(), 1u);
  EXPECT_EQ(window.TextArea1_console().text(), "Gigaflops:100Gigaflops:815");
  EXPECT_EQ(window.Label14().text(), "815");
  EXPECT_TRUE(window.Label14().bold());
  EXPECT_EQ(window.Label14().textSize(), 42.0);
  EXPECT_TRUE(published());
  // runningQuestions = 2 gives two poll passes of 400 ms before the false answer.
  EXPECT_EQ(machine.log,
            (CallLog{"executableFile", "executableFile", "create runner", "setMode async",
                     "run async " + commandLine(), "sleep 29000", "stillRunning true", "poll",
                     "sleep 400", "yield", "stillRunning true", "poll", "sleep 400", "yield",
                     "stillRunning false", "output", "exitCode", "redraw", "drop runner"}));
}

TEST_F(RunAgainTest, EachPressHasARunnerOfItsOwn) {
  machine.runners.script({.output = "=1"});
  machine.runners.script({.output = "=2"});
  press();
  press();
  const auto& runs = machine.runners.runs();
  // Three runs: the one from SetUp plus two presses; runner ids 1 and 2 show each press created
  // its own runner instead of reusing one.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].runner, 1u);
  EXPECT_EQ(runs[2].runner, 2u);
  EXPECT_EQ(machine.runners.runnersAlive(), 0u);
  EXPECT_EQ(window.TextArea1_console().text(), "Gigaflops:100Gigaflops:1Gigaflops:2");
}

// One row of the press table: whether the program is present, the scripted run, and the expected
// changes, messages and failures.
struct PressCase {
  const char* name;
  bool programPresent;
  ScriptedRun run;
  std::vector<std::string> changes;  // the names whose state the press changes
  std::vector<std::string> messages;
  // The number of exceptions expected to reach the toolkit.
  std::size_t failures;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class RunAgainOutcomeTest : public RunAgainTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(RunAgainOutcomeTest, APressChangesOnlyTheButtonTheGigaflopsLabelsTheLogAndTheValue) {
  const PressCase& c = GetParam();
  bundle.place(TempBundle::kNBody, c.programPresent);
  machine.runners.script(c.run);
  const WindowState before = snapshot(window);
  press();
  EXPECT_EQ(changed(before, snapshot(window)), c.changes);
  EXPECT_EQ(machine.messages.texts(), c.messages);
  EXPECT_EQ(uncaught.size(), c.failures);
  EXPECT_EQ(machine.runners.runnersAlive(), 0u);
  // The button comes back only with a new value.
  EXPECT_EQ(window.runagain().visible(), c.messages.empty() && c.failures == 0);
}

// NewValue leaves Label15 out of the changes because it already shows "avg Gigaflops:".
// SameValueAgain publishes "100", the value from SetUp, so only the console changes.
// ProgramMissing hides just the button. A non-zero exit code or output without "=" hides Label14,
// Label15 and the button.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RunAgainOutcomeTest,
    ::testing::Values(
        PressCase{"NewValue", true, {.output = "=815."},
                  {"Label14", "TextArea1_console", "str_OpenCL_OceanFPS"}, {}, 0},
        PressCase{"SameValueAgain", true, {.output = "=100."}, {"TextArea1_console"}, {}, 0},
        PressCase{"ProgramMissing", false, {}, {"runagain"}, {kNotFound}, 0},
        PressCase{"ExitCodeNotZero", true, {.output = "=815.", .exitCode = 2},
                  {"Label14", "Label15", "runagain"}, {kFailed}, 0},
        PressCase{"OutputWithoutEquals", true, {.output = "815"},
                  {"Label14", "Label15", "runagain"}, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The sleep service is replaced by one that throws, and a new app instance is made after
// UseServices, so the press's first sleep fails.
TEST_F(RunAgainTest, AFailureInsideTheWaitEndsThePressWithTheButtonHiddenAndTheRunnerDropped) {
  class FailingSleep : public platform::ThreadSleep {
   public:
    void sleepMilliseconds(std::int64_t) override { throw std::runtime_error("sleep refused"); }
    void yieldLoop() override {}
  } failing;
  platform::Services services = machine.services();
  services.sleep = &failing;
  startup::UseServices(services);
  startup::NewAppInstance();
  machine.runners.script({.output = "=1", .runningQuestions = 5});
  press();
  // The console keeps only the SetUp entry, so no output was appended, yet the button and Label14
  // are hidden and the runner is still dropped.
  EXPECT_EQ(uncaught, std::vector<std::string>{"sleep refused"});
  EXPECT_FALSE(window.runagain().visible());
  EXPECT_FALSE(window.Label14().visible());
  EXPECT_EQ(machine.runners.runnersAlive(), 0u);
  EXPECT_EQ(window.TextArea1_console().text(), "Gigaflops:100");
}

// Label15 asked of the window finds nothing.
class WindowWithoutLabel15 : public ProbeWindow {
 public:
  // Every request for Label15 throws, as the toolkit does for an absent control.
  toolkit::Label& Label15() override { throw toolkit::NilObjectException("control \"Label15\" absent"); }
};

using AbsentControlTest = MeasurementFixture;

TEST_F(AbsentControlTest, ControlFoundMissingEndsThePressThroughTheToolkit) {
  WindowWithoutLabel15 other;
  // The Open event is skipped here, so the test makes the button visible itself before pressing
  // it.
  other.runsOpenEvent = false;
  other.construct();
  other.runagain().setVisible(true);
  machine.runners.script({.output = "=1"});
  other.runagain().press();
  EXPECT_EQ(uncaught, std::vector<std::string>{"NilObjectException: control \"Label15\" absent"});
  EXPECT_FALSE(other.runagain().visible());
  EXPECT_FALSE(other.Label14().visible());
  // runnersCreated of zero shows the press failed on Label15 before any runner was made, so the
  // value stays empty.
  EXPECT_EQ(machine.runners.runnersCreated(), 0u);
  EXPECT_EQ(other.str_OpenCL_OceanFPS, "");
}

}  // namespace
}  // namespace app_test
