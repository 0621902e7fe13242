/*
 * Checks the application object that the fixture's start-up creates. The tests cover its version
 * data, that it is the toolkit's single instance, and the menu bar it shares with the window. They
 * also cover the system check run by its Open event, parameterised on what the popover query
 * answers, and how a throwing query and missing services surface. Every service comes from the
 * fixture's machine doubles; a bare object built from empty services shows what each accessor does
 * without them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures.h"

namespace app_test {
namespace {

using ApplicationTest = AppFixture;

// The expected long text puts minor and bug together after the point: 2, 5 and 0 give "2.50", and
// the package text is the same.
TEST_F(ApplicationTest, AppIsTheObjectThatStartUpCreatedWithItsVersion) {
  const toolkit::VersionData& v = App().versionData();
  EXPECT_EQ(v.major, 2);
  EXPECT_EQ(v.minor, 5);
  EXPECT_EQ(v.bug, 0);
  EXPECT_EQ(v.nonRelease, 0);
  EXPECT_EQ(v.stage, 0);
  EXPECT_EQ(v.shortVersion, "");
  EXPECT_EQ(v.longVersion, "2.50");
  EXPECT_EQ(v.packageInfo, "2.50");
  EXPECT_EQ(toolkit::Application::instance(), &App());
}

TEST_F(ApplicationTest, AppFailsAsAnAbsentObjectWithoutApplicationObject) {
  // After Finalise, App() reports an absent object instead of handing back a stale one.
  startup::Finalise();
  EXPECT_THROW(App(), toolkit::NilObjectException);
}

// Both pointers are compared with the one MenuBar1 object, so application and window use a single
// bar.
TEST_F(ApplicationTest, ApplicationAndWindowShareTheOneMenuBar) {
  EXPECT_EQ(App().menuBar(), MenuBar1().get());
  // The fixture's Window1() function hides the class name, so the elaborated "class" selects the
  // type.
  class Window1& window = Window1();
  EXPECT_EQ(window.menuBar(), MenuBar1().get());
}

// Pairs the answer the popover double gives with the exact message texts expected after Open.
struct SystemCheckCase {
  bool popover;
  std::vector<std::string> messages;
};

class SystemCheckTest : public AppFixture, public ::testing::WithParamInterface<SystemCheckCase> {};

// The popover is the first thing queried, a message appears only when it is missing, and the check
// leaves the application instance in place.
TEST_P(SystemCheckTest, WarnsOnceWithoutPopoverAndRunsOn) {
  machine.popover.setAnswer(GetParam().popover);
  App().raiseOpen();
  EXPECT_EQ(machine.messages.texts(), GetParam().messages);
  EXPECT_EQ(machine.log.front(), "popover");
  // Nothing is disabled or stored: the application object is still the one in use.
  EXPECT_EQ(toolkit::Application::instance(), &App());
}

// The third argument names the cases "Offered" and "Missing" instead of numbering them.
INSTANTIATE_TEST_SUITE_P(
    Popover, SystemCheckTest,
    ::testing::Values(SystemCheckCase{true, {}},
                      SystemCheckCase{false, {"Please update to Mac OS X 10.7 (Lion)"}}),
    [](const auto& info) { return info.param.popover ? "Offered" : "Missing"; });

// A query that throws, to see whether the exception passes out of the Open event.
class ThrowingPopover : public platform::PopoverQuery {
 public:
  bool available() override { throw std::runtime_error("popover query failed"); }
};

TEST_F(ApplicationTest, SystemCheckPassesAFailingQueryOnWithoutMessage) {
  ThrowingPopover popover;
  platform::Services services = machine.services();
  services.popover = &popover;
  // A separate application object built from the machine's services with only the popover
  // replaced.
  Quillon_RIduzAruvu_Zeverador app(services);
  EXPECT_THROW(app.Event_Open(), std::runtime_error);
  // The exception escapes before any message is shown.
  EXPECT_TRUE(machine.messages.texts().empty());
}

TEST_F(ApplicationTest, EventTableBindsOnlyOpen) {
  // Only "Open" is bound. The look-up is case-sensitive, since "open" is refused, and an empty
  // name is refused too.
  EXPECT_EQ(App().eventTable(), std::vector<std::string>{"Open"});
  EXPECT_TRUE(App().IsEventImplemented("Open"));
  for (const char* other : {"Close", "UnhandledException", "NewDocument", "OpenDocument",
                            "EnableMenuItems", "open", ""}) {
    EXPECT_FALSE(App().IsEventImplemented(other)) << other;
  }
}

TEST_F(ApplicationTest, MissingServiceIsAnAbsentObject) {
  // Default Services leave every service null, so each accessor and Event_Open report an absent
  // object; the fixture's App() by contrast returns the machine's sleep double itself.
  Quillon_RIduzAruvu_Zeverador bare(platform::Services{});
  EXPECT_THROW(bare.runners(), toolkit::NilObjectException);
  EXPECT_THROW(bare.files(), toolkit::NilObjectException);
  EXPECT_THROW(bare.messages(), toolkit::NilObjectException);
  EXPECT_THROW(bare.sleep(), toolkit::NilObjectException);
  EXPECT_THROW(bare.osVersion(), toolkit::NilObjectException);
  EXPECT_THROW(bare.Event_Open(), toolkit::NilObjectException);
  EXPECT_EQ(&App().sleep(), &machine.sleep);
}

}  // namespace
}  // namespace app_test
