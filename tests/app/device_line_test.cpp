// The OS version text, the maker's logo, the AMD name tidy-up and the device line.
#include <gtest/gtest.h>

#include <string>

#include "app/measurement/steps.h"
#include "measurement_fixture.h"

namespace app_test {
namespace {

// Each test starts with found_device at 2, so the line holds device 1, the OS version and device
// 0. showDeviceLine runs the step through runAsHandler, so a failure ends up in `uncaught` for the
// test to check.
class DeviceLineTest : public StepFixture {
 protected:
  void SetUp() override {
    StepFixture::SetUp();
    window.found_device = 2;
  }
  void showDeviceLine() { runAsHandler([] { measurement::ShowDeviceLine(); }); }
};

enum class Logo { Radeon, GeForce, M1 };

// `given` is stored as device 1's name before the step, `logo` is the picture expected on
// GPULogo's backdrop, and `tidied` is device 1's name afterwards.
struct Name {
  const char* name;
  std::string given;
  Logo logo;
  std::string tidied;
};
void PrintTo(const Name& c, std::ostream* os) { *os << c.name; }

class LogoTest : public DeviceLineTest, public ::testing::WithParamInterface<Name> {};

// The cases show that both the logo choice and the tidy-up are case-sensitive. A Radeon name wins
// over NVIDIA, and " Compute Engine" is dropped from Radeon names but kept in NVIDIA ones. The
// prototype name is replaced before the first "ATI" becomes "AMD", and "ATI" is replaced even
// inside a word, which also earns the Radeon logo.
TEST_P(LogoTest, ChoosesTheLogoByDevice1sNameAndTidiesAmdNames) {
  const Name& n = GetParam();
  window.str_OpenCL_name[1] = n.given;
  showDeviceLine();
  // Any name that matches neither maker, including the empty one, expects the M1 picture.
  // "GeForce" without NVIDIA is not enough, while "Geforce" is.
  const toolkit::PictureRef expected =
      n.logo == Logo::Radeon ? RadeonLogo() : n.logo == Logo::GeForce ? logo_geforce() : M1Logo();
  EXPECT_EQ(window.GPULogo().backdrop(), expected);
  EXPECT_EQ(window.str_OpenCL_name[1], n.tidied);
  EXPECT_TRUE(uncaught.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, LogoTest,
    ::testing::Values(
        Name{"ComputeEngineGoes", "AMD Radeon Pro 560 Compute Engine", Logo::Radeon, "AMD Radeon Pro 560"},
        Name{"AtiBecomesAmd", "ATI Radeon X800 XT", Logo::Radeon, "AMD Radeon X800 XT"},
        Name{"PrototypeBeforeAti", "ATI Radeon HD Unknown Prototype", Logo::Radeon, "AMD Radeon HD5xxx/6xxx"},
        Name{"NothingToTidy", "AMD Radeon R9 M370X", Logo::Radeon, "AMD Radeon R9 M370X"},
        Name{"MixedCaseAtiStays", "Ati Radeon X1600 Compute Engine", Logo::Radeon, "Ati Radeon X1600"},
        Name{"OnlyTheFirstAti", "ATI Radeon ATI", Logo::Radeon, "AMD Radeon ATI"},
        Name{"AtiInsideAWord", "QUADRO WORKSTATION", Logo::Radeon, "QUADRO WORKSTAMDON"},
        Name{"Nvidia", "NVIDIA GeForce GT 750M", Logo::GeForce, "NVIDIA GeForce GT 750M"},
        Name{"NvidiaKeepsComputeEngine", "NVIDIA GT 120 Compute Engine", Logo::GeForce,
             "NVIDIA GT 120 Compute Engine"},
        Name{"GeforceLowerCaseF", "Geforce 9400M", Logo::GeForce, "Geforce 9400M"},
        Name{"GeForceWithoutNvidia", "GeForce GTX 680", Logo::M1, "GeForce GTX 680"},
        Name{"RadeonBeforeNvidia", "NVIDIA Radeon", Logo::Radeon, "NVIDIA Radeon"},
        Name{"LowerCase", "ati radeon hd", Logo::M1, "ati radeon hd"},
        Name{"AppleM1", "Apple M1", Logo::M1, "Apple M1"},
        Name{"Empty", "", Logo::M1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Line {
  const char* name;
  std::int64_t devices;
  std::string expected;
};
void PrintTo(const Line& c, std::ostream* os) { *os << c.name; }

class DeviceLineTextTest : public DeviceLineTest, public ::testing::WithParamInterface<Line> {};

// Device 1's name and clock are joined by a space, then " --- ", the OS text, " --- " and device
// 0's name. A third device adds a space and its name. Leading tabs stay as stored, and " Compute
// Engine" is cut from device 1 first.
TEST_P(DeviceLineTextTest, JoinsDevice1sNameAndClockTheOsVersionAndDevice0sName) {
  window.found_device = GetParam().devices;
  window.str_OpenCL_name[0] = "Intel CPU";
  window.str_OpenCL_name[1] = " \t\t\tAMD Radeon Pro 560 Compute Engine";
  window.str_OpenCL_Mhz[1] = "\t1200 MHz";
  window.str_OpenCL_name[2] = "\t\t\tSecond GPU";
  showDeviceLine();
  EXPECT_EQ(window.Text_Devices().text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, DeviceLineTextTest,
    ::testing::Values(
        Line{"TwoDevices", 2, " \t\t\tAMD Radeon Pro 560 \t1200 MHz --- OS X 10.15.7 --- Intel CPU"},
        // The two-device line, then the third device's name.
        Line{"ThreeDevices", 3,
             " \t\t\tAMD Radeon Pro 560 \t1200 MHz --- OS X 10.15.7 --- Intel CPU \t\t\tSecond GPU"}),
    [](const auto& info) { return std::string(info.param.name); });

// With every text empty only the separators remain. The empty name, a space and the empty clock
// leave two spaces before the first " --- ".
TEST_F(DeviceLineTest, EmptyEntriesJoinAsEmptyTexts) {
  showDeviceLine();
  EXPECT_EQ(window.Text_Devices().text(), "  --- OS X 10.15.7 --- ");
}

// The version reads sys1.sys2.sys3 from the double's answers, and a key without an answer counts
// as 0. So 6 and 12 give 6.0.12, and no answers at all give 0.0.0.
TEST_F(DeviceLineTest, AFailedVersionQueryGivesZero) {
  machine.osVersion.clear();
  machine.osVersion.set("sys1", 6);
  machine.osVersion.set("sys3", 12);
  showDeviceLine();
  EXPECT_EQ(window.OSX_string, "OS X 6.0.12");
  machine.osVersion.clear();
  showDeviceLine();
  EXPECT_EQ(window.OSX_string, "OS X 0.0.0");
}

TEST_F(DeviceLineTest, TheLineIsWrittenAndThenTheWindowShown) {
  // Calls made while setting up fall before the mark, so only the step's own calls are compared:
  // three version queries in order, then one show.
  const std::size_t mark = machine.log.size();
  showDeviceLine();
  EXPECT_EQ(callsSince(mark), (platform::doubles::CallLog{"osVersion sys1", "osVersion sys2",
                                                          "osVersion sys3", "show"}));
  EXPECT_NE(window.Text_Devices().text(), "");
}

}  // namespace
}  // namespace app_test
