#include "toolkit/application.h"

#include "toolkit/menu.h"

namespace toolkit {
namespace { Application* gApp = nullptr; Runtime* gRuntime = nullptr; }
Application::Application() = default;
Application::~Application() { if (gApp == this) gApp = nullptr; }
Application* Application::instance() { return gApp; }
void Application::registerAsApplication() { gApp = this; }
void Application::closeColorPickers() {}
void Application::quit(int code) { quitApplication(code); }
void quitApplication(int) {}
bool isEventImplemented(std::string_view, std::string_view) { return false; }
void registerEventTable(std::string, std::vector<std::string>) {}
Runtime::Runtime(int& argc, char** argv) : argc_(argc), argv_(argv) { gRuntime = this; }
Runtime::~Runtime() { gRuntime = nullptr; }
Runtime& Runtime::current() { return *gRuntime; }
void Runtime::declareHighResolutionSupport(bool on) { highResolution_ = on; }
void Runtime::enableDarkModeSupport() {}
void Runtime::setUpBuiltInClasses() {}
void Runtime::bindPluginEntryPoints() {}
void Runtime::initialise(const std::function<void()>& lateStartup) { lateStartup(); }
int Runtime::runEventLoop() { return exitCode_; }
int Runtime::exitStep() { return exitCode_; }
}  // namespace toolkit
