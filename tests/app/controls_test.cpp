/*
 * Checks the window that ProbeWindow::construct builds from the window1_layout rows: twenty-one
 * controls in row order, each reachable by its accessor and of the row's kind. Further tests cover
 * visibility, tabs, exact texts, frames in window coordinates, tab pages, pictures, and the link
 * label, button and web view behaviour. The closing suites inject failures through NewControl, by
 * throwing or by returning a control of the wrong kind. They show that construction stops at that
 * row, keeps what was added, and never raises the open event.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <QRect>
#include <QWidget>

#include "app/window1_layout.h"
#include "fixtures.h"

namespace app_test {
namespace {

using toolkit::layout::RecordKind;

// Must match window1_layout::kControls row by row; index i here is row i there.
const std::vector<std::string> kCreationOrder = {
    "TabPanel1", "Text_Devices", "StaticText10", "TextArea1_console", "GPULogo",
    "Label9", "Label8", "Label10", "Label12", "Label6", "Label11", "PcieInfo", "Canvas1",
    "BalkenGBS", "maxPCILabel", "Label14", "GIGAFLOPS", "Label15", "Label1",
    "HTMLViewer1", "runagain"};

class ControlsTest : public AppFixture {
 protected:
  // Each test here starts from a fully built window.
  void SetUp() override {
    AppFixture::SetUp();
    window.construct();
  }
  ProbeWindow window;
};

TEST_F(ControlsTest, AllTwentyOneInCreationOrderEachFoundByItsAccessor) {
  EXPECT_EQ(window.controlNames(), kCreationOrder);
  const std::vector<std::function<toolkit::Control&()>> accessors = {
      [&]() -> toolkit::Control& { return window.TabPanel1(); },
      [&]() -> toolkit::Control& { return window.Text_Devices(); },
      [&]() -> toolkit::Control& { return window.StaticText10(); },
      [&]() -> toolkit::Control& { return window.TextArea1_console(); },
      [&]() -> toolkit::Control& { return window.GPULogo(); },
      [&]() -> toolkit::Control& { return window.Label9(); },
      [&]() -> toolkit::Control& { return window.Label8(); },
      [&]() -> toolkit::Control& { return window.Label10(); },
      [&]() -> toolkit::Control& { return window.Label12(); },
      [&]() -> toolkit::Control& { return window.Label6(); },
      [&]() -> toolkit::Control& { return window.Label11(); },
      [&]() -> toolkit::Control& { return window.PcieInfo(); },
      [&]() -> toolkit::Control& { return window.Canvas1(); },
      [&]() -> toolkit::Control& { return window.BalkenGBS(); },
      [&]() -> toolkit::Control& { return window.maxPCILabel(); },
      [&]() -> toolkit::Control& { return window.Label14(); },
      [&]() -> toolkit::Control& { return window.GIGAFLOPS(); },
      [&]() -> toolkit::Control& { return window.Label15(); },
      [&]() -> toolkit::Control& { return window.Label1(); },
      [&]() -> toolkit::Control& { return window.HTMLViewer1(); },
      [&]() -> toolkit::Control& { return window.runagain(); },
  };
  // Guards the index pairing below when a control is added to one list but not the other.
  ASSERT_EQ(accessors.size(), kCreationOrder.size());
  for (std::size_t i = 0; i < accessors.size(); ++i) {
    toolkit::Control& control = accessors[i]();
    // The accessor and the look-up by name must give the very same object, and its kind must be
    // that of the same row.
    EXPECT_EQ(&control, window.control(kCreationOrder[i])) << kCreationOrder[i];
    EXPECT_EQ(control.kind(), window1_layout::kControls[i].kind) << kCreationOrder[i];
  }
}

TEST_F(ControlsTest, AccessorsRefuseAnAbsentWindowAndAMissingControl) {
  EXPECT_THROW(toolkit::windowAs<class Window1>(nullptr), toolkit::NilObjectException);
  // The elaborated "class" is needed because the fixture's Window1() function hides the class
  // name. This window was never constructed, so it holds no controls.
  class Window1 empty;
  EXPECT_THROW(empty.Text_Devices(), toolkit::NilObjectException);
  EXPECT_THROW(empty.runagain(), toolkit::NilObjectException);
}

// Exactly four controls start hidden: the bar, the Gigaflops caption, the web view and the button.
TEST_F(ControlsTest, ExactlyTheBarGigaflopsCaptionWebViewAndButtonAreHidden) {
  std::set<std::string> hidden;
  for (const auto& name : window.controlNames()) {
    if (!window.control(name)->visible()) hidden.insert(name);
  }
  EXPECT_EQ(hidden, (std::set<std::string>{"BalkenGBS", "Label15", "HTMLViewer1", "runagain"}));
}

// selectedPage counts from 0, so the result tab is shown first.
TEST_F(ControlsTest, FirstOfThreeTabsIsShown) {
  toolkit::TabPanel& tabs = window.TabPanel1();
  ASSERT_EQ(tabs.pageCount(), 3);
  EXPECT_EQ(tabs.selectedPage(), 0);
  EXPECT_EQ(tabs.caption(0), "Quillon Result");
  EXPECT_EQ(tabs.caption(1), "Log");
  EXPECT_EQ(tabs.caption(2), "About - used  Nbody code from Orvek");
}

TEST_F(ControlsTest, TextsAreByteExact) {
  EXPECT_EQ(window.Label6().text(), "zeverador test...  ");
  EXPECT_EQ(window.Label15().text(), "avg Gigaflops:");
  const std::string help = window.StaticText10().text();
  // 156 bytes, trailing blank included; the texts are compared exactly as stored.
  EXPECT_EQ(help.size(), 156u);
  EXPECT_EQ(help,
            "The informations here can be used to get some more detailes about your GPU "
            "(OpenCL device). Also usefull if you get an error messages or \"nothing "
            "happens\". ");
  EXPECT_EQ(window.runagain().caption(), "RUN again");
  EXPECT_EQ(window.runagain().tooltip(), "click to run nbody gflops bench again");
  // runagain is the window's default button.
  EXPECT_TRUE(window.runagain().isDefault());
  EXPECT_EQ(window.Label1().tooltip(), "click to show github site");
  // Label1 shows the demo page address, which the link press below does not load.
  EXPECT_EQ(window.Label1().text(), window1_layout::kNBodyDemoPage);
  for (const char* empty : {"Text_Devices", "Label9", "Label8", "Label10", "Label12",
                            "Label11", "maxPCILabel", "Label14"}) {
    EXPECT_EQ(window.controlAs<toolkit::Label>(empty).text(), "") << empty;
  }
  EXPECT_EQ(window.TextArea1_console().text(), "");
}

struct Placement {
  const char* name;
  // Given in window coordinates even for controls that lie inside Canvas1.
  QRect frame;  // window coordinates
};

// BalkenGBS at (416, 412) lies at (114, 57) inside Canvas1 at (302, 355), below the picture's
// dashed line at y = 50.
TEST_F(ControlsTest, FramesAreWindowCoordinatesAlsoInsideCanvas1) {
  const Placement placements[] = {
      {"TabPanel1", {20, 16, 654, 444}},  {"Text_Devices", {34, 51, 640, 40}},
      {"GPULogo", {542, 99, 112, 96}},    {"Canvas1", {302, 355, 372, 105}},
      {"BalkenGBS", {416, 412, 10, 19}},  {"maxPCILabel", {330, 411, 82, 20}},
      {"GIGAFLOPS", {104, 189, 130, 136}}, {"runagain", {104, 337, 130, 20}},
  };
  for (const auto& p : placements) {
    toolkit::Control* control = window.control(p.name);
    ASSERT_NE(control, nullptr) << p.name;
    EXPECT_EQ(control->frame(), p.frame) << p.name;
    // Each widget's size equals its frame, so no layout resizes it.
    EXPECT_EQ(control->widget()->size(), p.frame.size()) << p.name;
  }
  // The two controls of Canvas1 lie in its widget, at their window positions.
  QWidget* content = window.content();
  ASSERT_NE(content, nullptr);
  for (const char* inner : {"BalkenGBS", "maxPCILabel"}) {
    QWidget* widget = window.control(inner)->widget();
    EXPECT_TRUE(window.Canvas1().widget()->isAncestorOf(widget)) << inner;
    // Mapping each widget's origin up to the content widget must give back its window-coordinate
    // frame.
    EXPECT_EQ(widget->mapTo(content, QPoint(0, 0)), window.control(inner)->frame().topLeft())
        << inner;
  }
  QWidget* text = window.Text_Devices().widget();
  EXPECT_EQ(text->mapTo(content, QPoint(0, 0)), QPoint(34, 51));
}

TEST_F(ControlsTest, PagesCountFromOneAndTheLogReachesPastTheWindow) {
  // page() is 1-based for controls on tabs and 0 for TabPanel1 itself; pageWidget takes the same
  // 1-based number.
  EXPECT_EQ(window.Label1().page(), 3);
  EXPECT_EQ(window.HTMLViewer1().page(), 3);
  EXPECT_EQ(window.StaticText10().page(), 2);
  EXPECT_EQ(window.Label6().page(), 1);
  EXPECT_EQ(window.TabPanel1().page(), 0);
  EXPECT_TRUE(window.TabPanel1().pageWidget(3)->isAncestorOf(window.Label1().widget()));
  EXPECT_TRUE(window.TabPanel1().pageWidget(2)->isAncestorOf(window.TextArea1_console().widget()));
  // The log area ends at x 789 and y 604, past the 694×480 content.
  EXPECT_EQ(window.TextArea1_console().frame(), QRect(28, 117, 761, 487));
  EXPECT_EQ(window.content()->size(), QSize(694, 480));
}

TEST_F(ControlsTest, CanvasesShowTheirPictures) {
  // Each canvas backdrop is the very picture its accessor returns.
  EXPECT_EQ(window.GPULogo().backdrop(), RadeonLogo());
  EXPECT_EQ(window.PcieInfo().backdrop(), PCIeZeverador());
  EXPECT_EQ(window.Canvas1().backdrop(), pciegen3vsgen4());
  EXPECT_EQ(window.GIGAFLOPS().backdrop(), Bildschirmfoto128());
  EXPECT_NE(window.GPULogo().backdrop(), nullptr);
  // Loaded once each, at creation; the calls above answered the cache.
  for (const char* name : {"RadeonLogo", "PCIeZeverador", "pciegen3vsgen4", "Bildschirmfoto128"}) {
    // A count of 1 each means the accessor calls above were answered without loading again.
    EXPECT_EQ(pictures.count(name), 1) << name;
  }
}

// Loading an address starts Qt WebEngine (Chromium), which does not run under the
// sanitizers: the suite's name keeps it out of that pass.
using WebViewLoadTest = ControlsTest;

TEST_F(WebViewLoadTest, LinkLabelShowsTheWebViewAndLoadsTheAuthorsPageAtEveryPress) {
  toolkit::WebView& web = window.HTMLViewer1();
  ASSERT_FALSE(web.visible());
  // mouseDown answers false on both presses, and each press asks the web view to load again, so
  // the request count rises to 2.
  EXPECT_FALSE(window.Label1().mouseDown(5, 7));
  EXPECT_TRUE(web.visible());
  EXPECT_EQ(web.requestedURL(), window1_layout::kNBodyAuthorPage);
  EXPECT_EQ(web.loadRequests(), 1);
  EXPECT_FALSE(window.Label1().mouseDown(200, 3));
  EXPECT_TRUE(web.visible());
  EXPECT_EQ(web.loadRequests(), 2);
  // The window records each press with its label and coordinates, and the answers it returned.
  ASSERT_EQ(window.mouseDowns.size(), 2u);
  EXPECT_EQ(window.mouseDowns[0].label, &window.Label1());
  EXPECT_EQ(window.mouseDowns[0].x, 5);
  EXPECT_EQ(window.mouseDowns[0].y, 7);
  EXPECT_EQ(window.answers, (std::vector<bool>{false, false}));
  EXPECT_NE(window1_layout::kNBodyAuthorPage, window1_layout::kNBodyDemoPage);
  // The page that loads is a prefix of the address Label1 shows.
  EXPECT_TRUE(window1_layout::kNBodyDemoPage.starts_with(window1_layout::kNBodyAuthorPage));
}

TEST_F(ControlsTest, ButtonPressCallsRunagainActionOnceWithTheWindow) {
  // The button starts hidden, so it is shown before being pressed.
  window.runagain().setVisible(true);
  window.runagain().press();
  ASSERT_EQ(window.presses.size(), 1u);
  EXPECT_EQ(window.presses[0], &window.runagain());
}

TEST_F(ControlsTest, WebViewAnswersTheFiveEditItemsWithItsOwnActions) {
  toolkit::WebView& web = window.HTMLViewer1();
  struct Item {
    const char* name;
    std::function<bool()> own;
  };
  const Item items[] = {{"EditClear", [&] { return web.clear(); }},
                        {"EditCopy", [&] { return web.copy(); }},
                        {"EditCut", [&] { return web.cut(); }},
                        {"EditPaste", [&] { return web.paste(); }},
                        {"EditSelectAll", [&] { return web.selectAll(); }}};
  for (const auto& item : items) {
    ASSERT_TRUE(web.hasMenuHandler(item.name)) << item.name;
    // Each edit item's handler must give the same result as the web view's own action.
    EXPECT_EQ(web.invokeMenuHandler(item.name), item.own()) << item.name;
  }
  EXPECT_FALSE(web.hasMenuHandler("FileQuit"));
  // No other control handles EditCopy.
  for (const auto& name : window.controlNames()) {
    if (name == "HTMLViewer1") continue;
    EXPECT_FALSE(window.control(name)->hasMenuHandler("EditCopy")) << name;
  }
}

// ---- creation order and failures

class PictureOrderTest : public AppFixture {};

TEST_F(PictureOrderTest, CanvasGetsItsPictureAfterAddingAndBeforeItsRecord) {
  ProbeWindow window;
  std::vector<std::string> seen;
  // Inspects the window at the moment the logo picture loads.
  pictures.onLoad = [&](const std::string& name) {
    if (name != "RadeonLogo") return;
    toolkit::Control* logo = window.control("GPULogo");
    seen.push_back(logo == nullptr ? "absent" : "added");
    if (logo != nullptr) seen.push_back(logo->frame().isNull() ? "no record" : "record");
    seen.push_back(window.control("Label9") == nullptr ? "next absent" : "next added");
  };
  window.construct();
  // GPULogo is already added but has no frame yet, and Label9, the next row, is not added: the
  // picture arrives between adding and applying the record.
  EXPECT_EQ(seen, (std::vector<std::string>{"added", "no record", "next absent"}));
}

TEST_F(PictureOrderTest, MissingPictureLeavesTheCanvasEmptyAndTheWindowComplete) {
  // Makes the loader find nothing for the slot picture.
  pictures.defaults["PCIeZeverador"] = PictureLoaderDouble::Outcome::None;
  ProbeWindow window;
  window.construct();
  // The window is still complete with 21 controls and raises its open event once.
  EXPECT_EQ(window.controlCount(), 21u);
  EXPECT_EQ(window.PcieInfo().backdrop(), nullptr);
  EXPECT_NE(window.Canvas1().backdrop(), nullptr);
  EXPECT_EQ(window.opens, 1);
  EXPECT_EQ(PCIeZeverador(), nullptr);
  // A picture that failed to load is not kept, so the accessor call above loaded it a second time.
  EXPECT_EQ(pictures.count("PCIeZeverador"), 2);
}

// Fails at one row: by throwing when the control is made, or by making a control of
// another kind, which the type-checked look-up after adding refuses.
class FailingWindow : public ProbeWindow {
 public:
  enum class Fault { Throw, WrongKind };
  FailingWindow(std::string at, Fault fault) : at_(std::move(at)), fault_(fault) {}

 protected:
  // made_ counts calls, which match row indices as long as rows are made in order. Throw fails
  // before anything is made. WrongKind turns a Label row into a Canvas and any other row into a
  // Label.
  std::unique_ptr<toolkit::Control> NewControl(RecordKind kind) override {
    const bool here = made_ < window1_layout::kControls.size() &&
                      window1_layout::kControls[made_].name == at_;
    ++made_;
    if (here && fault_ == Fault::Throw) throw std::runtime_error("no control today");
    if (here) return ProbeWindow::NewControl(kind == RecordKind::Label ? RecordKind::Canvas
                                                                       : RecordKind::Label);
    return ProbeWindow::NewControl(kind);
  }

 private:
  std::string at_;
  Fault fault_;
  // Index of the next row to be made.
  std::size_t made_ = 0;
};

struct FailureCase {
  const char* at;
  FailingWindow::Fault fault;
  std::size_t controlsLeft;  // the failing row counts when it was added
};

class CreationFailureTest : public AppFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CreationFailureTest, StopsAtTheFailingRowAndKeepsWhatWasAdded) {
  const FailureCase& c = GetParam();
  // A thrown runtime_error passes straight out, while a wrong kind is reported as an absent object
  // by the look-up after adding.
  FailingWindow window(c.at, c.fault);
  if (c.fault == FailingWindow::Fault::Throw) {
    EXPECT_THROW(window.construct(), std::runtime_error);
  } else {
    EXPECT_THROW(window.construct(), toolkit::NilObjectException);
  }
  // PcieInfo is row 11, so 11 controls remain when it throws. Label1 is row 18 but was added, so
  // 19 remain.
  const std::vector<std::string> expected(kCreationOrder.begin(),
                                          kCreationOrder.begin() + c.controlsLeft);
  EXPECT_EQ(window.controlNames(), expected);
  // A failed construction never raises the open event.
  EXPECT_EQ(window.opens, 0);
  // Rows before the failing one have their records; a control of the wrong kind was
  // added but got none.
  for (const auto& name : expected) {
    // Only a wrong-kind row is present without a record; in the throwing cases the failing row is
    // not in the list at all.
    EXPECT_EQ(window.control(name)->frame().isNull(), name == c.at) << name;
  }
  // Only in the runagain case was the web view made. Its edit handlers were attached before the
  // failure.
  if (auto* web = dynamic_cast<toolkit::WebView*>(window.control("HTMLViewer1"))) {
    EXPECT_TRUE(web->hasMenuHandler("EditSelectAll"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CreationFailureTest,
    ::testing::Values(FailureCase{"TabPanel1", FailingWindow::Fault::Throw, 0},
                      FailureCase{"PcieInfo", FailingWindow::Fault::Throw, 11},
                      FailureCase{"Label1", FailingWindow::Fault::WrongKind, 19},
                      FailureCase{"runagain", FailingWindow::Fault::Throw, 20}),
    [](const auto& info) {
      // Names such as "PcieInfoThrows" and "Label1WrongKind".
      return std::string(info.param.at) +
             (info.param.fault == FailingWindow::Fault::Throw ? "Throws" : "WrongKind");
    });

}  // namespace
}  // namespace app_test
