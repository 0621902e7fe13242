// Between the toolkit's own files (and its tests); not for the program.
#pragma once

#include <functional>
#include <string_view>

#include <QKeySequence>

class QMenuBar;
class QWidget;

namespace toolkit {
class MenuBar;
class MenuItem;
}  // namespace toolkit

namespace toolkit::internal {

// Destroys the windows handed to Window::adopt, newest first. The run-time calls it
// before the Qt application goes.
void releaseAdoptedWindows();

// Closes the windows whose window-system close request came while a handler ran; the
// handler scope calls it once the outermost handler is done.
void honourCloseRequests();

// Appends the state of every open window to the state log (state_log.h).
void logOpenWindows(std::string_view event);

// "Cmd+Q" notation: Cmd is the platform's command key, Ctrl on Linux.
QKeySequence keySequence(std::string_view shortcut);

// A Qt menu bar for `bar`, owned by `parent`. Choosing an item calls `choose` with it.
QMenuBar* buildMenuBar(const MenuBar& bar, QWidget* parent, std::function<void(MenuItem&)> choose);

}  // namespace toolkit::internal
