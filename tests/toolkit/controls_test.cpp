/*
 * Checks the toolkit's controls against a window laid out from records, reading each result back
 * both through the toolkit's accessors and through the Qt widgets underneath. The LaidOutWindow
 * fixture builds the window once per test, adding each control through add, which registers it
 * under its name before applying its record. Tests that depend on real geometry, visibility or
 * painting first call showWindow. Failing handlers are seen through the reports list that
 * ReportRecorder fills in place of a message box. The last test builds its own small window to
 * sample the pixels a canvas backdrop draws.
 */
#include <limits>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineView>

#include "fixture.h"
#include "records.h"
#include "toolkit/controls.h"
#include "toolkit/system_font.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit_test;
using toolkit::Canvas;
using toolkit::Label;
using toolkit::NilObjectException;
using toolkit::PushButton;
using toolkit::Rectangle;
using toolkit::TabPanel;
using toolkit::TextArea;
using toolkit::WebView;
using toolkit::Window;

// A 694 x 480 window with a three-page tab panel, a canvas on page 1 holding a bar and
// a label, and one control on each further page: the shape of the application's layout.
class LaidOutWindow : public ReportRecorder {
 protected:
  // The order of the adds matters: the canvas names TabPanel1, and the bar and maxPCILabel name
  // Canvas1. A record whose parent is not yet registered throws NilObjectException, as
  // AnAbsentParentOrPageIsAnAbsentObject shows, so a parent must always be added before its
  // children.
  void SetUp() override {
    // The base SetUp runs first so that the recording reporter is in place before any record is
    // applied.
    ReportRecorder::SetUp();
    // Every frame below is given in this window's coordinates, even for controls that sit inside a
    // page or the canvas.
    window.applyRecord(makeRecord(RecordKind::Window, {{"Width", std::int64_t{694}},
                                                       {"Height", std::int64_t{480}},
                                                       {"Resizeable", false},
                                                       {"Visible", true}}));
    // The captions split at each \r into three pages. Captions read back at indices 0 to 2, while
    // a control's page and pageWidget count from 1.
    add<TabPanel>(RecordKind::TabPanel,
                  with(placed("TabPanel1", 20, 16, 654, 444),
                       {{"Captions", std::string("Quillon Result\rLog\rAbout - used  Nbody code from Orvek")},
                        {"SelectedPage", std::int64_t{0}},
                        {"FontName", std::string("System")},
                        {"FontSize", 13.0f},
                        {"Bold", true}}));
    // Page 1 of TabPanel1. The two controls that follow name Canvas1 as their parent, so their
    // widgets are created inside the canvas rather than on the page.
    add<Canvas>(RecordKind::Canvas, placed("Canvas1", 302, 355, 372, 105, 1, "TabPanel1"));
    // Hidden at first; the bar tests change its width and visibility at run time.
    add<Rectangle>(RecordKind::Rectangle,
                   with(placed("BalkenGBS", 416, 412, 10, 19, 1, "Canvas1"),
                        {{"Visible", false}, {"FillColor", Colour{0x00005392}}}));
    add<Label>(RecordKind::Label, placed("maxPCILabel", 330, 411, 82, 20, 1, "Canvas1"));
    add<Label>(RecordKind::Label,
               with(placed("Label6", 312, 264, 148, 24, 1, "TabPanel1"),
                    {{"Text", std::string("zeverador test...  ")},
                     {"TextColor", Colour{0x00005392}},
                     {"TextAlign", std::int64_t{3}},
                     {"Bold", true},
                     {"FontName", std::string("System")},
                     {"FontSize", 18.0f}}));
    // On page 2. The frame reaches to 28 + 761 = 789 by 117 + 487 = 604, which is past the 694 x
    // 480 window; the first test checks that the window does not grow to fit it.
    add<TextArea>(RecordKind::TextArea,
                  with(placed("TextArea1_console", 28, 117, 761, 487, 2, "TabPanel1"),
                       {{"BackColor", Colour{0x00FFFFFF}},
                        {"TextColor", Colour{0x00110A90}},
                        {"ScrollbarVertical", true},
                        {"ScrollbarHorizontal", false},
                        {"Multiline", true},
                        {"ReadOnly", true}}));
    // On page 3. A FontSize of 0 with "System" asks for the system face at the application's own
    // size.
    add<Label>(RecordKind::Label,
               with(placed("Label1", 226, 83, 242, 25, 3, "TabPanel1"),
                    {{"Selectable", true},
                     {"Tooltip", std::string("click to show github site")},
                     {"FontName", std::string("System")},
                     {"FontSize", 0.0f}}));
    // Hidden and never shown by any test, which TheWebViewStartsNoBrowserWhileItIsNeverShown
    // relies on.
    add<WebView>(RecordKind::WebView, with(placed("HTMLViewer1", 29, 120, 637, 320, 3, "TabPanel1"), {{"Visible", false}}));
    // Hidden and marked Default; ButtonCaptionDefaultAndPress shows it before clicking.
    add<PushButton>(RecordKind::PushButton,
                    with(placed("runagain", 104, 337, 130, 20, 1, "TabPanel1"),
                         {{"Caption", std::string("RUN again")},
                          {"Tooltip", std::string("click to run nbody gflops bench again")},
                          {"Default", true},
                          {"Visible", false}}));
  }

