// The device report parser: which blocks it takes, and what it cuts from them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/measurement/steps.h"
#include "measurement_fixture.h"
#include "tool_outputs.h"

namespace app_test {
namespace {

// This message is expected exactly when fewer than two devices are found, and it is compared byte
// for byte.
constexpr const char* kOnlyCpu =
    "ERROR: Only CPU as OpenCL device found = your gpu (hardware) can\xC2\xB4t do OpenCL at all "
    "OR OpenCL drivers didnt know gpu";

// These are the three texts the step stores for one device index; the defaulted == compares all
// three at once.
struct Entry {
  std::string name, type, clock;
  bool operator==(const Entry&) const = default;
};
// Each field is quoted, so the leading tabs and trailing spaces the cuts leave show up in failure
// messages.
void PrintTo(const Entry& e, std::ostream* os) {
  *os << ::testing::PrintToString(e.name) << "/" << ::testing::PrintToString(e.type) << "/"
      << ::testing::PrintToString(e.clock);
}

class ParserTest : public StepFixture {
 protected:
  // The step as the run calls it; false when the run goes on with the N-body step.
  bool parse(const std::string& report) {
    // The result starts false, so a step that fails inside the handler makes parse return false.
    bool enough = false;
    runAsHandler([&] { enough = measurement::ParseDeviceReport(measurement::OutputLines(report)); });
    return enough;
  }
  Entry entry(std::int64_t i) {
    return {window.str_OpenCL_name[i], window.str_OpenCL_Type[i], window.str_OpenCL_Mhz[i]};
  }
};

// Types end in a space, as the reports carry them. The cases below show which devices keep that
// space and which trim it.
Device gpu(const std::string& name, const std::string& clock = "1200") {
  return {.name = name, .type = "GPU ", .clockMHz = clock, .cpu = false};
}
Device cpu(const std::string& name) { return {.name = name, .type = "CPU ", .clockMHz = "2600", .cpu = true}; }

// A header line made by hand, followed by a block's own lines.
std::string blockUnder(const std::string& header, const Device& d) {
  // This replaces the generated "[Device 0]" line with `header` and keeps the '\n' that starts the
  // rest of the block, so the block's body stays identical.
  std::string block = deviceBlock(0, d);
  return header + block.substr(block.find('\n'));
}

// `found` is the expected found_device, and `entries` holds the expected texts for devices 0 to 2.
struct Report {
  const char* name;
  std::string text;
  std::int64_t found;
  std::array<Entry, 3> entries;
};
void PrintTo(const Report& c, std::ostream* os) { *os << c.name; }

// kNone is an entry the step never wrote.
const Entry kNone{"", "", ""};

class WhichBlocksTest : public ParserTest, public ::testing::WithParamInterface<Report> {};

TEST_P(WhichBlocksTest, TakesDevices0To2InTurnAndCutsTheirTexts) {
  const Report& r = GetParam();
  window.found_device = 3;  // set to 0 first
  const bool enough = parse(r.text);
  EXPECT_EQ(window.found_device, r.found);
  // Index 3 must stay empty, because only devices 0 to 2 are ever taken.
  for (std::int64_t i = 0; i < 3; ++i) EXPECT_EQ(entry(i), r.entries[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(entry(3), kNone);
  // The result and the message depend only on the count: two or more devices give true and no
  // message.
  EXPECT_EQ(enough, r.found >= 2);
  EXPECT_EQ(machine.messages.texts(),
            r.found >= 2 ? std::vector<std::string>{} : std::vector<std::string>{kOnlyCpu});
  EXPECT_TRUE(uncaught.empty());
}

// The cases show that the first "[Device 0]" is taken, then the next "[Device 1]" after it, then
// the next "[Device 2]", whichever section each sits in. Headers match case-sensitively anywhere
// in a line, and "[Device 10]" is no "[Device 1]". Device 0 keeps the last 8 characters of its
// clock line, and devices 1 and 2 keep the last 9, so "800" at device 2 brings two tabs. Types are
// the line's last four characters, which device 1 trims: "Accelerator " gives "tor".
INSTANTIATE_TEST_SUITE_P(
    Reports, WhichBlocksTest,
    ::testing::Values(
        Report{"CpuAndGpuFirstOneMoreInTheSharedSection",
               deviceReport({cpu("Intel(R) Core(TM) i7"), gpu("AMD Radeon")}, {gpu("AMD Radeon")}), 2,
               {Entry{"Intel(R) Core(TM) i7", "CPU ", "2600 MHz"}, Entry{" \t\t\tAMD Radeon", "GPU", "\t1200 MHz"},
                kNone}},
        Report{"FourInTheFirstSectionStopAtDevice2",
               deviceReport({cpu("c"), gpu("g1"), gpu("g2", "800"), gpu("g3")}, {gpu("s0")}), 3,
               {Entry{"c", "CPU ", "2600 MHz"}, Entry{" \t\t\tg1", "GPU", "\t1200 MHz"},
                Entry{"\t\t\tg2", "GPU ", "\t\t800 MHz"}}},
        Report{"TwoFirstThenDevice2OfTheSharedSection",
               deviceReport({cpu("c"), gpu("g")}, {cpu("s0"), gpu("s1"), gpu("s2")}), 3,
               {Entry{"c", "CPU ", "2600 MHz"}, Entry{" \t\t\tg", "GPU", "\t1200 MHz"},
                Entry{"\t\t\ts2", "GPU ", "\t1200 MHz"}}},
        Report{"OneFirstThenDevices1And2OfTheSharedSection",
               deviceReport({cpu("c")}, {cpu("s0"), gpu("s1"), gpu("s2")}), 3,
               {Entry{"c", "CPU ", "2600 MHz"}, Entry{" \t\t\ts1", "GPU", "\t1200 MHz"},
                Entry{"\t\t\ts2", "GPU ", "\t1200 MHz"}}},
        Report{"NoneFirstAllFromTheSharedSection", deviceReport({}, {cpu("s0"), gpu("s1")}), 2,
               {Entry{"s0", "CPU ", "2600 MHz"}, Entry{" \t\t\ts1", "GPU", "\t1200 MHz"}, kNone}},
        Report{"OnlyDevice0InBothSections", deviceReport({cpu("c")}, {cpu("s0")}), 1,
               {Entry{"c", "CPU ", "2600 MHz"}, kNone, kNone}},
        Report{"EmptyOutput", "", 0, {kNone, kNone, kNone}},
        Report{"OneStringWithoutLineFeed", "[Device 0]", 0, {kNone, kNone, kNone}},
        Report{"HeaderInTheLastString", "report\n[Device 0]", 0, {kNone, kNone, kNone}},
        Report{"Device1BeforeDevice0IsPassedOver",
               deviceBlock(1, gpu("early")) + deviceBlock(0, cpu("c")) + deviceBlock(1, gpu("g")), 2,
               {Entry{"c", "CPU ", "2600 MHz"}, Entry{" \t\t\tg", "GPU", "\t1200 MHz"}, kNone}},
        Report{"ASecondDevice0IsPassedOver",
               deviceBlock(0, cpu("c")) + deviceBlock(0, cpu("again")) + deviceBlock(1, gpu("g")), 2,
               {Entry{"c", "CPU ", "2600 MHz"}, Entry{" \t\t\tg", "GPU", "\t1200 MHz"}, kNone}},
        Report{"OtherLetterCaseIsNoHeader",
               blockUnder("[device 0]", cpu("c")) + blockUnder("[DEVICE 1]", gpu("g")), 0,
               {kNone, kNone, kNone}},
        Report{"TwoDigitNumbersAreNoHeadersOf1Or2",
               deviceBlock(0, cpu("c")) + deviceBlock(10, gpu("ten")) + deviceBlock(12, gpu("twelve")) +
                   deviceBlock(21, gpu("twentyone")) + deviceBlock(1, gpu("g")) + deviceBlock(2, gpu("h")),
               3,
               {Entry{"c", "CPU ", "2600 MHz"}, Entry{" \t\t\tg", "GPU", "\t1200 MHz"},
                Entry{"\t\t\th", "GPU ", "\t1200 MHz"}}},
        Report{"TextAroundTheHeaderCounts",
               blockUnder("-- [Device 0] --", cpu("c")) + blockUnder("x[Device 1]", gpu("g")), 2,
               {Entry{"c", "CPU ", "2600 MHz"}, Entry{" \t\t\tg", "GPU", "\t1200 MHz"}, kNone}},
        Report{"ClockWidthsAndTypeWords",
               deviceReport({{.name = "a", .type = "CPU GPU ", .clockMHz = "800", .cpu = true},
                             {.name = "b", .type = "Accelerator ", .clockMHz = "12345"},
                             {.name = "c", .type = "", .clockMHz = "12345"}}),
               3,
               {Entry{"a", "GPU ", "\t800 MHz"}, Entry{" \t\t\tb", "tor", "12345 MHz"},
                Entry{"\t\t\tc", " \t\t\t", "12345 MHz"}}},
        Report{"AnEmptyTypeOfDevice1TrimsToNothing",
               deviceReport({{.name = "a", .type = ""}, {.name = "b", .type = ""}}), 2,
               {Entry{"a", " \t\t\t", "1200 MHz"}, Entry{" \t\t\tb", "", "\t1200 MHz"}, kNone}}),
    [](const auto& info) { return std::string(info.param.name); });

// The step yields once for each line it passes before "[Device 2]" and stops after taking it, so
// the yield count equals that header's line index. lines.at throws if the header is missing.
TEST_F(ParserTest, YieldsOncePerPassAndNotAfterTakingDevice2) {
  const std::string report = deviceReport({cpu("c"), gpu("g1"), gpu("g2")});
  const auto lines = measurement::OutputLines(report);
  std::int64_t device2 = 0;
  while (lines.at(device2) != "[Device 2]") ++device2;
  parse(report);
  EXPECT_EQ(machine.sleep.yields(), static_cast<std::size_t>(device2));
}

// With only two blocks, index 2 keeps whatever was there before, and its name and clock are not
// cleared.
TEST_F(ParserTest, LeavesEntriesThatNoBlockFills) {
  window.str_OpenCL_name[2] = "kept";
  window.str_OpenCL_Mhz[2] = "kept";
  parse(deviceReport({cpu("c"), gpu("g")}));
  EXPECT_EQ(window.str_OpenCL_name[2], "kept");
  EXPECT_EQ(window.str_OpenCL_Mhz[2], "kept");
}

// Each case is a block that ends before one of its lines, with the header close to the end of the
// output.
struct CutShort {
  const char* name;
  std::string report;
  Entry stored;  // what the block stored before its missing line
};
void PrintTo(const CutShort& c, std::ostream* os) { *os << c.name; }

class CutShortTest : public ParserTest, public ::testing::WithParamInterface<CutShort> {};

// The failure escapes the step after it has stored the fields that came before the missing line.
// found_device stays at the 0 it was reset to, and no message is shown.
TEST_P(CutShortTest, AHeaderAmongTheLastLinesEndsTheStepWithAnIndexError) {
  parse(GetParam().report);
  ASSERT_EQ(uncaught.size(), 1u);
  EXPECT_EQ(uncaught[0].rfind("OutOfBoundsException: line ", 0), 0u) << uncaught[0];
  EXPECT_EQ(entry(0), GetParam().stored);
  EXPECT_EQ(window.found_device, 0);
  EXPECT_TRUE(machine.messages.texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, CutShortTest,
    ::testing::Values(CutShort{"TypeLineMissing", "[Device 0]\n\tName: \t\t\tcpu\n", {"cpu", "", ""}},
                      CutShort{"ClockLineMissing", "[Device 0]\n\tName: \t\t\tcpu\n\tVendor: \t\tv\n\tType: \t\t\tCPU \n",
                               {"cpu", "CPU ", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app_test
