// Step 3: the OS version text, the maker's logo, the tidied AMD name and the device line.
#include <array>
#include <cstdint>
#include <string_view>

#include "app/main_window.h"
#include "app/measurement/steps.h"
#include "app/platform/text.h"

namespace measurement {
namespace {

// Searched in device 1's name in this order; the first found decides. Letter case
// counts ("Geforce" with a lower-case f).
struct LogoRule {
  std::string_view found;
  toolkit::PictureRef (*logo)();
  bool amdFamily;
};
constexpr std::array<LogoRule, 6> kLogoRules{{
    {"ATI", &RadeonLogo, true},
    {"AMD", &RadeonLogo, true},
    {"Ati", &RadeonLogo, true},
    {"Radeon", &RadeonLogo, true},
    {"NVIDIA", &logo_geforce, false},
    {"Geforce", &logo_geforce, false},
}};

// The AMD name tidy-up, in this order: the prototype's text goes before "ATI" is.
struct Replacement {
  std::string_view what;
  std::string_view with;
};
constexpr std::array<Replacement, 3> kAmdTidyUp{{
    {" Compute Engine", ""},
    {" Unknown Prototype", "5xxx/6xxx"},
    {"ATI", "AMD"},
}};

std::string osVersionText() {
  std::int64_t major = 0, minor = 0, patch = 0;
  // A failed query leaves its number at 0.
  App().osVersion().query("sys1", major);
  App().osVersion().query("sys2", minor);
  App().osVersion().query("sys3", patch);
  return "OS X " + text::numberToText(major) + "." + text::numberToText(minor) + "." +
         text::numberToText(patch);
}

// Sets the logo; answers whether the name belongs to the AMD family.
bool showMakersLogo() {
  for (const LogoRule& rule : kLogoRules) {
    if (text::bytePosition(::Window1().str_OpenCL_name[1], rule.found) >= 1) {
      ::Window1().GPULogo().setBackdrop(rule.logo());
      return rule.amdFamily;
    }
  }
  ::Window1().GPULogo().setBackdrop(M1Logo());
  return false;
}

void tidyAmdName() {
  for (const Replacement& r : kAmdTidyUp) {
    std::string& name = ::Window1().str_OpenCL_name[1];
    if (text::bytePosition(name, r.what) >= 1) name = text::replace(name, r.what, r.with);
  }
}

}  // namespace

void ShowDeviceLine() {
  ::Window1().OSX_string = osVersionText();
  if (showMakersLogo()) tidyAmdName();

  class Window1& window = ::Window1();
  if (window.found_device == 2 || window.found_device == 3) {
    window.Text_Devices().setText(window.str_OpenCL_name[1] + " " + window.str_OpenCL_Mhz[1] +
                                  " --- " + window.OSX_string + " --- " + window.str_OpenCL_name[0]);
  }
  // A third device's name follows the two-device line.
  if (window.found_device == 3) {
    window.Text_Devices().setText(window.Text_Devices().text() + " " + window.str_OpenCL_name[2]);
  }
  ::Window1().show();
}

}  // namespace measurement
