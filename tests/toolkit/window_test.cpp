/*
 * Tests toolkit::Window. Construction runs Layout, CreateControls and then the open event, in that
 * order. A throwing creation step passes to the caller, while a throwing open or close event only
 * lands in the fixture's reports. Other tests map a window record onto Qt titles, sizes, flags and
 * background, and look up controls by name with a kind check. Still others cover the synchronous
 * painting of show and redrawNow, and adoption. LoggingWindow appends each step to a caller-owned
 * log and throws at the step named failAt.
 */
#include <stdexcept>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include "fixture.h"
#include "records.h"
#include "toolkit/controls.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit_test;
using toolkit::Label;
using toolkit::NilObjectException;
using toolkit::Window;

// Overrides replace base entries by key and keep the rest. For example, windowRecord({{"Width",
// 300}}) gives a 300 x 480 record that is still not resizable.
Bytes windowRecord(Overrides more = {}) {
  Overrides base{{"Width", std::int64_t{694}},       {"Height", std::int64_t{480}},
                 {"MinWidth", std::int64_t{64}},     {"MinHeight", std::int64_t{64}},
                 {"MaxWidth", std::int64_t{32000}},  {"MaxHeight", std::int64_t{32000}},
                 {"Title", std::string("Quillon RIduzAruvu & bandwidth 2.5")},
                 {"CloseButton", true},              {"Resizeable", false},
                 {"Composite", true},                {"Visible", true},
                 {"BackColor", Colour{0x00FFFFFF}},  {"MenuBarVisible", true}};
  for (auto& [k, v] : more) base[k] = v;
  return makeRecord(RecordKind::Window, base);
}

// A window class that logs its creation steps.
class LoggingWindow : public Window {
 public:
  // The log is held by reference and must outlive the window. An empty failAt never matches a step
  // name, so nothing throws.
  explicit LoggingWindow(std::vector<std::string>& log, std::string failAt = {})
      : Window("Test.LoggingWindow"), log_(log), failAt_(std::move(failAt)) {}

  // Applying the default record here makes a constructed window visible at 694 x 480. The
  // visibility and painting checks of the open event depend on that.
  void Layout() override { step("Layout"); applyRecord(windowRecord()); }
  void CreateControls() override {
    step("CreateControls");
    addControl("Label1", std::make_unique<Label>());
    // The filter goes on the content during creation, so paints that happen before the open event
    // are counted.
    content()->installEventFilter(&paintCounter_);
  }
  void Event_Open() override {
    // Captured inside the event, to prove the window is already findable and shown, and has
    // already painted, when Open runs.
    openedAs = findOpen("Test.LoggingWindow");
    visibleDuringOpen = widget()->isVisible();
    paintsBeforeOpen = paints;
    step("Open");
  }
  void Event_Close() override { step("Close"); }

  Window* openedAs = nullptr;
  bool visibleDuringOpen = false;
  int paintsBeforeOpen = 0;
  int paints = 0;

 private:
  // The step is logged before it throws, so a failing step still appears in the log. The
  // failing-step tests rely on that.
  void step(const std::string& name) {
    log_.push_back(name);
    if (name == failAt_) throw std::runtime_error(name + " failed");
  }
  // Holds a reference to LoggingWindow::paints and returns false, so each paint is only counted
  // and still reaches the widget.
  struct PaintCounter : QObject {
    explicit PaintCounter(int& paints) : paints(paints) {}
    int& paints;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  };
  std::vector<std::string>& log_;
  std::string failAt_;
  PaintCounter paintCounter_{paints};
};

using WindowConstruct = ReportRecorder;

