// The application object and the run-time's start-up facilities.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QApplication;

namespace toolkit {

class MenuBar;

struct VersionData {
  int major = 0, minor = 0, bug = 0;
  int nonRelease = 0, stage = 0;
  std::string shortVersion, longVersion, packageInfo;
};

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The registered application object, nullptr before registration.
  static Application* instance();
  void registerAsApplication();

  void setVersionData(const VersionData& data) { version_ = data; }
  const VersionData& versionData() const { return version_; }
  void platformSanityCheck() {}
  void setMenuBar(std::shared_ptr<MenuBar> bar) { menuBar_ = std::move(bar); }
  MenuBar* menuBar() const { return menuBar_.get(); }
  void closeColorPickers();

  // The event names that this object's class binds in its event table ("Open", ...).
  virtual std::vector<std::string> eventTable() const { return {}; }
  // The open event; raised once by initialise() when the table binds "Open".
  virtual void raiseOpen() {}

  // Quits the event loop with `code` as the process's exit status.
  void quit(int code);

 private:
  VersionData version_;
  std::shared_ptr<MenuBar> menuBar_;
};

// Whether the program's own code handles `eventName` in `className`: looks `className`
// up among the registered event tables (registerEventTable).
bool isEventImplemented(std::string_view className, std::string_view eventName);
// What Application::quit does; also usable when no application object is registered.
void quitApplication(int code);
void registerEventTable(std::string className, std::vector<std::string> events);

// The run-time: one per process, on the main thread.
class Runtime {
 public:
  Runtime(int& argc, char** argv);
  ~Runtime();
  static Runtime& current();

  // Before setUpBuiltInClasses.
  void declareHighResolutionSupport(bool on);
  void enableDarkModeSupport();
  // Creates the Qt application.
  void setUpBuiltInClasses();
  void bindPluginEntryPoints();

  // Runs `lateStartup`, then raises the application object's open event. A failure of
  // `lateStartup` passes to the caller; one of the open event is reported (dispatch).
  void initialise(const std::function<void()>& lateStartup);
  // Until Application::quit; answers its exit code.
  int runEventLoop();
  // The process's exit status: the event loop's exit code, or 1 when start-up failed
  // before the loop ran.
  int exitStep();

 private:
  int& argc_;
  char** argv_;
  Runtime* previous_ = nullptr;  // a run-time made while another exists (tests)
  std::unique_ptr<QApplication> qtApplication_;  // when this run-time made it
  bool loopRan_ = false;
  int exitCode_ = 0;
};

}  // namespace toolkit
