#include "toolkit/dispatch.h"

namespace toolkit {
std::exception_ptr invokeCapturing(const std::function<void()>& routine) {
  try { routine(); } catch (...) { return std::current_exception(); }
  return nullptr;
}
void dispatch(const std::function<void()>& handler) {
  if (auto failure = invokeCapturing(handler)) reportUncaught(failure);
}
void reportUncaught(std::exception_ptr) {}
std::string describe(std::exception_ptr) { return {}; }
void setUncaughtReporter(std::function<void(const std::string&)>) {}
void showMessageBox(const std::string&) {}
}  // namespace toolkit