TEST_F(WindowConstruct, RunsLayoutControlsThenOpenAndIsFoundDuringItsOwnOpenEvent) {
  std::vector<std::string> log;
  LoggingWindow window(log);
  EXPECT_EQ(Window::findOpen("Test.LoggingWindow"), nullptr);
  window.construct();
  EXPECT_EQ(log, (std::vector<std::string>{"Layout", "CreateControls", "Open"}));
  EXPECT_EQ(window.openedAs, &window);
  EXPECT_EQ(Window::findOpen("Test.LoggingWindow"), &window);
  EXPECT_EQ(Window::findOpen("Other.Window"), nullptr);
  // Its record says visible: on the screen and painted before the open event runs.
  EXPECT_TRUE(window.visibleDuringOpen);
  EXPECT_GT(window.paintsBeforeOpen, 0);
  EXPECT_TRUE(window.widget()->isVisible());
  EXPECT_TRUE(reports.empty());
}

TEST_F(WindowConstruct, AFailingCreationStepPassesToTheCallerWithoutOpenEvent) {
  std::vector<std::string> log;
  LoggingWindow window(log, "CreateControls");
  // The exception from CreateControls reaches the caller. The log then ends at that step, no Open
  // is logged, and the window is never shown.
  EXPECT_THROW(window.construct(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"Layout", "CreateControls"}));
  EXPECT_FALSE(window.widget()->isVisible());
}

TEST_F(WindowConstruct, AFailingOpenEventIsReportedAndTheWindowStays) {
  std::vector<std::string> log;
  LoggingWindow window(log, "Open");
  EXPECT_NO_THROW(window.construct());
  // The report is the exception's message, "Open failed", and construction itself does not throw.
  EXPECT_EQ(reports, std::vector<std::string>{"Open failed"});
  EXPECT_EQ(Window::findOpen("Test.LoggingWindow"), &window);
  EXPECT_TRUE(window.widget()->isVisible());
}

TEST_F(WindowConstruct, ClosingRaisesTheCloseEventOnceAndTheWindowIsNoLongerOpen) {
  std::vector<std::string> log;
  LoggingWindow window(log);
  window.construct();
  window.close();
  EXPECT_EQ(log.back(), "Close");
  // Counting catches a close event that is raised twice, which checking only the last entry would
  // miss.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Close"), 1);
  EXPECT_EQ(Window::findOpen("Test.LoggingWindow"), nullptr);
  EXPECT_FALSE(window.widget()->isVisible());
}

TEST_F(WindowConstruct, AFailingCloseEventIsReportedAndTheWindowStillCloses) {
  std::vector<std::string> log;
  LoggingWindow window(log, "Close");
  window.construct();
  window.close();
  EXPECT_EQ(reports, std::vector<std::string>{"Close failed"});
  EXPECT_FALSE(window.widget()->isVisible());
}

TEST(WindowRecord, TitleFixedContentSizeAndOnlyACloseButton) {
  Window window("Test.Record");
  window.applyRecord(windowRecord());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
  QMainWindow* main = window.widget();
  EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillon RIduzAruvu & bandwidth 2.5"));
  // The record's size is the content's, whatever the menu bar takes.
  EXPECT_EQ(window.content()->size(), QSize(694, 480));
  // Resizeable false in the record shows as equal minimum and maximum sizes and a fixed-size
  // layout.
  EXPECT_EQ(main->minimumSize(), main->maximumSize());
  EXPECT_EQ(main->layout()->sizeConstraint(), QLayout::SetFixedSize);
  const Qt::WindowFlags flags = main->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // No background colour of its own unless the record asks for one.
  EXPECT_FALSE(window.content()->autoFillBackground());
}

TEST(WindowRecord, ResizableWindowKeepsMinimumAndMaximumAndBackgroundColour) {
  Window window("Test.Record");
  // Only the listed keys change. MaxWidth and MinHeight keep the base values of 32000 and 64.
  window.applyRecord(windowRecord({{"Resizeable", true},
                                   {"Width", std::int64_t{300}},
                                   {"Height", std::int64_t{200}},
                                   {"MinWidth", std::int64_t{120}},
                                   {"MaxHeight", std::int64_t{400}},
                                   {"HasBackColor", true},
                                   {"BackColor", Colour{0x00112233}}}));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
  EXPECT_EQ(window.content()->size(), QSize(300, 200));
  EXPECT_EQ(window.content()->minimumWidth(), 120);
  EXPECT_EQ(window.content()->maximumHeight(), 400);
  EXPECT_TRUE(window.content()->autoFillBackground());
  EXPECT_EQ(window.content()->palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));
}

