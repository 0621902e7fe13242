#include "toolkit/application.h"

#include <unistd.h>

#include <algorithm>
#include <map>

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>

#include "toolkit/dispatch.h"
#include "toolkit/failure.h"
#include "toolkit/internal.h"
#include "toolkit/menu.h"

namespace toolkit {
namespace {

Application* gApplication = nullptr;
Runtime* gRuntime = nullptr;

struct QuitState {
  bool requested = false;
  int code = 0;
};
QuitState gQuit;
bool gInEventLoop = false;

std::map<std::string, std::vector<std::string>, std::less<>>& eventTables() {
  static std::map<std::string, std::vector<std::string>, std::less<>> tables;
  return tables;
}

}  // namespace

Application::Application() = default;

Application::~Application() {
  if (gApplication == this) gApplication = nullptr;
}

Application* Application::instance() { return gApplication; }

void Application::registerAsApplication() { gApplication = this; }

void Application::closeColorPickers() {
  if (qApp == nullptr) return;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* picker = qobject_cast<QColorDialog*>(widget); picker != nullptr && picker->isVisible()) {
      picker->close();
    }
  }
}

void Application::quit(int code) { quitApplication(code); }

void quitApplication(int code) {
  // A quit asked for before the event loop runs (the window closed from a modal message
  // box during start-up) ends the loop as soon as it starts. Qt's own exit() is kept for
  // a running loop: outside one it would make every later modal box return at once.
  gQuit = {true, code};
  if (gInEventLoop) QCoreApplication::exit(code);
}

bool isEventImplemented(std::string_view className, std::string_view eventName) {
  const auto& tables = eventTables();
  const auto found = tables.find(className);
  if (found == tables.end()) return false;
  return std::find(found->second.begin(), found->second.end(), eventName) != found->second.end();
}

void registerEventTable(std::string className, std::vector<std::string> events) {
  eventTables()[std::move(className)] = std::move(events);
}

Runtime::Runtime(int& argc, char** argv) : argc_(argc), argv_(argv), previous_(gRuntime) {
  gRuntime = this;
}

Runtime::~Runtime() {
  if (qtApplication_) {
    // Windows (and their web views) go before the Qt application.
    internal::releaseAdoptedWindows();
    qtApplication_.reset();
  }
  if (gRuntime == this) gRuntime = previous_;
}

Runtime& Runtime::current() {
  if (gRuntime == nullptr) throw NilObjectException("no run-time");
  return *gRuntime;
}

void Runtime::declareHighResolutionSupport(bool on) {
  // Qt 6 always scales for high-resolution screens; what is left to choose is how a
  // fractional scale factor is used. PassThrough keeps it exact (1.25 stays 1.25).
  if (qApp == nullptr) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        on ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
           : Qt::HighDpiScaleFactorRoundingPolicy::Round);
  }
}

void Runtime::enableDarkModeSupport() {
  // Qt 6.4 takes its palette from the platform theme, dark or light, and follows it when
  // it changes. Support means not forcing a palette or style of our own, so nothing to do.
}

void Runtime::setUpBuiltInClasses() {
  if (qApp != nullptr) return;
  // The web view shares OpenGL contexts with the widgets; Qt wants this before the
  // application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Chromium's renderer refuses to start as root with its sandbox, and the browser side
  // then ends the whole process. For root only, and only in this process's environment
  // (and what it starts), turn the renderer sandbox off. Normal users keep it.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  qtApplication_ = std::make_unique<QApplication>(argc_, argv_);
}

void Runtime::bindPluginEntryPoints() {
  // The command runner, the web view and the popover query are linked in on Qt.
}

void Runtime::initialise(const std::function<void()>& lateStartup) {
  // A failing late start-up passes to the caller: no event loop follows it.
  lateStartup();
  if (Application* app = Application::instance()) {
    const auto table = app->eventTable();
    if (std::find(table.begin(), table.end(), "Open") != table.end()) {
      dispatch([app] { app->raiseOpen(); });
    }
  }
}

int Runtime::runEventLoop() {
  loopRan_ = true;
  if (!gQuit.requested && qApp != nullptr) {
    gInEventLoop = true;
    exitCode_ = QApplication::exec();
    gInEventLoop = false;
  }
  if (gQuit.requested) exitCode_ = gQuit.code;
  gQuit = {};
  return exitCode_;
}

int Runtime::exitStep() {
  // Without an event loop the start-up failed: that is no success.
  return loopRan_ ? exitCode_ : 1;
}

}  // namespace toolkit