  // Creates an empty control, hands it to the window, then applies the record through the
  // reference the window returns, because the window owns the control. The record must hold a
  // string "Name": std::map::at or std::get throws otherwise.
  template <class Kind>
  Kind& add(RecordKind kind, const Overrides& record) {
    const auto& name = std::get<std::string>(record.at("Name"));
    window.addControl(name, std::make_unique<Kind>());
    auto& control = window.controlAs<Kind>(name);
    control.applyRecord(window, makeRecord(kind, record));
    return control;
  }

  // Waits until the window is exposed, then runs the pending events, so that sizes and isVisible
  // have settled before a test reads them.
  void showWindow() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    QCoreApplication::processEvents();
  }

  // Where the widget really lies, in the content's coordinates.
  QRect onScreen(const std::string& name) {
    // frame() returns the stored frame; this helper instead maps the live widget's origin through
    // every parent up to the window's content. A control inside the canvas therefore still yields
    // window coordinates.
    QWidget* w = window.control(name)->widget();
    return QRect(w->mapTo(window.content(), QPoint(0, 0)), w->size());
  }

  // A fresh window for each test, so changes such as a selected page or a new width never carry
  // over to the next test.
  Window window{"Test.Laid"};
};

// Each control is checked twice: its stored frame and its mapped position must both equal its
// record's frame, including for controls nested two levels deep.
TEST_F(LaidOutWindow, ControlsLieAtTheirWindowCoordinatesAlsoInsidePagesAndCanvas) {
  showWindow();
  struct Case {
    const char* name;
    QRect frame;
  };
  // Only the panel itself and controls on page 1 are listed, because page 1 is the page that shows
  // first.
  for (const Case& c : {Case{"TabPanel1", {20, 16, 654, 444}}, Case{"Canvas1", {302, 355, 372, 105}},
                        Case{"BalkenGBS", {416, 412, 10, 19}}, Case{"maxPCILabel", {330, 411, 82, 20}},
                        Case{"Label6", {312, 264, 148, 24}}, Case{"runagain", {104, 337, 130, 20}}}) {
    EXPECT_EQ(window.control(c.name)->frame(), c.frame) << c.name;
    EXPECT_EQ(onScreen(c.name), c.frame) << c.name;
  }
  // Inside the canvas, drawn over its backdrop.
  EXPECT_EQ(window.control("BalkenGBS")->widget()->parentWidget(), window.control("Canvas1")->widget());
  // A child's position is relative to the canvas: 330 - 302 = 28 and 411 - 355 = 56.
  EXPECT_EQ(window.control("maxPCILabel")->widget()->pos(), QPoint(28, 56));

  // Controls of the other pages are placed too once their page shows.
  auto& tabs = window.controlAs<TabPanel>("TabPanel1");
  // setSelectedPage counts from 0, so 2 shows page 3, which is where Label1 lives.
  tabs.setSelectedPage(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(onScreen("Label1"), QRect(226, 83, 242, 25));
  tabs.setSelectedPage(1);
  QCoreApplication::processEvents();
  // The log reaches past the window; the window keeps its size.
  EXPECT_EQ(onScreen("TextArea1_console"), QRect(28, 117, 761, 487));
  // The console's frame extends past the content, yet the content keeps its recorded size.
  EXPECT_EQ(window.content()->size(), QSize(694, 480));
}

// The window is never shown here; pages, captions and parents are all in place as soon as the
// records apply.
TEST_F(LaidOutWindow, PagesCaptionsAndSelection) {
  auto& tabs = window.controlAs<TabPanel>("TabPanel1");
  EXPECT_EQ(tabs.pageCount(), 3);
  EXPECT_EQ(tabs.caption(0), "Quillon Result");
  EXPECT_EQ(tabs.caption(2), "About - used  Nbody code from Orvek");
  EXPECT_EQ(tabs.selectedPage(), 0);
  // Index 3 is one past the last caption and throws rather than returning empty text.
  EXPECT_THROW(tabs.caption(3), NilObjectException);
  EXPECT_EQ(tabs.pageWidget(0), nullptr);  // pages count from 1
  EXPECT_EQ(window.control("Label6")->page(), 1);
  EXPECT_EQ(window.control("Label1")->page(), 3);
  EXPECT_EQ(window.control("Label1")->widget()->parentWidget(), tabs.pageWidget(3));
  EXPECT_EQ(window.control("TextArea1_console")->widget()->parentWidget(), tabs.pageWidget(2));
  // The tab panel's font is its tab bar's, not its controls'.
  auto* qtTabs = static_cast<QTabWidget*>(tabs.widget());
  EXPECT_TRUE(qtTabs->tabBar()->font().bold());
  // Like Label6 below, the record's size arrives as a pixel size, not a point size.
  EXPECT_EQ(qtTabs->tabBar()->font().pixelSize(), 13);
  EXPECT_FALSE(window.control("Label1")->widget()->font().bold());
}

// Hidden controls must stay hidden after show(), even though showing a window shows its children.
TEST_F(LaidOutWindow, HiddenControlsStayHiddenWhenTheWindowShows) {
  showWindow();
  for (const char* name : {"BalkenGBS", "HTMLViewer1", "runagain"}) {
    EXPECT_FALSE(window.control(name)->visible()) << name;
    EXPECT_FALSE(window.control(name)->widget()->isVisible()) << name;
  }
  for (const char* name : {"TabPanel1", "Canvas1", "maxPCILabel", "Label6"}) {
    EXPECT_TRUE(window.control(name)->widget()->isVisible()) << name;
  }
  // On a page that is not shown: its own flag is on, the widget waits for its page.
  EXPECT_TRUE(window.control("Label1")->visible());
  // The toolkit's flag and the Qt widget disagree here on purpose. The flag records the control's
  // own setting, while the widget stays hidden until page 3 is selected.
  EXPECT_FALSE(window.control("Label1")->widget()->isVisible());

  // Once the window is shown and page 1 is current, the widget shows as soon as its flag is set.
  window.control("runagain")->setVisible(true);
  EXPECT_TRUE(window.control("runagain")->widget()->isVisible());
}

TEST_F(LaidOutWindow, LabelTextFontColourAndAlignment) {
  auto& label6 = window.controlAs<Label>("Label6");
  auto* qtLabel = static_cast<QLabel*>(label6.widget());
  EXPECT_EQ(label6.text(), "zeverador test...  ");
  EXPECT_EQ(qtLabel->text(), QStringLiteral("zeverador test...  "));
  // Plain text means the label's text is never read as markup.
  EXPECT_EQ(qtLabel->textFormat(), Qt::PlainText);
  EXPECT_EQ(label6.textSize(), 18.0);
  EXPECT_EQ(qtLabel->font().pixelSize(), 18);  // the layout's points: its frames' unit
  EXPECT_TRUE(label6.bold());
  // The record's colour 0x00005392 arrives as red 0x00, green 0x53, blue 0x92, fully opaque.
  EXPECT_EQ(qtLabel->palette().color(QPalette::WindowText), QColor(0x00, 0x53, 0x92, 255));
  // A TextAlign of 3 in the record arrives as right alignment.
  EXPECT_TRUE(qtLabel->alignment() & Qt::AlignRight);

  // "System" at size 0 is the system face at the application's own size.
  auto& label1 = window.controlAs<Label>("Label1");
  EXPECT_EQ(label1.textSize(), 0.0);
  // A size of 0 keeps the application font's point size instead of setting a pixel size.
  EXPECT_EQ(label1.widget()->font().pointSizeF(), QApplication::font().pointSizeF());
  EXPECT_EQ(label1.widget()->font().family(), toolkit::systemFontFamily());
  EXPECT_EQ(label1.tooltip(), "click to show github site");
  EXPECT_TRUE(static_cast<QLabel*>(label1.widget())->textInteractionFlags() & Qt::TextSelectableByMouse);

  // Setting a nonzero size moves the label from the application's point size to a pixel size: 42
  // becomes 42 pixels.
  label1.setTextSize(42);
  label1.setBold(true);
  EXPECT_EQ(label1.textSize(), 42.0);
  EXPECT_EQ(label1.widget()->font().pixelSize(), 42);
  EXPECT_TRUE(label1.bold());
}

// A size that is not a number, or one below zero, falls back to the system size, and textSize then
// reads 0. Sizes far too large are held at a finite pixel size of at least 1000.
TEST_F(LaidOutWindow, FontSizesOutsideAnyScreenStayDefined) {
  auto& label = window.controlAs<Label>("Label6");
  struct Case {
    double size;
    bool systemSize;  // else at least 1000 pixels
  };
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const Case& c : {Case{std::numeric_limits<double>::quiet_NaN(), true}, Case{-kInfinity, true},
                        Case{-5, true}, Case{1e30, false}, Case{kInfinity, false}}) {
    label.setTextSize(c.size);
    const QFont font = label.widget()->font();
    if (c.systemSize) {
      EXPECT_EQ(label.textSize(), 0.0) << c.size;
      EXPECT_EQ(font.pointSizeF(), QApplication::font().pointSizeF()) << c.size;
    } else {
      EXPECT_GE(font.pixelSize(), 1000) << c.size;
    }
  }
}

