// The modal message box: the program's messages and the toolkit's failure report.
#pragma once

#include <string>

namespace toolkit {

// Shows `text` as it is (never read as markup) with one button, titled with the
// application's name and kept over the active window; returns when the user has closed
// it. Input that came while a handler held the main thread is dropped first, so that
// only what the user does once the box is up reaches it. Without a GUI (none yet or any
// more) the text goes to standard error.
void showMessageBox(const std::string& text);

}  // namespace toolkit
