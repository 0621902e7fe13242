/*
 * Tests scripted doubles of the platform services: a command-runner factory that answers runs from
 * a queued script, a sleep that records instead of waiting, and fakes for files, messages, OS
 * version and popover. DoubleServices owns each fake and hands them out together through
 * services(). Each call in OneLogInCallOrder, through any of them, lands in one shared log in call
 * order. Tests script answers before runners run, then check the answers, the recorded runs and
 * counters, and the log.
 */
#include "app/platform/doubles/doubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "toolkit/failure.h"

namespace {

using platform::CommandRunner;
using platform::doubles::CallLog;
using platform::doubles::DoubleServices;
using platform::doubles::ScriptedRun;
using Mode = CommandRunner::Mode;

TEST(ScriptedCommandRunner, SynchronousRunsAnswerTheScriptInOrder) {
  DoubleServices fake;
  fake.runners.script({.output = "first", .exitCode = 1});
  fake.runners.script({.output = "second"});
  auto runner = fake.services().runners->create();
  runner->setMode(Mode::Synchronous);
  runner->run("cd '/r';./tool");
  EXPECT_EQ(runner->output(), "first");
  EXPECT_EQ(runner->exitCode(), 1);
  EXPECT_FALSE(runner->stillRunning());
  runner->run("cd '/r';./tool --dtod");
  EXPECT_EQ(runner->output(), "second");
  EXPECT_EQ(runner->exitCode(), 0);
  runner->run("past the script");  // the fallback: empty output, exit code 0
  EXPECT_EQ(runner->output(), "");
  EXPECT_EQ(runner->exitCode(), 0);

  // Every run is recorded, including the one past the script, and unusedScript() is 0 because both
  // scripted answers were consumed.
  ASSERT_EQ(fake.runners.runs().size(), 3u);
  EXPECT_EQ(fake.runners.runs()[1].commandLine, "cd '/r';./tool --dtod");
  EXPECT_EQ(fake.runners.runs()[1].mode, Mode::Synchronous);
  EXPECT_EQ(fake.runners.unusedScript(), 0u);
}

TEST(ScriptedCommandRunner, AsynchronousRunStaysRunningForItsQuestions) {
  DoubleServices fake;
  // With runningQuestions = 2 the first two stillRunning() calls answer true; until the third,
  // output reads empty and exitCode -1.
  fake.runners.script({.output = "rate = 812.5", .exitCode = 0, .runningQuestions = 2});
  auto runner = fake.runners.create();
  runner->setMode(Mode::Asynchronous);
  runner->run("nbody");
  EXPECT_TRUE(runner->stillRunning());
  runner->poll();
  EXPECT_EQ(runner->output(), "");
  EXPECT_EQ(runner->exitCode(), -1);
  EXPECT_TRUE(runner->stillRunning());
  EXPECT_FALSE(runner->stillRunning());
  EXPECT_FALSE(runner->stillRunning());
  EXPECT_EQ(runner->output(), "rate = 812.5");
  EXPECT_EQ(runner->exitCode(), 0);
  // Four questions were asked, two answered true and two false; the poll() between them did not
  // use one up.
  EXPECT_EQ(fake.runners.stillRunningQuestions(), 4u);
  EXPECT_EQ(fake.runners.polls(), 1u);
}

TEST(ScriptedCommandRunner, RunnersAreCountedAndMayOutliveTheFactory) {
  std::unique_ptr<CommandRunner> survivor;
  {
    DoubleServices fake;
    auto a = fake.runners.create();
    survivor = fake.runners.create();
    EXPECT_EQ(fake.runners.runnersCreated(), 2u);
    EXPECT_EQ(fake.runners.runnersAlive(), 2u);
    a.reset();
    EXPECT_EQ(fake.runners.runnersAlive(), 1u);
    survivor->run("x");
    // The survivor was created second and is recorded as runner 1, so runner numbers start at 0 in
    // creation order.
    EXPECT_EQ(fake.runners.runs()[0].runner, 1u);
  }
  // The survivor must still run and be destroyed after its DoubleServices is gone.
  survivor->run("after");
  survivor.reset();
}

TEST(DoubleServices, OneLogInCallOrder) {
  DoubleServices fake;
  fake.files.setExecutable(platform::FolderItem("/b/Quillon.app/Contents/MacOS/Quillon"));
  fake.runners.script({.output = "a=1", .runningQuestions = 1});
  platform::Services s = fake.services();

  EXPECT_EQ(s.files->executableFile().nativePath(), "/b/Quillon.app/Contents/MacOS/Quillon");
  {
    auto runner = s.runners->create();
    runner->setMode(Mode::Asynchronous);
    runner->run("cmd");
    s.sleep->sleepMilliseconds(29000);
    while (runner->stillRunning()) {
      runner->poll();
      s.sleep->sleepMilliseconds(400);
      s.sleep->yieldLoop();
    }
    runner->output();
    runner->exitCode();
  }
  s.messages->show("hello");
  std::int64_t v = 0;
  s.osVersion->query("sys1", v);
  s.popover->available();

  // "drop runner" comes from the block's runner being destroyed, so it sits between exitCode and
  // the message.
  EXPECT_EQ(fake.log, (CallLog{"executableFile", "create runner", "setMode async", "run async cmd",
                               "sleep 29000", "stillRunning true", "poll", "sleep 400", "yield",
                               "stillRunning false", "output", "exitCode", "drop runner",
                               "message hello", "osVersion sys1", "popover"}));
  EXPECT_EQ(fake.sleep.sleeps(), (std::vector<std::int64_t>{29000, 400}));
  EXPECT_EQ(fake.sleep.totalMilliseconds(), 29400);
  EXPECT_EQ(fake.sleep.yields(), 1u);
  EXPECT_EQ(fake.messages.texts(), (std::vector<std::string>{"hello"}));
}

TEST(DoubleServices, OtherAnswers) {
  DoubleServices fake;
  EXPECT_THROW(fake.files.executableFile(), toolkit::NilObjectException);

  // other starts at 9 to show that a query that fails leaves its value untouched.
  std::int64_t major = 0, minor = 0, patch = 0, other = 9;
  EXPECT_TRUE(fake.osVersion.query("sys1", major));
  EXPECT_TRUE(fake.osVersion.query("sys2", minor));
  EXPECT_TRUE(fake.osVersion.query("sys3", patch));
  EXPECT_EQ(major * 10000 + minor * 100 + patch, 101507);
  EXPECT_FALSE(fake.osVersion.query("sys4", other));
  EXPECT_EQ(other, 9);
  // clear() removes the answers for the known keys as well.
  fake.osVersion.clear();
  EXPECT_FALSE(fake.osVersion.query("sys1", other));
  EXPECT_EQ(other, 9);

  // The popover answers true until setAnswer changes it.
  EXPECT_TRUE(fake.popover.available());
  fake.popover.setAnswer(false);
  EXPECT_FALSE(fake.popover.available());
}

}  // namespace