// The log must give back exactly the bytes it was given, including bytes that are not valid UTF-8
// and an embedded NUL, even though the widget shows a decoded form.
TEST_F(LaidOutWindow, TextAreaIsAReadOnlyLogWithAVerticalScrollBarAndKeepsItsBytes) {
  auto& log = window.controlAs<TextArea>("TextArea1_console");
  auto* edit = static_cast<QPlainTextEdit*>(log.widget());
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0x11, 0x0A, 0x90));

  using namespace std::string_literals;
  // The s suffix keeps the embedded \0 and "end" in the string; a plain char literal would stop at
  // the NUL.
  const std::string bytes = "INITIALISING: \t[Device 0]\n\xff\xfe odd\r\n\0end"s;
  log.setText(bytes);
  EXPECT_EQ(log.text(), bytes);
  // Appending through text() must preserve the earlier odd bytes, not a decoded copy of them.
  log.setText(log.text() + "Gigaflops:123");
  EXPECT_EQ(log.text(), bytes + "Gigaflops:123");
  EXPECT_TRUE(edit->toPlainText().endsWith(QStringLiteral("Gigaflops:123")));
}

// Appending must add to the end without moving the view. The user's scroll position of 100 has to
// survive two appends.
TEST_F(LaidOutWindow, TextAreaAppendAddsAtTheEndAndKeepsWhereTheLogWasScrolledTo) {
  auto& log = window.controlAs<TextArea>("TextArea1_console");
  auto* edit = static_cast<QPlainTextEdit*>(log.widget());
  showWindow();
  // Index 1 shows page 2, the console's page. With its page shown, the edit gets a real viewport,
  // so the scroll bar has a range to check.
  window.controlAs<TabPanel>("TabPanel1").setSelectedPage(1);
  std::string lines;
  // 500 lines make the content far taller than 487 pixels, so the maximum exceeds 100 and the
  // assertion below holds.
  for (int i = 0; i < 500; ++i) lines += "line " + std::to_string(i) + "\n";
  log.setText("INITIALISING: " + lines);
  QCoreApplication::processEvents();
  QScrollBar* bar = edit->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(100);

  log.append("Gigaflops:812");
  // The literal is split into two parts because \xff815 would otherwise be read as a single hex
  // escape.
  log.append("Gigaflops:\xff" "815\n");
  QCoreApplication::processEvents();
  EXPECT_EQ(log.text(), "INITIALISING: " + lines + "Gigaflops:812Gigaflops:\xff" "815\n");
  EXPECT_EQ(bar->value(), 100);
  EXPECT_TRUE(edit->toPlainText().startsWith(QStringLiteral("INITIALISING: line 0\nline 1\n")));
  // The widget shows the 0xFF byte as U+FFFD, while text() above still returns the raw byte.
  EXPECT_TRUE(edit->toPlainText().endsWith(QStringLiteral("line 499\nGigaflops:812Gigaflops:\uFFFD815\n")));
}

