/*
 * Runs event handlers so that no exception gets back into Qt. dispatch opens a HandlerScope, runs
 * the handler through invokeCapturing and passes any caught failure to reportUncaught.
 * reportUncaught names the failure with describe and gives that text to the installed reporter, or
 * to stderr and a message box when none is installed. A failure while reporting is only printed.
 */
#include "toolkit/dispatch.h"

#include <cstdio>
#include <typeinfo>

#include "toolkit/failure.h"
#include "toolkit/input_gate.h"
#include "toolkit/message_box.h"

namespace toolkit {
namespace {

// A function-local static, so it exists on first use; it stays empty until setUncaughtReporter
// installs one.
std::function<void(const std::string&)>& reporter() {
  static std::function<void(const std::string&)> installed;
  return installed;
}

void defaultReport(const std::string& text) {
  std::fprintf(stderr, "Quillon: a failure that no handler caught: %s\n", text.c_str());
  std::fflush(stderr);
  showMessageBox(text);
}

}  // namespace

// Returns the thrown exception, of any type, or nullptr when the routine returns normally.
std::exception_ptr invokeCapturing(const std::function<void()>& routine) {
  try {
    routine();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

void dispatch(const std::function<void()>& handler) {
  // The report below is still part of the handler: input made while its message box is
  // up belongs to the box.
  internal::HandlerScope scope;
  auto failure = invokeCapturing(handler);
  if (!failure) return;
  // Reporting must not throw back into Qt either.
  if (auto again = invokeCapturing([&] { reportUncaught(failure); })) {
    std::fprintf(stderr, "Quillon: reporting a failure failed: %s\n", describe(again).c_str());
  }
}

std::string describe(std::exception_ptr failure) {
  if (!failure) return "no failure";
  // The toolkit's own kinds are tried first and get their name as a prefix; any other
  // std::exception gives its what() alone.
  try {
    std::rethrow_exception(failure);
  } catch (const NilObjectException& e) {
    return std::string("NilObjectException: ") + e.what();
  } catch (const OutOfBoundsException& e) {
    return std::string("OutOfBoundsException: ") + e.what();
  } catch (const LayoutRecordError& e) {
    return std::string("LayoutRecordError: ") + e.what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "a failure of unknown kind";
  }
}

void reportUncaught(std::exception_ptr failure) {
  const std::string text = describe(failure);
  if (reporter()) {
    reporter()(text);
  } else {
    defaultReport(text);
  }
}

// Installing an empty function brings back the default report.
void setUncaughtReporter(std::function<void(const std::string&)> reporter_) {
  reporter() = std::move(reporter_);
}

}  // namespace toolkit
