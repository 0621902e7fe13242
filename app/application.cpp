// Start-up and the application object.
#include <memory>
#include <utility>

#include "app/main_window.h"
#include "toolkit/dispatch.h"

namespace {

// Built on first use, so UseServices can fill it before any other static is touched.
// NewAppInstance copies it into the application object, and later calls to UseServices do not
// reach an object already made.
platform::Services& givenServices() {
  static platform::Services services;
  return services;
}

// Owns the application object from the end of NewAppInstance until Finalise resets it. App()
// reaches the object through Application::instance, not through this slot.
std::unique_ptr<Quillon_RIduzAruvu_Zeverador>& appSlot() {
  static std::unique_ptr<Quillon_RIduzAruvu_Zeverador> app;
  return app;
}

// The application class binds only the open event.
std::vector<std::string> applicationEvents() { return {"Open"}; }

// Turns a null service pointer into NilObjectException with a text such as "no message box";
// otherwise it hands back the object the pointer names.
template <class T>
T& present(T* service, const char* what) {
  if (service == nullptr) throw toolkit::NilObjectException(std::string("no ") + what);
  return *service;
}

}  // namespace

// ---------------------------------------------------------------- application object

Quillon_RIduzAruvu_Zeverador::Quillon_RIduzAruvu_Zeverador(platform::Services services)
    : services_(services) {
  // Registration runs only on the first call, so every further construction leaves the event
  // tables as they are.
  startup::RegisterClasses();
}

void Quillon_RIduzAruvu_Zeverador::Constructor() {}

void Quillon_RIduzAruvu_Zeverador::Event_Open() {
  // The message box is fetched only when the popover query answers false. With no popover query,
  // or with no message box when one is needed, NilObjectException leaves this event.
  if (!popover().available()) messages().show("Please update to Mac OS X 10.7 (Lion)");
}

bool Quillon_RIduzAruvu_Zeverador::IsEventImplemented(std::string_view eventName) const {
  return toolkit::isEventImplemented(kClassName, eventName);
}

// The same list RegisterClasses registers under kClassName, so the table reported and the table
// registered agree.
std::vector<std::string> Quillon_RIduzAruvu_Zeverador::eventTable() const {
  return applicationEvents();
}

platform::CommandRunnerFactory& Quillon_RIduzAruvu_Zeverador::runners() const {
  return present(services_.runners, "command runners");
}
platform::FileLocations& Quillon_RIduzAruvu_Zeverador::files() const {
  return present(services_.files, "file locations");
}
platform::MessageBox& Quillon_RIduzAruvu_Zeverador::messages() const {
  return present(services_.messages, "message box");
}
platform::ThreadSleep& Quillon_RIduzAruvu_Zeverador::sleep() const {
  return present(services_.sleep, "thread sleep");
}
platform::OsVersionQuery& Quillon_RIduzAruvu_Zeverador::osVersion() const {
  return present(services_.osVersion, "OS version query");
}
platform::PopoverQuery& Quillon_RIduzAruvu_Zeverador::popover() const {
  return present(services_.popover, "popover query");
}

Quillon_RIduzAruvu_Zeverador& App() {
  // A null from the cast covers both cases: no application object yet, or one of another class.
  auto* app = dynamic_cast<Quillon_RIduzAruvu_Zeverador*>(toolkit::Application::instance());
  if (app == nullptr) throw toolkit::NilObjectException("no application object");
  return *app;
}

toolkit::VersionData QuillonVersion() {
  toolkit::VersionData v;
  v.major = 2;
  v.minor = 5;
  v.bug = 0;
  v.nonRelease = 0;
  v.stage = 0;
  v.shortVersion = "";
  v.longVersion = "2.50";
  v.packageInfo = "2.50";
  return v;
}

// ---------------------------------------------------------------------------- start-up

namespace startup {

void UseServices(platform::Services services) { givenServices() = services; }

void RegisterClasses() {
  // The lambda runs once, at the first call, under the language's guarantee for initialising a
  // function-local static; registered only anchors it.
  static const bool registered = [] {
    toolkit::registerEventTable(std::string(Quillon_RIduzAruvu_Zeverador::kClassName),
                                applicationEvents());
    toolkit::registerEventTable(std::string(Window1::kClassName),
                                {"Layout", "CreateControls", "Open", "Close"});
    return true;
  }();
  (void)registered;
}

void Main() {
  // Any exception from registration, start-up or the event loop ends here and goes to
  // reportUncaught, so Main returns and its caller still reaches Finalise.
  try {
    RegisterClasses();
    EarlyStartup();
    // LateStartup, and with it the main window, runs from the toolkit's initialisation, after
    // EarlyStartup has made the application object.
    toolkit::Runtime::current().initialise(&LateStartup);
    toolkit::Runtime::current().runEventLoop();
  } catch (...) {
    toolkit::reportUncaught(std::current_exception());
  }
}

void EarlyStartup() {
  auto& runtime = toolkit::Runtime::current();
  runtime.declareHighResolutionSupport(true);
  runtime.enableDarkModeSupport();
  runtime.setUpBuiltInClasses();
  runtime.bindPluginEntryPoints();
  InitFileTypes();
  NewAppInstance();
  ApplicationAddMenuHandlers();
}

void LateStartup() { MakeDefaultView(); }

void MakeDefaultView() { (void)::Window1(); }

void NewAppInstance() {
  auto app = std::make_unique<Quillon_RIduzAruvu_Zeverador>(givenServices());
  app->Constructor();
  app->setVersionData(QuillonVersion());
  app->platformSanityCheck();
  app->setMenuBar(::MenuBar1());
  app->registerAsApplication();
  // After the move `app` is empty, so the last step goes through the slot.
  appSlot() = std::move(app);
  appSlot()->closeColorPickers();
}

void Finalise() {
  appSlot().reset();
  // The caches are statics: left to the end of the process, their pixmaps would go
  // after the Qt application.
  ReleasePictures();
}

void InitFileTypes() {}

void ApplicationAddMenuHandlers() {}

}  // namespace startup
