// The menu bar: one menu with the quit item.
#include <memory>

#include "app/main_window.h"

void MenuBar1::Constructor() { Untitled0(); }

void MenuBar1::Untitled0() {
  auto fileMenu = std::make_shared<toolkit::MenuItem>();
  fileMenu->setName("FileMenu");
  fileMenu->setAutoEnabled(true);
  fileMenu->setCaption("&Ablage");
  fileMenu->setVisible(true);
  fileMenu->setShortcut("");
  // The menu must be added before child("FileMenu") can find it to take the quit item.
  addMenu(fileMenu);

  auto fileQuit = std::make_shared<toolkit::QuitMenuItem>();
  fileQuit->setName("FileQuit");
  fileQuit->setAutoEnabled(true);
  fileQuit->setCaption("Beenden");
  fileQuit->setVisible(true);
  fileQuit->setShortcut("Cmd+Q");
  // Found by the name set above, so the two names must stay equal.
  child("FileMenu").append(fileQuit);
}

// Built once, on the first call; Constructor runs before the bar is stored, so if it throws, the
// next call builds it again.
std::shared_ptr<class MenuBar1> MenuBar1() {
  static std::shared_ptr<class MenuBar1> instance;
  if (!instance) {
    auto bar = std::make_shared<class MenuBar1>();
    bar->Constructor();
    instance = std::move(bar);
  }
  return instance;
}
