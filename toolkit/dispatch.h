// Calling program code from the event loop, and what happens to a failure that no
// handler caught.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace toolkit {

// Runs `routine`; answers the exception it raised, or nullptr.
std::exception_ptr invokeCapturing(const std::function<void()>& routine);

// Runs `handler` on behalf of the toolkit (event dispatch): a failure that escapes it
// goes to reportUncaught and the application runs on. Input that arrives while it runs
// is dropped afterwards (input_gate.h).
void dispatch(const std::function<void()>& handler);

// Tells the user: the failure's text on standard error and in a message box.
void reportUncaught(std::exception_ptr failure);

// The text reportUncaught shows for a failure.
std::string describe(std::exception_ptr failure);

// Where reportUncaught shows its message; tests put a recorder here.
// nullptr restores the modal message box.
void setUncaughtReporter(std::function<void(const std::string&)> reporter);

}  // namespace toolkit
