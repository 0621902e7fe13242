// What the tests of the measurement run and the re-run share: a bundle folder on disk
// (the steps test real items for existence), a window over the platform doubles, and a
// snapshot of everything a handler may change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fixtures.h"
#include "tests/platform/temp_folder.h"

namespace app_test {

// <temp>/it's a $folder/Quillon.app with its Contents; the tools are empty files that
// are only ever tested for existence.
class TempBundle {
 public:
  TempBundle() : contents_(root_.path() / "it's a $folder" / "Quillon.app" / "Contents") {
    std::filesystem::create_directories(contents_ / "MacOS");
    std::filesystem::create_directories(resources());
  }

  std::filesystem::path executable() const { return contents_ / "MacOS" / "Quillon"; }
  std::filesystem::path resources() const { return contents_ / "Resources"; }
  // The Resources folder as the command lines name it.
  std::string quotedResources() const {
    return "'" + (root_.path() / "it'\\''s a $folder/Quillon.app/Contents/Resources").string() + "'";
  }

  // Creates (or removes) a file at `relative` below the Resources folder.
  void place(const std::filesystem::path& relative, bool present = true) const {
    const auto path = resources() / relative;
    if (!present) {
      std::filesystem::remove_all(path);
      return;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path).put('\n');
  }

  static constexpr const char* kDevprobe = "devprobe";
  static constexpr const char* kNBody = "RIduz-Aruvu.app/Contents/MacOS/RIduz-Aruvu";

 private:
  platform_test::TempFolder root_;
  std::filesystem::path contents_;
};

// Everything that a handler could change on the window: every control's state and
// every property, each as text under the name of its control or property.
using WindowState = std::map<std::string, std::string>;

inline WindowState snapshot(class Window1& w) {
  WindowState s;
  for (const std::string& name : w.controlNames()) {
    toolkit::Control* c = w.control(name);
    std::string state = c->visible() ? "visible" : "hidden";
    if (auto* label = dynamic_cast<toolkit::Label*>(c)) {
      state += " text=" + label->text() + " size=" + std::to_string(label->textSize()) +
               (label->bold() ? " bold" : "");
    } else if (auto* area = dynamic_cast<toolkit::TextArea*>(c)) {
      state += " text=" + area->text();
    } else if (auto* canvas = dynamic_cast<toolkit::Canvas*>(c)) {
      state += " backdrop=" + std::to_string(reinterpret_cast<std::uintptr_t>(canvas->backdrop().get()));
    } else if (auto* bar = dynamic_cast<toolkit::Rectangle*>(c)) {
      state += " width=" + std::to_string(bar->width());
    } else if (auto* tabs = dynamic_cast<toolkit::TabPanel*>(c)) {
      state += " page=" + std::to_string(tabs->selectedPage());
    } else if (auto* view = dynamic_cast<toolkit::WebView*>(c)) {
      state += " url=" + view->requestedURL();
    }
    s[name] = state;
  }
  for (const auto& [name, text] : std::map<std::string, const std::string*>{
           {"wgs", &w.wgs}, {"cpucores", &w.cpucores}, {"scene", &w.scene}, {"x_res", &w.x_res},
           {"Benchmark_mode", &w.Benchmark_mode}, {"flag_scene", &w.flag_scene},
           {"cl_type", &w.cl_type}, {"console_str", &w.console_str},
           {"os_version_str", &w.os_version_str}, {"OSX_string", &w.OSX_string},
           {"MACMODELL_string", &w.MACMODELL_string}, {"str_OpenCL_OceanFPS", &w.str_OpenCL_OceanFPS},
           {"str_dev_host", &w.str_dev_host}, {"str_host_dev", &w.str_host_dev},
           {"str_dev_dev", &w.str_dev_dev}, {"multi_str", &w.multi_str},
           {"str_fullscreen", &w.str_fullscreen}, {"str_screensize", &w.str_screensize}}) {
    s[name] = *text;
  }
  for (std::int64_t i = 0; i <= 3; ++i) {
    const std::string at = "[" + std::to_string(i) + "]";
    s["str_OpenCL_name" + at] = w.str_OpenCL_name[i];
    s["str_OpenCL_Type" + at] = w.str_OpenCL_Type[i];
    s["str_OpenCL_Mhz" + at] = w.str_OpenCL_Mhz[i];
  }
  s["found_device"] = std::to_string(w.found_device);
  s["os_version_int"] = std::to_string(w.os_version_int);
  return s;
}

// The names whose state differs between two snapshots.
inline std::vector<std::string> changed(const WindowState& before, const WindowState& after) {
  std::vector<std::string> names;
  for (const auto& [name, state] : after) {
    if (before.at(name) != state) names.push_back(name);
  }
  return names;
}

// The application over doubles, a bundle on disk with both tools, and the main window
// whose shows and redraws join the doubles' call log. The window is constructed by
// each test, once its outputs are scripted.
class MeasurementFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    machine.files.setExecutable(platform::FolderItem(bundle.executable()));
    bundle.place(TempBundle::kDevprobe);
    bundle.place(TempBundle::kNBody);
    window.calls = &machine.log;
  }

  // The calls logged since `from`.
  platform::doubles::CallLog callsSince(std::size_t from) const {
    return platform::doubles::CallLog(machine.log.begin() + static_cast<std::ptrdiff_t>(from),
                                      machine.log.end());
  }
  std::size_t count(const std::string& call) const {
    std::size_t n = 0;
    for (const auto& entry : machine.log) n += (entry == call);
    return n;
  }

  // Runs `step` as one of the window's handlers: a failure goes to the toolkit.
  template <class Step>
  void runAsHandler(Step step) {
    toolkit::dispatch([&] { window.asHandler(step); });
  }

  TempBundle bundle;
  ProbeWindow window;
};

// For the tests of one step: the window opens without its run.
class StepFixture : public MeasurementFixture {
 protected:
  void SetUp() override {
    MeasurementFixture::SetUp();
    window.runsOpenEvent = false;
    window.construct();
  }
};

}  // namespace app_test
