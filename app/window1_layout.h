// The main window's layout description: the window's own record, then one record per
// control in creation order. Constant bytes, built at compile time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/layout_encoding.h"

namespace window1_layout {

// The N-body demo's page, shown by Label1, and its author's page above it, which
// Label1's mouse-down loads into the web view.
inline constexpr std::string_view kNBodyDemoPage = "https://github.com/orvek/nbody";
// Label1_MouseDown copies this into a std::string for loadURL.
inline constexpr std::string_view kNBodyAuthorPage = "https://github.com/orvek";

// One caption per tab page, separated by carriage returns, so TabPanel1 gets three pages.
inline constexpr std::string_view kTabCaptions =
    "Quillon Result\rLog\rAbout - used  Nbody code from Orvek";
// Used only as StaticText10's text.
inline constexpr std::string_view kHelpText =
    "The informations here can be used to get some more detailes about your GPU (OpenCL "
    "device). Also usefull if you get an error messages or \"nothing happens\". ";
// Fails the build when the help text's byte length is not 156, so any change to the wording has to
// update this number as well.
static_assert(kHelpText.size() == 156);

// ---- the window

inline constexpr WindowFields kWindowFields{
    .width = 694, .height = 480, .minWidth = 64, .minHeight = 64,
    .maxWidth = 32000, .maxHeight = 32000,
    .windowType = 0,  // document window
    .title = "Quillon RIduzAruvu & bandwidth 2.5",
    .closeButton = true, .maximizeButton = false, .minimizeButton = false,
    .fullScreenButton = false, .resizable = false, .composite = true,
    .classicProc = 0, .fullScreen = false, .placement = 0, .visible = true,
    .hasBackColour = false, .backColour = Rgb{0xFFFFFF},
    .menuBarVisible = true, .liveResize = false};

// ---- the controls, in creation order

inline constexpr TabPanelFields kTabPanel1Fields{
    .head = Head{"TabPanel1", 20, 16, 654, 444, kLockLT, 47, 0},
    .tabStop = true, .autoDeactivate = true, .tooltip = "", .smallTabs = false,
    .captions = kTabCaptions, .transparent = true, .selectedPage = 0, .visible = true,
    .fontName = "System", .fontSize = 13.0f, .bold = true, .italic = false,
    .underline = false, .parent = ""};

// A multiline, centred label in red whose record carries empty text. autoDeactivate is off here,
// as on Label9, Label12 and GIGAFLOPS.
inline constexpr LabelFields kText_DevicesFields{
    .head = Head{"Text_Devices", 34, 51, 640, 40, kLockLT, 1, 1},
    .tabStop = true, .autoDeactivate = false, .tooltip = "",
    .multiline = true, .selectable = false, .alignment = kAlignCentre,
    .textColour = Rgb{0xDD0000}, .text = "", .visible = true, .bold = false,
    .fontSize = 15.0f, .parent = "TabPanel1"};

// Default alignment and black text; the only control whose text is kHelpText.
inline constexpr LabelFields kStaticText10Fields{
    .head = Head{"StaticText10", 28, 53, 626, 49, kLockLT, 0, 2},
    .tabStop = true, .autoDeactivate = true, .tooltip = "",
    .multiline = true, .selectable = false, .alignment = kAlignDefault,
    .textColour = Rgb{0x000000}, .text = kHelpText, .visible = true, .bold = false,
    .fontSize = 13.0f, .parent = "TabPanel1"};

// Read-only styled text with a vertical scroll bar and no horizontal one. It is the only control
// locked to the top alone (kLockT); the others use other lock values.
inline constexpr TextAreaFields kTextArea1_consoleFields{
    .head = Head{"TextArea1_console", 28, 117, 761, 487, kLockT, 1, 2},
    .tabStop = true, .autoDeactivate = true, .backColour = Rgb{0xFFFFFF},
    .hasBorder = true, .format = "", .tooltip = "", .hideSelection = true,
    .lineHeight = 0.0, .lineSpacing = 1.0, .multiline = true,
    .horizontalScrollBar = false, .verticalScrollBar = true, .styled = true,
    .textColour = Rgb{0x110A90}, .transparent = true, .focusRing = true, .visible = true,
    .bold = false, .italic = false, .fontName = "System", .fontSize = 12.0f,
    .underline = false, .text = "", .acceptTabs = false, .alignment = kAlignDefault,
    .spellCheck = true, .maximumCharacters = 0, .validationMask = "", .readOnly = true,
    .characterMode = 0, .parent = "TabPanel1"};

// CanvasFields carry no picture. The canvas's backdrop comes from backdropOf in window1.cpp, found
// by the name in this Head. focusRing is off here, while the other three canvases have it on.
inline constexpr CanvasFields kGPULogoFields{
    .head = Head{"GPULogo", 542, 99, 112, 96, kLockLT, 8, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "", .focusRing = false,
    .visible = true, .acceptFocus = false, .acceptTabs = false, .transparent = true,
    .doubleBuffer = false, .parent = "TabPanel1"};

// A large, bold, centred label in red with empty text in its record.
inline constexpr LabelFields kLabel9Fields{
    .head = Head{"Label9", 27, 410, 273, 34, kLockLT, 12, 1},
    .tabStop = true, .autoDeactivate = false, .tooltip = "",
    .multiline = false, .selectable = false, .alignment = kAlignCentre,
    .textColour = Rgb{0xBE2015}, .text = "", .visible = true, .bold = true,
    .fontSize = 28.0f, .parent = "TabPanel1"};

// A right-aligned bold label with empty text. Its colour value is the same as Label6's,
// maxPCILabel's and BalkenGBS's fill.
inline constexpr LabelFields kLabel8Fields{
    .head = Head{"Label8", 316, 322, 148, 24, kLockLT, 13, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "",
    .multiline = false, .selectable = false, .alignment = kAlignRight,
    .textColour = Rgb{0x005392}, .text = "", .visible = true, .bold = true,
    .fontSize = 20.0f, .parent = "TabPanel1"};

// Label11 repeats this record field for field; only its Head differs.
inline constexpr LabelFields kLabel10Fields{
    .head = Head{"Label10", 316, 246, 196, 15, kLockLT, 14, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "",
    .multiline = false, .selectable = false, .alignment = kAlignCentre,
    .textColour = Rgb{0x000000}, .text = "", .visible = true, .bold = false,
    .fontSize = 12.0f, .parent = "TabPanel1"};

// A centred label in red, not bold, with empty text in its record.
inline constexpr LabelFields kLabel12Fields{
    .head = Head{"Label12", 32, 370, 262, 28, kLockLT, 15, 1},
    .tabStop = true, .autoDeactivate = false, .tooltip = "",
    .multiline = false, .selectable = false, .alignment = kAlignCentre,
    .textColour = Rgb{0xC93422}, .text = "", .visible = true, .bold = false,
    .fontSize = 16.0f, .parent = "TabPanel1"};

// One of the few labels given text in the layout; the two trailing blanks are part of that text.
inline constexpr LabelFields kLabel6Fields{
    .head = Head{"Label6", 312, 264, 148, 24, kLockLT, 10, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "",
    .multiline = false, .selectable = false, .alignment = kAlignRight,
    .textColour = Rgb{0x005392}, .text = "zeverador test...  ", .visible = true,
    .bold = true, .fontSize = 18.0f, .parent = "TabPanel1"};

// The same fields as Label10 apart from the Head.
inline constexpr LabelFields kLabel11Fields{
    .head = Head{"Label11", 316, 300, 196, 15, kLockLT, 16, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "",
    .multiline = false, .selectable = false, .alignment = kAlignCentre,
    .textColour = Rgb{0x000000}, .text = "", .visible = true, .bold = false,
    .fontSize = 12.0f, .parent = "TabPanel1"};

// Takes its picture from backdropOf like the other canvases and has focusRing on.
inline constexpr CanvasFields kPcieInfoFields{
    .head = Head{"PcieInfo", 313, 104, 202, 133, kLockLT, 18, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "", .focusRing = true,
    .visible = true, .acceptFocus = false, .acceptTabs = false, .transparent = true,
    .doubleBuffer = false, .parent = "TabPanel1"};

// Locked on all four sides (kLockLTRB), as Label14 is. BalkenGBS and maxPCILabel name it as their
// parent, so it comes before both in kControls.
inline constexpr CanvasFields kCanvas1Fields{
    .head = Head{"Canvas1", 302, 355, 372, 105, kLockLTRB, 19, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "", .focusRing = true,
    .visible = true, .acceptFocus = false, .acceptTabs = false, .transparent = true,
    .doubleBuffer = false, .parent = "TabPanel1"};

// A filled bar with zero border width that the layout hides. Its parent is Canvas1, not TabPanel1.
inline constexpr RectangleFields kBalkenGBSFields{
    .head = Head{"BalkenGBS", 416, 412, 10, 19, kLockLT, 0, 1},
    .autoDeactivate = true, .borderWidth = 0.0, .borderBottomRightColour = Rgb{0x000000},
    .fillColour = Rgb{0x005392}, .tooltip = "", .borderTopLeftColour = Rgb{0x000000},
    .transparent = false, .visible = false, .parent = "Canvas1"};

// The second child of Canvas1: a label with empty text and default alignment.
inline constexpr LabelFields kmaxPCILabelFields{
    .head = Head{"maxPCILabel", 330, 411, 82, 20, kLockLT, 1, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "",
    .multiline = false, .selectable = false, .alignment = kAlignDefault,
    .textColour = Rgb{0x005392}, .text = "", .visible = true, .bold = false,
    .fontSize = 16.0f, .parent = "Canvas1"};

// A multiline, centred, bold label locked on all four sides, with empty text in its record.
inline constexpr LabelFields kLabel14Fields{
    .head = Head{"Label14", 50, 131, 240, 52, kLockLTRB, 21, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "",
    .multiline = true, .selectable = false, .alignment = kAlignCentre,
    .textColour = Rgb{0x4F0081}, .text = "", .visible = true, .bold = true,
    .fontSize = 0.0f, .parent = "TabPanel1"};

// Locked to the top and the right (kLockTR); no other control here uses that lock.
inline constexpr CanvasFields kGIGAFLOPSFields{
    .head = Head{"GIGAFLOPS", 104, 189, 130, 136, kLockTR, 22, 1},
    .tabStop = true, .autoDeactivate = false, .tooltip = "", .focusRing = true,
    .visible = true, .acceptFocus = false, .acceptTabs = false, .transparent = true,
    .doubleBuffer = false, .parent = "TabPanel1"};

// Hidden in the layout, with its caption already set.
inline constexpr LabelFields kLabel15Fields{
    .head = Head{"Label15", 77, 103, 184, 26, kLockLT, 23, 1},
    .tabStop = true, .autoDeactivate = true, .tooltip = "",
    .multiline = false, .selectable = false, .alignment = kAlignCentre,
    .textColour = Rgb{0x460073}, .text = "avg Gigaflops:", .visible = false, .bold = false,
    .fontSize = 20.0f, .parent = "TabPanel1"};

// Selectable, with a tooltip, and the demo page constant as its text. Its mouse-down handler is
// wired by name in Window1::connect.
inline constexpr LabelFields kLabel1Fields{
    .head = Head{"Label1", 226, 83, 242, 25, kLockLT, 0, 3},
    .tabStop = true, .autoDeactivate = true, .tooltip = "click to show github site",
    .multiline = false, .selectable = true, .alignment = kAlignCentre,
    .textColour = Rgb{0x0433FF}, .text = kNBodyDemoPage, .visible = true, .bold = false,
    .fontSize = 0.0f, .parent = "TabPanel1"};

// Hidden until Label1's mouse-down makes it visible. Its edit menu handlers are wired by name in
// Window1::connect.
inline constexpr WebViewFields kHTMLViewer1Fields{
    .head = Head{"HTMLViewer1", 29, 120, 637, 320, kLockLT, 1, 3},
    .tabStop = true, .autoDeactivate = true, .tooltip = "", .visible = false,
    .renderer = 0, .parent = "TabPanel1"};

// The default button, hidden in the layout. Its action is wired by name in Window1::connect and
// goes to measurement::RunAgain.
inline constexpr PushButtonFields krunagainFields{
    .head = Head{"runagain", 104, 337, 130, 20, kLockLT, 24, 1},
    .tabStop = true, .autoDeactivate = true, .buttonStyle = 0, .cancel = false,
    .caption = "RUN again", .isDefault = true,
    .tooltip = "click to run nbody gflops bench again", .transparent = false,
    .visible = false, .fontName = "System", .fontSize = 0.0f, .bold = false,
    .italic = false, .underline = false, .parent = "TabPanel1"};

// ---- the records

inline constexpr auto kWindow = encode<kWindowFields>();
// Each control's record is encoded from its fields at compile time into one constant byte array,
// which kControls refers to as a span.
inline constexpr auto kTabPanel1 = encode<kTabPanel1Fields>();
inline constexpr auto kText_Devices = encode<kText_DevicesFields>();
inline constexpr auto kStaticText10 = encode<kStaticText10Fields>();
inline constexpr auto kTextArea1_console = encode<kTextArea1_consoleFields>();
inline constexpr auto kGPULogo = encode<kGPULogoFields>();
inline constexpr auto kLabel9 = encode<kLabel9Fields>();
inline constexpr auto kLabel8 = encode<kLabel8Fields>();
inline constexpr auto kLabel10 = encode<kLabel10Fields>();
inline constexpr auto kLabel12 = encode<kLabel12Fields>();
inline constexpr auto kLabel6 = encode<kLabel6Fields>();
inline constexpr auto kLabel11 = encode<kLabel11Fields>();
inline constexpr auto kPcieInfo = encode<kPcieInfoFields>();
inline constexpr auto kCanvas1 = encode<kCanvas1Fields>();
inline constexpr auto kBalkenGBS = encode<kBalkenGBSFields>();
inline constexpr auto kmaxPCILabel = encode<kmaxPCILabelFields>();
inline constexpr auto kLabel14 = encode<kLabel14Fields>();
inline constexpr auto kGIGAFLOPS = encode<kGIGAFLOPSFields>();
inline constexpr auto kLabel15 = encode<kLabel15Fields>();
inline constexpr auto kLabel1 = encode<kLabel1Fields>();
inline constexpr auto kHTMLViewer1 = encode<kHTMLViewer1Fields>();
inline constexpr auto krunagain = encode<krunagainFields>();

// One row per control. It holds the name that Window1 adds, looks up and wires the control by, the
// kind that picks the control's type, and the encoded record. In every row the name equals the
// name inside its record's Head.
struct ControlRow {
  std::string_view name;
  RecordKind kind;
  std::span<const std::uint8_t> record;
};

// Creation order; a parent always comes before the controls that name it.
inline constexpr std::array<ControlRow, 21> kControls{{
    {"TabPanel1", RecordKind::TabPanel, kTabPanel1},
    {"Text_Devices", RecordKind::Label, kText_Devices},
    {"StaticText10", RecordKind::Label, kStaticText10},
    {"TextArea1_console", RecordKind::TextArea, kTextArea1_console},
    {"GPULogo", RecordKind::Canvas, kGPULogo},
    {"Label9", RecordKind::Label, kLabel9},
    {"Label8", RecordKind::Label, kLabel8},
    {"Label10", RecordKind::Label, kLabel10},
    {"Label12", RecordKind::Label, kLabel12},
    {"Label6", RecordKind::Label, kLabel6},
    {"Label11", RecordKind::Label, kLabel11},
    {"PcieInfo", RecordKind::Canvas, kPcieInfo},
    {"Canvas1", RecordKind::Canvas, kCanvas1},
    {"BalkenGBS", RecordKind::Rectangle, kBalkenGBS},
    {"maxPCILabel", RecordKind::Label, kmaxPCILabel},
    {"Label14", RecordKind::Label, kLabel14},
    {"GIGAFLOPS", RecordKind::Canvas, kGIGAFLOPS},
    {"Label15", RecordKind::Label, kLabel15},
    {"Label1", RecordKind::Label, kLabel1},
    {"HTMLViewer1", RecordKind::WebView, kHTMLViewer1},
    {"runagain", RecordKind::PushButton, krunagain},
}};

}  // namespace window1_layout
