// The bandwidth step: three runs of the bandwidth tool and the rates they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QFontMetrics>
#include <QLabel>

#include "app/measurement/steps.h"
#include "measurement_fixture.h"
#include "tool_outputs.h"

namespace app_test {
namespace {

// The message each run shows when its output has too few lines; the two blanks stay as they are.
constexpr const char* kTooShort = "ERROR in  bandwidth measure task";
// Label6's text before any rate is read, trailing blanks included.
constexpr const char* kLabel6AtStart = "zeverador test...  ";

class BandwidthTest : public StepFixture {
 protected:
  // Scripts one runner result per output, in order, then runs the step through runAsHandler. Every
  // test afterwards checks that nothing landed in uncaught.
  void measure(const std::vector<std::string>& outputs) {
    for (const auto& output : outputs) machine.runners.script({.output = output});
    runAsHandler([] {
      measurement::RunnerSlot runner;
      measurement::MeasureBandwidth(measurement::ResourcesFolder(), runner);
    });
  }
  // Counts the "redraw" entries in the fixture's log.
  std::size_t redraws() const { return count("redraw"); }
};

// What the first page shows once the step hands over.
struct Page {
  bool label6Visible;
  std::string label6;
  // The cases expect 20 once the PCIe rates were read and 18 otherwise.
  double label6Size;
  std::string label8;      // also tells whether Label10, Label11 got their captions
  std::string maxPci;
  bool bar;
  int barWidth;
  std::string label9;      // also tells whether Label12 got its caption
  // The raw rate texts the window keeps, cut from the tool's lines before any conversion.
  std::string hostDev, devHost, devDev;
};

// messages is how many times kTooShort was shown, redraws how many redraws the step asked for.
struct Case {
  const char* name;
  std::vector<std::string> outputs;
  Page page;
  std::size_t messages;
  std::size_t redraws;
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BandwidthStateTest : public BandwidthTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BandwidthStateTest, ShowsWhatEachRunGave) {
  const Case& c = GetParam();
  measure(c.outputs);
  const Page& p = c.page;
  EXPECT_EQ(window.Label6().visible(), p.label6Visible);
  EXPECT_EQ(window.Label6().text(), p.label6);
  EXPECT_EQ(window.Label6().textSize(), p.label6Size);
  EXPECT_EQ(window.Label8().text(), p.label8);
  // Label10 and Label11 get captions exactly when the PCIe rates were read, which shows as Label8
  // being non-empty.
  const bool pcieRead = !p.label8.empty();
  EXPECT_EQ(window.Label10().text(), pcieRead ? "PCIe to GPU transferspeed" : "");
  EXPECT_EQ(window.Label11().text(), pcieRead ? "GPU to PCIe transferspeed" : "");
  EXPECT_EQ(window.maxPCILabel().text(), p.maxPci);
  EXPECT_EQ(window.BalkenGBS().visible(), p.bar);
  EXPECT_EQ(window.BalkenGBS().width(), p.barWidth);
  EXPECT_EQ(window.Label9().text(), p.label9);
  EXPECT_EQ(window.Label12().text(), p.label9.empty() ? "" : "VRAM speed");
  EXPECT_EQ(window.str_host_dev, p.hostDev);
  EXPECT_EQ(window.str_dev_host, p.devHost);
  EXPECT_EQ(window.str_dev_dev, p.devDev);
  // One kTooShort message per run whose output was too short, and no other messages.
  EXPECT_EQ(machine.messages.texts(), std::vector<std::string>(c.messages, kTooShort));
  EXPECT_EQ(redraws(), c.redraws);
  EXPECT_TRUE(uncaught.empty());
  // Every scripted output was consumed, so the step made exactly as many runs as each case
  // scripts.
  EXPECT_EQ(machine.runners.unusedScript(), 0u);
  EXPECT_EQ(window.TextArea1_console().text(), "");
}

// Rates are in MB/s and are shown in GB/s: 12800.0 gives "12.80 GB/s" with two decimals for PCIe,
// and 185000.3 gives "185.0 GB/s" with one decimal for device to device.
const std::string kPcie = pcieOutput("12800.0", "13100.5");
const std::string kFast = deviceToDeviceOutput("185000.3");
const std::string kSlow = deviceToDeviceOutput("170000.0");
// maxPCILabel shows the larger of the two PCIe rates (13.10 here), and the bar width grows with
// it, 48 for 13100.5.
const Page kAllRead{true, "12.80 GB/s", 20, "13.10 GB/s", "13.10 GB/s", true, 48,
                    "185.0 GB/s", "12800.0", "13100.5", "170000.0"};
// Without PCIe rates Label6 keeps its start text, the bar stays hidden at its designed width of
// 10, and the PCIe texts stay empty.
const Page kNoPcie{true, kLabel6AtStart, 20, "", "", false, 10, "185.0 GB/s", "", "", "170000.0"};

// Copies a Page and applies one change; a captureless lambda converts to the function pointer.
Page with(Page p, void (*change)(Page&)) {
  change(p);
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    States, BandwidthStateTest,
    ::testing::Values(
        // A lower second device-to-device rate: the first one is shown, the second kept.
        Case{"AllRatesRead", {kPcie, kFast, kSlow}, kAllRead, 0, 4},
        Case{"FirstDeviceToDeviceTooShort", {kPcie, bandwidthOutput(20)},
             with(kAllRead, [](Page& p) { p.label6Visible = false; p.label9 = ""; p.devDev = ""; }), 1, 3},
        Case{"SecondDeviceToDeviceTooShort", {kPcie, kFast, ""},
             with(kAllRead, [](Page& p) { p.label6Visible = false; p.label9 = ""; p.devDev = "185000.3"; }), 1, 3},
        Case{"PcieTooShort", {bandwidthOutput(15), kFast, kSlow}, kNoPcie, 1, 3},
        Case{"PcieAndFirstDeviceToDeviceTooShort", {"", ""},
             with(kNoPcie, [](Page& p) { p.label6Visible = false; p.label6Size = 18; p.label9 = ""; p.devDev = ""; }),
             2, 2},
        Case{"PcieAndSecondDeviceToDeviceTooShort", {"", kSlow, bandwidthOutput(3)},
             with(kNoPcie, [](Page& p) { p.label6Visible = false; p.label6Size = 18; p.label9 = ""; }), 2, 2},
        Case{"Highest16And91AreRead", {pcieOutput("1000.0", "2000.0", 16), deviceToDeviceOutput("99000.0", 91),
                                       deviceToDeviceOutput("98000.0", 91)},
             Page{true, "1.00 GB/s", 20, "2.00 GB/s", "2.00 GB/s", true, 7, "99.0 GB/s", " 1000.0", " 2000.0",
                  "\t98000.0"}, 0, 4},
        // Sixteen lines and a final line feed: the empty last line is line 16.
        Case{"TheEmptyLastLineCounts", {bandwidthOutput(15, {{12, "5000.0"}}) + "\n", kFast, kFast},
             Page{true, "5.00 GB/s", 20, ".00 GB/s", "5.00 GB/s", true, 18, "185.0 GB/s", "5000.0", "",
                  "185000.3"}, 0, 4},
        Case{"TextsWithoutANumberGiveZero", {pcieOutput("n/a", "-"), deviceToDeviceOutput("unknown"),
                                             deviceToDeviceOutput("unknown")},
             Page{true, ".00 GB/s", 20, ".00 GB/s", ".00 GB/s", true, 0, ".0 GB/s", "/s: n/a", "MB/s: -",
                  "\tunknown"}, 0, 4},
        Case{"EqualRatesGiveTheHostToDeviceRate", {pcieOutput("3000.0", "3000.0"), kFast, kFast},
             Page{true, "3.00 GB/s", 20, "3.00 GB/s", "3.00 GB/s", true, 11, "185.0 GB/s", " 3000.0", " 3000.0",
                  "185000.3"}, 0, 4},
        Case{"SevenNinesMakeABarOf37029Points", {pcieOutput("9999999", "1"), kFast, kFast},
             Page{true, "10000.00 GB/s", 20, ".00 GB/s", "10000.00 GB/s", true, 37029, "185.0 GB/s", "9999999",
                  "MB/s: 1", "185000.3"}, 0, 4},
        Case{"AShortLineIsReadWhole", {bandwidthOutput(16, {{12, "812"}, {16, "1"}}), kFast, kFast},
             Page{true, ".81 GB/s", 20, ".00 GB/s", ".81 GB/s", true, 3, "185.0 GB/s", "812", "1",
                  "185000.3"}, 0, 4},
        // Past any number the tool could mean: the bar stops at the toolkit's limit.
        Case{"AnEndlessRateHoldsTheBarAtItsLimit", {pcieOutput("1e99999", "1"), kFast, kFast},
             Page{true, "inf GB/s", 20, ".00 GB/s", "inf GB/s", true, 1 << 24, "185.0 GB/s", "1e99999",
                  "MB/s: 1", "185000.3"}, 0, 4},
        Case{"NegativeRatesGiveNoBar", {pcieOutput("-5000.0", "-6000.0"), kFast, kFast},
             Page{true, "-5.00 GB/s", 20, "-6.00 GB/s", "-5.00 GB/s", true, 0, "185.0 GB/s", "-5000.0",
                  "-6000.0", "185000.3"}, 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// All three runs use runner 0, synchronously, with the mode set only once. Each run first changes
// into the quoted resources folder, and both device-to-device runs pass the same options.
TEST_F(BandwidthTest, ThreeRunsOnOneSynchronousRunnerWithTheirCommandLines) {
  measure({kPcie, kFast, kSlow});
  const std::string cd = "cd " + bundle.quotedResources();
  const auto& runs = machine.runners.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].commandLine, cd + ";./oclZeveradorTest");
  EXPECT_EQ(runs[1].commandLine, cd + ";./oclZeveradorTest --dtod --mode=shmoo");
  EXPECT_EQ(runs[2].commandLine, cd + ";./oclZeveradorTest --dtod --mode=shmoo");
  for (const auto& run : runs) {
    EXPECT_EQ(run.runner, 0u);
    EXPECT_EQ(run.mode, platform::CommandRunner::Mode::Synchronous);
  }
  EXPECT_EQ(count("setMode sync"), 1u);
}

// The redraw hook records Label6 and the rate labels each time a redraw is asked for, which shows
// what was set before each one.
TEST_F(BandwidthTest, EachRedrawComesAfterItsPartOfThePage) {
  // Label6, Label8 and Label9 as each redraw finds them.
  std::vector<std::string> pages;
  // Label6 is hidden in the first three snapshots and shown only at the last redraw, after every
  // rate is in.
  window.onRedraw = [&] {
    pages.push_back(std::string(window.Label6().visible() ? "shown " : "hidden ") + window.Label6().text() +
                    "|" + window.Label8().text() + "|" + window.Label9().text());
  };
  measure({kPcie, kFast, kSlow});
  EXPECT_EQ(pages, (std::vector<std::string>{
                       "hidden zeverador test...  ||",               // the PCIe run has ended
                       "hidden 12.80 GB/s|13.10 GB/s|",              // its rates are shown
                       "hidden 12.80 GB/s|13.10 GB/s|",              // the first device-to-device run
                       "shown 12.80 GB/s|13.10 GB/s|185.0 GB/s"}));  // the end
}

// The label's text on one line, in the label's own font, against the inside of its frame.
void expectWhole(toolkit::Label& label) {
  // Treats the label's widget as a QLabel and compares the text width with the area inside its
  // frame and margins, and the font height with that area's height.
  const auto* widget = static_cast<const QLabel*>(label.widget());
  const QFontMetrics metrics(widget->font());
  const QRect inside = widget->contentsRect();
  EXPECT_LE(metrics.horizontalAdvance(widget->text()), inside.width())
      << widget->objectName().toStdString() << " \"" << label.text() << "\" in " << inside.width();
  EXPECT_LE(metrics.height(), inside.height()) << widget->objectName().toStdString();
}

// The same window is measured nine times, one digit each time. With digit 1, "11110.0" MB/s gives
// "11.11 GB/s" and "111111.0" gives "111.1 GB/s", the widest texts that still keep two digits
// before the point.
TEST_F(BandwidthTest, TheStartTextAndTheWidestRatesFitTheirLabels) {
  expectWhole(window.Label6());  // bold 18, its two blanks included
  // Two digits before the point at most (up to 99.99 GB/s); every digit, should a face
  // give them different widths.
  for (char digit = '1'; digit <= '9'; ++digit) {
    const std::string pcie = std::string(4, digit) + "0.0";      // dd.dd GB/s
    const std::string inside = std::string(6, digit) + ".0";     // ddd.d GB/s
    measure({pcieOutput(pcie, pcie), deviceToDeviceOutput(inside), deviceToDeviceOutput(inside)});
    // The assertion makes sure the widths below are measured on the digits just written, not on a
    // leftover text.
    ASSERT_EQ(window.maxPCILabel().text(), std::string(2, digit) + "." + std::string(2, digit) + " GB/s");
    for (toolkit::Label* label : {&window.Label6(), &window.Label8(), &window.maxPCILabel(), &window.Label9(),
                                  &window.Label10(), &window.Label11(), &window.Label12()}) {
      expectWhole(*label);
    }
  }
  EXPECT_TRUE(uncaught.empty());
}

}  // namespace
}  // namespace app_test
