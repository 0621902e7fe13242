// The modal message box: the program's messages and the toolkit's failure report.
#pragma once

#include <string>

namespace toolkit {

// Shows `text` as it is (never read as markup) with one button, titled with the
// application's name and kept over the active window; returns when the user has closed
// it. Without a GUI (none yet or any more) the text goes to standard error.
void showMessageBox(const std::string& text);

}  // namespace toolkit
