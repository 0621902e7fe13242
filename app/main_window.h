// The application shell: start-up, the application object, the menu bar, the main
// window Window1 with its state and controls, and the pictures.
//
// Each single-instance accessor carries its class's name (MenuBar1(), Window1()): in
// this namespace the plain name calls the accessor, and `class Window1` names the type.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/services.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/failure.h"
#include "toolkit/layout_schema.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/window.h"

// ---------------------------------------------------------------- application object

class Quillon_RIduzAruvu_Zeverador : public toolkit::Application {
 public:
  static constexpr std::string_view kClassName = "Quillon_RIduzAruvu_Zeverador";

  explicit Quillon_RIduzAruvu_Zeverador(platform::Services services);

  // The system check: warns when the popover facility is missing, then runs on.
  virtual void Event_Open();
  virtual void Constructor();
  bool IsEventImplemented(std::string_view eventName) const;

  std::vector<std::string> eventTable() const override;
  void raiseOpen() override { Event_Open(); }

  // The machine, for the handlers; each throws toolkit::NilObjectException when the
  // service was not given.
  const platform::Services& services() const { return services_; }
  platform::CommandRunnerFactory& runners() const;
  platform::FileLocations& files() const;
  platform::MessageBox& messages() const;
  platform::ThreadSleep& sleep() const;
  platform::OsVersionQuery& osVersion() const;
  platform::PopoverQuery& popover() const;

 private:
  platform::Services services_;
};

// The application object; toolkit::NilObjectException before start-up created it.
Quillon_RIduzAruvu_Zeverador& App();

// Version 2.5.0, texts "", "2.50", "2.50".
toolkit::VersionData QuillonVersion();

// ---------------------------------------------------------------------------- menu bar

class MenuBar1 : public toolkit::MenuBar {
 public:
  virtual void Constructor();
  // Builds FileMenu "&Ablage" holding the quit item FileQuit "Beenden".
  virtual void Untitled0();
};

// The single menu bar, created on the first call.
std::shared_ptr<class MenuBar1> MenuBar1();

// ------------------------------------------------------------------------- main window

// Four texts, indices 0 to 3; any other index is an absent object.
class TextArray4 {
 public:
  std::string& operator[](std::int64_t index);
  const std::string& operator[](std::int64_t index) const;
  static constexpr std::int64_t lastIndex() { return 3; }

 private:
  std::array<std::string, 4> items_;
};

class Window1 : public toolkit::Window {
 public:
  static constexpr std::string_view kClassName = "Window1.Window1";

  Window1();
  ~Window1() override;

  // Window properties, in declaration order.
  std::string wgs;
  std::string cpucores = "2";
  std::string scene;
  std::string x_res;
  TextArray4 str_OpenCL_name;
  TextArray4 str_OpenCL_Type;
  TextArray4 str_OpenCL_Mhz;
  std::int64_t found_device = 0;
  std::string Benchmark_mode;
  std::string flag_scene;
  std::string cl_type;
  std::string console_str;
  std::int64_t os_version_int = 0;
  std::string os_version_str;
  std::string OSX_string;
  std::string MACMODELL_string;
  std::string str_OpenCL_OceanFPS;
  std::string str_dev_host;
  std::string str_host_dev;
  std::string str_dev_dev;
  std::string multi_str;
  std::string str_fullscreen;
  std::string str_screensize;

  // Window events.
  void Layout() override;
  void CreateControls() override;
  void Event_Open() override;
  void Event_Close() override;

  // Creates, lays out and connects the 21 controls.
  virtual void CreateControls0();

  virtual toolkit::TabPanel& TabPanel1();
  virtual toolkit::Label& Text_Devices();
  virtual toolkit::Label& StaticText10();
  virtual toolkit::TextArea& TextArea1_console();
  virtual toolkit::Canvas& GPULogo();
  virtual toolkit::Label& Label9();
  virtual toolkit::Label& Label8();
  virtual toolkit::Label& Label10();
  virtual toolkit::Label& Label12();
  virtual toolkit::Label& Label6();
  virtual toolkit::Label& Label11();
  virtual toolkit::Canvas& PcieInfo();
  virtual toolkit::Canvas& Canvas1();
  virtual toolkit::Rectangle& BalkenGBS();
  virtual toolkit::Label& maxPCILabel();
  virtual toolkit::Label& Label14();
  virtual toolkit::Canvas& GIGAFLOPS();
  virtual toolkit::Label& Label15();

  // Shows the web view and loads the N-body author's page; never claims the click.
  virtual bool Label1_MouseDown(toolkit::Label& label, int x, int y);
  virtual void runagain_Action(toolkit::PushButton& button);

  virtual toolkit::MenuItem& FileMenu();
  virtual toolkit::QuitMenuItem& FileQuit();

  toolkit::Label& Label1();
  toolkit::WebView& HTMLViewer1();
  toolkit::PushButton& runagain();

  bool IsEventImplemented(std::string_view eventName) const;

 protected:
  // The window's operation that creates a control of a kind.
  virtual std::unique_ptr<toolkit::Control> NewControl(toolkit::layout::RecordKind kind);

 private:
  toolkit::Control& lookUp(std::string_view name, toolkit::layout::RecordKind kind);
  void connect(std::string_view name);
};

// The main window: the open one, else a new one, created here. During the window's
// open event it answers the window that is opening.
class Window1& Window1();

// ---------------------------------------------------------------------------- pictures

// Each is loaded by its resource name on the first call that finds it and then kept;
// while the loader finds nothing, every call asks it again.
toolkit::PictureRef RadeonLogo();
toolkit::PictureRef logo_geforce();
toolkit::PictureRef M1Logo();
toolkit::PictureRef PCIeZeverador();
toolkit::PictureRef pciegen3vsgen4();
toolkit::PictureRef Bildschirmfoto128();

// Back to untried with nothing cached. Finalise calls it so that no pixmap outlives
// the Qt application; tests call it between cases.
void ReleasePictures();
void ResetPictureCacheForTesting();  // the same, under the name the tests use

// ---------------------------------------------------------------------------- start-up

namespace startup {

// The machine the application object hands to its handlers; set before Main.
void UseServices(platform::Services services);

// The main routine: early start-up, the late start-up through the toolkit, the event
// loop. A failure goes to the toolkit's handling of uncaught failures.
void Main();
void EarlyStartup();
void LateStartup();
void MakeDefaultView();
void NewAppInstance();
void InitFileTypes();
void ApplicationAddMenuHandlers();

// Registers the event tables of the program's classes; runs once.
void RegisterClasses();

// Drops the application object and the cached pictures; the run-time then drops the
// windows it keeps and the Qt application.
void Finalise();

}  // namespace startup