// The width set before showing is the width on screen. The bar stays anchored at its left edge,
// 416, and grows to 250.
TEST_F(LaidOutWindow, TheBarHasItsFillColourAndARunTimeWidth) {
  auto& bar = window.controlAs<Rectangle>("BalkenGBS");
  EXPECT_EQ(bar.width(), 10);
  bar.setWidth(250);
  bar.setVisible(true);
  showWindow();
  EXPECT_EQ(bar.width(), 250);
  EXPECT_EQ(onScreen("BalkenGBS"), QRect(416, 412, 250, 19));
  const QImage image = bar.widget()->grab().toImage();
  // Sampling the middle pixel avoids any border and checks the fill colour from the record.
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0x00, 0x53, 0x92));
}

// setWidth clamps to the range 0 to 1 << 24. For example, -7 gives 0, and INT_MAX gives 16777216.
TEST_F(LaidOutWindow, TheBarWidthStaysBetweenZeroAndTwoToTheTwentyFour) {
  auto& bar = window.controlAs<Rectangle>("BalkenGBS");
  for (const auto& [asked, given] : {std::pair{-7, 0}, std::pair{0, 0}, std::pair{37029, 37029},
                                     std::pair{1 << 24, 1 << 24},
                                     std::pair{std::numeric_limits<int>::max(), 1 << 24}}) {
    bar.setWidth(asked);
    EXPECT_EQ(bar.width(), given) << asked;
  }
}

