/*
 * Tests the toolkit runtime and application object: the Qt settings made ready for the web view,
 * start-up order and how its failures pass, registration of the application object, event-table
 * lookup, and the exit codes of the event loop. RecordingApplication stands in for the program's
 * application and logs each raised Open event into a vector owned by the test. Each test registers
 * it with the runtime before using Runtime::current().
 */
#include <unistd.h>

#include <stdexcept>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include "fixture.h"
#include "toolkit/application.h"
#include "toolkit/failure.h"

namespace {

using toolkit::Application;
using toolkit::Runtime;
using toolkit_test::ReportRecorder;

// The event table comes from the constructor. raiseOpen logs "open" and, when failOpen is set,
// throws after logging.
class RecordingApplication : public Application {
 public:
  explicit RecordingApplication(std::vector<std::string> table, std::vector<std::string>& log,
                                bool failOpen = false)
      : table_(std::move(table)), log_(log), failOpen_(failOpen) {}
  std::vector<std::string> eventTable() const override { return table_; }
  void raiseOpen() override {
    log_.push_back("open");
    if (failOpen_) throw std::runtime_error("no popover query");
  }

 private:
  std::vector<std::string> table_;
  // This is held by reference, so the caller's vector must outlive the object.
  std::vector<std::string>& log_;
  bool failOpen_;
};

TEST(RuntimeSetUp, MakesTheQtApplicationReadyForTheWebView) {
  // The Qt application must already exist before any test runs.
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  // Chromium's renderer needs its sandbox off when the process runs as root.
  if (::geteuid() == 0) {
    // This is checked only when running as root, the one case where the setting is needed.
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
  }
  // PassThrough keeps fractional screen scale factors instead of rounding them.
  EXPECT_EQ(QGuiApplication::highDpiScaleFactorRoundingPolicy(),
            Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

using Initialise = ReportRecorder;

TEST_F(Initialise, RunsTheLateStartUpThenTheOpenEventWhenTheTableBindsIt) {
  std::vector<std::string> log;
  RecordingApplication app({"Open"}, log);
  app.registerAsApplication();
  // initialise runs the late start-up first and raises Open after it, and only when the registered
  // application's table lists "Open".
  Runtime::current().initialise([&] { log.push_back("late"); });
  EXPECT_EQ(log, (std::vector<std::string>{"late", "open"}));
  // reports comes from the ReportRecorder fixture and collects the failures the runtime reports.
  EXPECT_TRUE(reports.empty());
}

TEST_F(Initialise, NoOpenEventWithoutItInTheTable) {
  std::vector<std::string> log;
  RecordingApplication app({}, log);
  app.registerAsApplication();
  Runtime::current().initialise([&] { log.push_back("late"); });
  EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST_F(Initialise, AFailingLateStartUpPassesToTheCallerAndRaisesNoOpenEvent) {
  std::vector<std::string> log;
  RecordingApplication app({"Open"}, log);
  app.registerAsApplication();
  // An exception from the late start-up reaches the caller unchanged, and Open is then never
  // raised.
  EXPECT_THROW(Runtime::current().initialise([] { throw toolkit::NilObjectException("window"); }),
               toolkit::NilObjectException);
  EXPECT_TRUE(log.empty());
}

TEST_F(Initialise, AFailingOpenEventIsReportedAndStartUpGoesOn) {
  std::vector<std::string> log;
  RecordingApplication app({"Open"}, log, /*failOpen=*/true);
  app.registerAsApplication();
  EXPECT_NO_THROW(Runtime::current().initialise([] {}));
  // An exception thrown by Open is caught and its message reported instead of passed on.
  EXPECT_EQ(reports, std::vector<std::string>{"no popover query"});
}

TEST(ApplicationObject, RegistrationVersionDataAndMenuBar) {
  {
    std::vector<std::string> log;
    RecordingApplication app({}, log);
    app.registerAsApplication();
    // instance answers the registered object, and 952 shows it is cleared again when that object
    // is destroyed.
    EXPECT_EQ(Application::instance(), &app);
    toolkit::VersionData version{2, 5, 0, 0, 0, "", "2.50", "2.50"};
    app.setVersionData(version);
    EXPECT_EQ(app.versionData().major, 2);
    EXPECT_EQ(app.versionData().longVersion, "2.50");
    app.closeColorPickers();  // none open: nothing happens
  }
  EXPECT_EQ(Application::instance(), nullptr);  // gone with the object
}

TEST(EventTables, AnswerOnlyTheProgramsOwnHandlers) {
  toolkit::registerEventTable("Quillon_Test", {"Open"});
  toolkit::registerEventTable("Window1.Test", {"Open", "Close", "Layout"});
  struct Case {
    const char* cls;
    const char* event;
    bool expected;
  };
  // Lookup takes the class name and event name exactly: case differs in "open", and an
  // unregistered class gives false.
  for (const Case& c : {Case{"Quillon_Test", "Open", true}, Case{"Quillon_Test", "Close", false},
                        Case{"Window1.Test", "Close", true}, Case{"Window1.Test", "open", false},
                        Case{"Unknown", "Open", false}}) {
    EXPECT_EQ(toolkit::isEventImplemented(c.cls, c.event), c.expected) << c.cls << " " << c.event;
  }
}

TEST(EventLoop, QuitEndsItWithTheGivenExitCode) {
  std::vector<std::string> log;
  RecordingApplication app({}, log);
  app.registerAsApplication();
  for (int code : {0, 3}) {
    // The zero-delay timer fires only once the loop runs, and quit ends it with that code. The
    // loop can be run again afterwards.
    QTimer::singleShot(0, [&app, code] { app.quit(code); });
    EXPECT_EQ(Runtime::current().runEventLoop(), code);
  }
  // exitStep answers the code of the last quit, here 3.
  EXPECT_EQ(Runtime::current().exitStep(), 3);
}

TEST(EventLoop, AQuitBeforeTheLoopStartsEndsItAtOnce) {
  // A window closed from a modal box during start-up quits before the loop runs.
  toolkit::quitApplication(0);
  // If the early quit were lost, this watchdog would end the loop after 5 seconds with 99 and mark
  // the failure.
  QTimer watchdog;
  bool fired = false;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    fired = true;
    QCoreApplication::exit(99);
  });
  watchdog.start(5000);
  EXPECT_EQ(Runtime::current().runEventLoop(), 0);
  EXPECT_FALSE(fired);
}

TEST(EventLoop, WithoutALoopTheExitStepReportsFailure) {
  // A run-time whose start-up failed before the loop.
  int argc = 1;
  char name[] = "toolkit_tests";
  char* argv[] = {name, nullptr};
  // Constructing a Runtime makes it the current one; with no loop ever run, its exit step is 1.
  Runtime failed(argc, argv);
  EXPECT_EQ(&Runtime::current(), &failed);
  EXPECT_EQ(failed.exitStep(), 1);
}

}  // namespace
