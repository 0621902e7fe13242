// What the application tests share: a picture loader double, the application object over
// platform doubles, and a Window1 that records its events.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

#include "app/main_window.h"
#include "app/platform/doubles/doubles.h"
#include "toolkit/application.h"
#include "toolkit/dispatch.h"
#include "toolkit/picture.h"
#include "toolkit/window.h"

namespace app_test {

// Answers each resource name from a queue of outcomes, then from its default; records
// every name it was asked for.
class PictureLoaderDouble : public toolkit::PictureLoader {
 public:
  enum class Outcome { Picture, None, Failure };

  toolkit::PictureRef load(const std::string& name) override {
    asked.push_back(name);
    if (onLoad) onLoad(name);
    Outcome outcome = fallback;
    if (auto& queue = scripted[name]; !queue.empty()) {
      outcome = queue.front();
      queue.pop_front();
    } else if (auto it = defaults.find(name); it != defaults.end()) {
      outcome = it->second;
    }
    switch (outcome) {
      case Outcome::Picture: {
        QPixmap pixmap(8, 6);
        pixmap.fill(Qt::red);
        return std::make_shared<toolkit::Picture>(pixmap);
      }
      case Outcome::None: return nullptr;
      case Outcome::Failure: throw std::runtime_error("loader failed for " + name);
    }
    return nullptr;
  }

  int count(const std::string& name) const {
    int n = 0;
    for (const auto& a : asked) n += (a == name);
    return n;
  }

  Outcome fallback = Outcome::Picture;
  std::map<std::string, Outcome> defaults;
  std::map<std::string, std::deque<Outcome>> scripted;
  std::vector<std::string> asked;
  std::function<void(const std::string&)> onLoad;
};

// A fresh picture cache over the loader double, and the application object over doubles.
// Failures that reach the toolkit are recorded in `uncaught`, not shown.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::setUncaughtReporter([this](const std::string& text) { uncaught.push_back(text); });
    closeMainWindowOfEarlierTest();
    ResetPictureCacheForTesting();
    toolkit::setPictureLoader(&pictures);
    startup::UseServices(machine.services());
    startup::NewAppInstance();
  }
  void TearDown() override {
    startup::Finalise();
    startup::UseServices({});
    toolkit::setPictureLoader(nullptr);
    ResetPictureCacheForTesting();
    toolkit::setUncaughtReporter(nullptr);
  }

  platform::doubles::DoubleServices machine;
  PictureLoaderDouble pictures;
  std::vector<std::string> uncaught;

 private:
  // When the tests share one process, a main window made by the accessor in an earlier
  // test stays open; close it, and let the event loop take the quit it asks for.
  static void closeMainWindowOfEarlierTest() {
    toolkit::Window* open = toolkit::Window::findOpen(Window1::kClassName);
    if (open == nullptr) return;
    open->close();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    guard.start(0);
    toolkit::Runtime::current().runEventLoop();
  }
};

// Counts its events; the handlers still do what Window1's do (the open event unless
// told not to). While one of its handlers runs, its shows and redraws are recorded in
// `calls` as "show" and "redraw".
class ProbeWindow : public Window1 {
 public:
  void Event_Open() override {
    ++opens;
    controlsAtOpen = controlCount();
    accessorAtOpen = &::Window1();
    if (runsOpenEvent) asHandler([this] { Window1::Event_Open(); });
  }
  void Event_Close() override {
    ++closes;
    Window1::Event_Close();
  }
  bool Label1_MouseDown(toolkit::Label& label, int x, int y) override {
    mouseDowns.push_back({&label, x, y});
    answers.push_back(Window1::Label1_MouseDown(label, x, y));
    return answers.back();
  }
  void runagain_Action(toolkit::PushButton& button) override {
    presses.push_back(&button);
    asHandler([this, &button] { Window1::runagain_Action(button); });
  }
  void show() override {
    record("show");
    // A redraw that the toolkit's show makes itself is not one of the handler's.
    const Within showing(showing_);
    if (paints) Window1::show();
  }
  void redrawNow() override {
    if (showing_ == 0) {
      record("redraw");
      if (onRedraw && handlersRunning_ > 0) onRedraw();
    }
    if (paints) Window1::redrawNow();
  }

  // Runs `step` as a handler would: its failure passes on when it has left the step.
  template <class Step>
  void asHandler(Step step) {
    const Within running(handlersRunning_);
    step();
  }

  struct MouseDown {
    toolkit::Label* label;
    int x, y;
  };
  int opens = 0;
  int closes = 0;
  std::size_t controlsAtOpen = 0;
  class Window1* accessorAtOpen = nullptr;
  std::vector<MouseDown> mouseDowns;
  std::vector<bool> answers;
  std::vector<toolkit::PushButton*> presses;
  bool runsOpenEvent = true;
  bool paints = true;  // false: show and redraw are only recorded
  platform::doubles::CallLog* calls = nullptr;
  std::function<void()> onRedraw;  // called at each redraw inside a handler

 private:
  // Counts one more for as long as it lives.
  struct Within {
    explicit Within(int& counter) : depth(counter) { ++depth; }
    ~Within() { --depth; }
    int& depth;
  };
  void record(const char* what) {
    if (calls != nullptr && handlersRunning_ > 0) calls->push_back(what);
  }
  int handlersRunning_ = 0;
  int showing_ = 0;
};

}  // namespace app_test
