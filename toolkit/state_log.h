// A hook for tests that run the real program: when the environment variable
// QUILLON_STATE_LOG names a file, each redraw now, the end of each handler and each
// message box append a record to it, one JSON object a line:
//   {"t": ms since 1970, "event": "redraw" | "handler end", "window": class name,
//    "shown": bool, "controls": [{"name", "kind", "visible", "frame": [x, y, w, h],
//    "text", "fontSize", "bold", "picture"}, ...]}      (the last four where they apply)
//   {"t": ..., "event": "message", "text": the message box's text}
// Texts are read as UTF-8. Without the variable nothing is written.
// Between the toolkit's own files (and its tests); not for the program.
#pragma once

#include <string_view>

namespace toolkit {
class Window;
}  // namespace toolkit

namespace toolkit::internal {

void logWindowState(const Window& window, std::string_view event);
void logMessage(std::string_view text);

}  // namespace toolkit::internal