// press() runs the handler directly, even while the button is hidden. A real mouse click needs the
// button shown, and brings the count to 2.
TEST_F(LaidOutWindow, ButtonCaptionDefaultAndPress) {
  auto& button = window.controlAs<PushButton>("runagain");
  EXPECT_EQ(button.caption(), "RUN again");
  EXPECT_EQ(button.tooltip(), "click to run nbody gflops bench again");
  EXPECT_TRUE(button.isDefault());

  int presses = 0;
  button.setActionHandler([&] { ++presses; });
  button.press();
  EXPECT_EQ(presses, 1);

  // A real click, once the button is shown.
  button.setVisible(true);
  showWindow();
  QTest::mouseClick(button.widget(), Qt::LeftButton);
  EXPECT_EQ(presses, 2);

  // A failing handler is reported; the press returns.
  button.setActionHandler([] { throw NilObjectException("no Label14"); });
  button.press();
  EXPECT_EQ(reports, std::vector<std::string>{"NilObjectException: no Label14"});
}

// mouseDown passes the coordinates through to the handler and returns the handler's answer. A
// throwing handler yields false plus a report.
TEST_F(LaidOutWindow, LabelMouseDownGivesThePositionAndTheHandlersAnswer) {
  auto& label = window.controlAs<Label>("Label1");
  std::vector<std::pair<int, int>> presses;
  label.setMouseDownHandler([&](int x, int y) {
    presses.emplace_back(x, y);
    return false;
  });
  EXPECT_FALSE(label.mouseDown(4, 5));

  window.controlAs<TabPanel>("TabPanel1").setSelectedPage(2);
  showWindow();
  // A real press at (12, 7) in the label's own coordinates reaches the handler with those
  // coordinates. The release adds nothing, so the list holds only two entries.
  QTest::mousePress(label.widget(), Qt::LeftButton, {}, QPoint(12, 7));
  QTest::mouseRelease(label.widget(), Qt::LeftButton, {}, QPoint(12, 7));
  EXPECT_EQ(presses, (std::vector<std::pair<int, int>>{{4, 5}, {12, 7}}));

  label.setMouseDownHandler([](int, int) { return true; });
  EXPECT_TRUE(label.mouseDown(0, 0));
  label.setMouseDownHandler([](int, int) -> bool { throw NilObjectException("HTMLViewer1"); });
  EXPECT_FALSE(label.mouseDown(0, 0));
  EXPECT_EQ(reports, std::vector<std::string>{"NilObjectException: HTMLViewer1"});
}

