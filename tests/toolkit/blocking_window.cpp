// A window on the toolkit whose open event or button handler holds the main thread the
// way the measurement run does: a redraw, then a wait that asks for no event processing,
// then another redraw. The wait lasts until the test lets it go (a release file), so
// that the test decides when, loaded machine or not. The program says on standard output
// what ran, for blocking_window.sh.
// Usage: toolkit_blocking_window --release FILE [--open] [--press] [--box]
//   --open     the open event holds the main thread
//   --press    each press of the button does (else a press only redraws)
//   --box      a holding handler ends with a message box
//   a holding handler waits until FILE exists, then removes it and goes on
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <QApplication>

#include "records.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/message_box.h"
#include "toolkit/window.h"

namespace {

using namespace toolkit_test;

struct Options {
  std::string release;
  bool open = false;
  bool press = false;
  bool box = false;
};

// Polls, as the run's sleeps do: no event processing meanwhile. Gives up after five
// minutes, so that a test gone wrong cannot leave it behind for ever.
void awaitRelease(const std::string& file) {
  for (int i = 0; i < 5 * 60 * 50 && ::access(file.c_str(), F_OK) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::unlink(file.c_str());
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class BlockingWindow : public toolkit::Window {
 public:
  explicit BlockingWindow(Options options) : Window("Test.BlockingWindow"), options_(options) {}

  void Layout() override {
    applyRecord(makeRecord(RecordKind::Window, {{"Width", std::int64_t{400}},
                                                {"Height", std::int64_t{300}},
                                                {"Title", std::string("Blocking window")},
                                                {"CloseButton", true},
                                                {"Resizeable", false},
                                                {"Visible", true},
                                                {"HasBackColor", true},
                                                {"BackColor", Colour{0x002050A0}}}));
  }

  void CreateControls() override {
    addControl("Label1", std::make_unique<toolkit::Label>());
    auto& label = controlAs<toolkit::Label>("Label1");
    label.applyRecord(*this, makeRecord(RecordKind::Label,
                                        with(placed("Label1", 20, 20, 300, 40),
                                             {{"Text", std::string("content")},
                                              {"TextColor", Colour{0x00FFFFFF}},
                                              {"FontName", std::string("System")},
                                              {"FontSize", 24.0f},
                                              {"Bold", true}})));
    label.setMouseDownHandler([](int, int) {
      say("label click");
      return true;
    });
    addControl("Button1", std::make_unique<toolkit::PushButton>());
    auto& button = controlAs<toolkit::PushButton>("Button1");
    button.applyRecord(*this, makeRecord(RecordKind::PushButton,
                                         with(placed("Button1", 20, 200, 120, 30),
                                              {{"Caption", std::string("Press")}})));
    button.setActionHandler([this] {
      const std::string name = "press " + std::to_string(++presses_);
      hold(name, options_.press);
    });
  }

  void Event_Open() override {
    if (options_.open) hold("open", true);
  }

  void Event_Close() override {
    say("close");
    toolkit::quitApplication(0);
  }

 private:
  void hold(const std::string& name, bool holding) {
    say(name + " begins");
    redrawNow();
    say(name + " painted");
    if (holding) {
      awaitRelease(options_.release);
      // The run redraws between its steps: input that came meanwhile is set aside here.
      redrawNow();
    }
    if (options_.box) {
      toolkit::showMessageBox("Blocking done");
      say("box closed");
    }
    say(name + " ends");
  }

  Options options_;
  int presses_ = 0;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--release") == 0 && i + 1 < argc) {
      options.release = argv[++i];
    } else if (std::strcmp(argv[i], "--open") == 0) {
      options.open = true;
    } else if (std::strcmp(argv[i], "--press") == 0) {
      options.press = true;
    } else if (std::strcmp(argv[i], "--box") == 0) {
      options.box = true;
    } else {
      return false;
    }
  }
  return !options.release.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: toolkit_blocking_window --release FILE [--open] [--press] [--box]\n");
    return 2;
  }
  toolkit::Runtime runtime(argc, argv);
  runtime.setUpBuiltInClasses();
  QApplication::setApplicationDisplayName(QStringLiteral("Blocking test"));
  runtime.initialise([&options] {
    toolkit::Window::adopt(std::make_unique<BlockingWindow>(options)).construct();
  });
  const int code = runtime.runEventLoop();
  say("exit " + std::to_string(code));
  return runtime.exitStep();
}