TEST(WindowControls, LookupByNameWithKindCheck) {
  Window window("Test.Controls");
  window.addControl("Label1", std::make_unique<Label>());
  window.addControl("Canvas1", std::make_unique<toolkit::Canvas>());
  EXPECT_EQ(window.controlCount(), 2u);
  // Names come back in the order they were added, not sorted.
  EXPECT_EQ(window.controlNames(), (std::vector<std::string>{"Label1", "Canvas1"}));
  EXPECT_EQ(&window.controlAs<Label>("Label1"), window.control("Label1"));
  EXPECT_EQ(window.control("Nothing"), nullptr);
  EXPECT_THROW(window.controlAs<Label>("Nothing"), NilObjectException);
  // A control of another kind throws the same exception as a missing one.
  EXPECT_THROW(window.controlAs<Label>("Canvas1"), NilObjectException);
  EXPECT_THROW(window.addControl("Empty", nullptr), NilObjectException);
  EXPECT_THROW(toolkit::windowAs<Window>(nullptr), NilObjectException);
  EXPECT_EQ(&toolkit::windowAs<Window>(&window), &window);
}

// Counts paints and presses on one label.
struct Watcher : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(RedrawNow, PaintsBeforeItReturnsAndDeliversNoInput) {
  Window window("Test.Redraw");
  window.applyRecord(windowRecord());
  window.addControl("Label1", std::make_unique<Label>());
  auto& label = window.controlAs<Label>("Label1");
  label.applyRecord(window, makeRecord(RecordKind::Label, placed("Label1", 10, 10, 100, 20)));
  int presses = 0;
  label.setMouseDownHandler([&](int, int) {
    ++presses;
    return true;
  });
  int keys = 0;
  struct KeyCounter : QObject {
    int* keys;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++*keys;
      return false;
    }
  } keyCounter;
  keyCounter.keys = &keys;
  label.widget()->installEventFilter(&keyCounter);
  Watcher watcher;
  label.widget()->installEventFilter(&watcher);

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
  // Flushes the paints from showing, so paintsBefore is a baseline that only redrawNow can raise.
  QCoreApplication::processEvents();

  label.setText("changed");
  const int paintsBefore = watcher.paints;
  // Both events are posted, not sent: they wait in the queue while redrawNow paints. The later
  // processEvents shows that they were dropped rather than delivered.
  QCoreApplication::postEvent(label.widget(),
                              new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4),
                                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(label.widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  window.redrawNow();
  EXPECT_GT(watcher.paints, paintsBefore);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(keys, 0);

  // Dropped, not replayed: they came while the main thread was held.
  QCoreApplication::processEvents();
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(keys, 0);
}

TEST(Show, PaintsTheWindowBeforeItReturns) {
  Window window("Test.Show");
  window.applyRecord(windowRecord());
  Watcher watcher;
  window.content()->installEventFilter(&watcher);
  window.show();
  // No events are processed between show and these checks, so exposure and painting must both have
  // happened inside show.
  EXPECT_TRUE(window.widget()->windowHandle()->isExposed());
  EXPECT_GT(watcher.paints, 0);
}

TEST(RedrawNow, AHiddenWindowIsLeftAlone) {
  Window window("Test.Redraw");
  // The window has no record and was never shown, so redrawNow must neither throw nor show it.
  EXPECT_NO_THROW(window.redrawNow());
  EXPECT_FALSE(window.widget()->isVisible());
}

TEST(WindowOwnership, AdoptedWindowsLiveUntilTheRunTimeEnds) {
  // adopt takes ownership and answers a reference. The adopted window is released when the Runtime
  // is destroyed, and a null pointer throws NilObjectException.
  auto& adopted = Window::adopt(std::make_unique<Window>("Test.Adopted"));
  EXPECT_EQ(adopted.className(), "Test.Adopted");
  EXPECT_THROW(Window::adopt(nullptr), NilObjectException);
}

}  // namespace