// Because the view has never been shown, no QWebEngineView child has been created and no load has
// been requested.
TEST_F(LaidOutWindow, TheWebViewStartsNoBrowserWhileItIsNeverShown) {
  showWindow();
  auto& web = window.controlAs<WebView>("HTMLViewer1");
  EXPECT_EQ(web.widget()->findChild<QWebEngineView*>(), nullptr);
  EXPECT_EQ(web.loadRequests(), 0);
  // Nothing to act on yet.
  EXPECT_FALSE(web.copy());
  EXPECT_FALSE(web.clear());
  EXPECT_FALSE(web.selectAll());
}

TEST_F(LaidOutWindow, MenuHandlersRegisteredOnAControl) {
  auto& web = window.controlAs<WebView>("HTMLViewer1");
  int copies = 0;
  web.addMenuHandler("EditCopy", [&] {
    ++copies;
    return true;
  });
  EXPECT_TRUE(web.hasMenuHandler("EditCopy"));
  EXPECT_FALSE(web.hasMenuHandler("EditPaste"));
  // Invoking a registered name returns true and runs its handler exactly once. An unregistered
  // name returns false and runs nothing.
  EXPECT_TRUE(web.invokeMenuHandler("EditCopy"));
  EXPECT_FALSE(web.invokeMenuHandler("EditPaste"));
  EXPECT_EQ(copies, 1);
}

// Each bad record throws before anything is applied, so the control keeps its name.
TEST_F(LaidOutWindow, AnAbsentParentOrPageIsAnAbsentObject) {
  window.addControl("Stray", std::make_unique<Label>());
  auto& stray = window.controlAs<Label>("Stray");
  // "Nowhere" names no registered control.
  EXPECT_THROW(stray.applyRecord(window, makeRecord(RecordKind::Label, placed("Stray", 0, 0, 5, 5, 0, "Nowhere"))),
               NilObjectException);
  // Page 4 does not exist in a panel with three pages.
  EXPECT_THROW(stray.applyRecord(window, makeRecord(RecordKind::Label, placed("Stray", 0, 0, 5, 5, 4, "TabPanel1"))),
               NilObjectException);
  // A record of another kind does not decode: nothing of it is applied.
  EXPECT_THROW(stray.applyRecord(window, makeRecord(RecordKind::Canvas, placed("Other", 1, 1, 5, 5))),
               toolkit::LayoutRecordError);
  EXPECT_EQ(stray.name(), "Stray");
}

// A picture of one colour.
toolkit::PictureRef solid(QSize size, QColor colour) {
  // Each call makes its own pixmap, wrapped as a shared const picture that a canvas can hold.
  QPixmap pixmap(size);
  pixmap.fill(colour);
  return std::make_shared<const toolkit::Picture>(pixmap);
}

// The canvas is 20 x 20 inside a 100 x 100 window. A backdrop smaller than the canvas is drawn at
// its own size from the top left corner. A larger one is scaled down to fit, keeping its
// proportions.
TEST(CanvasBackdrop, DrawnAtItsSizeOrScaledDownToFitKeepingItsProportions) {
  Window window("Test.Canvas");
  window.applyRecord(makeRecord(RecordKind::Window, {{"Width", std::int64_t{100}}, {"Height", std::int64_t{100}}}));
  window.addControl("C", std::make_unique<Canvas>());
  auto& canvas = window.controlAs<Canvas>("C");
  canvas.applyRecord(window, makeRecord(RecordKind::Canvas, placed("C", 10, 10, 20, 20)));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));

  EXPECT_EQ(canvas.backdrop(), nullptr);
  canvas.setBackdrop(solid({10, 10}, Qt::red));
  QImage image = canvas.widget()->grab().toImage();
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
  // The 10 x 10 red backdrop ends at 10, so (15, 15) lies outside it.
  EXPECT_NE(image.pixelColor(15, 15), QColor(Qt::red));

  canvas.setBackdrop(solid({40, 20}, Qt::blue));  // scaled to 20 x 10
  image = canvas.widget()->grab().toImage();
  // 40 x 20 scaled to fit 20 wide becomes 20 x 10. So (18, 5) is inside the blue, and (10, 15)
  // lies below it.
  EXPECT_EQ(image.pixelColor(18, 5), QColor(Qt::blue));
  EXPECT_NE(image.pixelColor(10, 15), QColor(Qt::blue));

  // nullptr removes the backdrop, and the old blue is no longer drawn.
  canvas.setBackdrop(nullptr);
  image = canvas.widget()->grab().toImage();
  EXPECT_NE(image.pixelColor(5, 5), QColor(Qt::blue));
}

}  // namespace
