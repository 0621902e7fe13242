/*
 * Backs each service interface with the live system: the executable's resolved path, the toolkit's
 * message box, sleeping and yielding on the calling thread, and the running kernel's release
 * number. realServices() builds its objects as function-local statics on the first call, so every
 * call hands out pointers to the same objects, which live until the process ends.
 */
#include "app/platform/real.h"

#include <sys/utsname.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>
#include <thread>

#include "toolkit/failure.h"
#include "toolkit/message_box.h"

namespace platform {

FolderItem ProcFileLocations::executableFile() {
  // With a null buffer realpath allocates the result with malloc, so std::free releases it.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath("/proc/self/exe", nullptr),
                                                        &std::free);
  if (!resolved) throw toolkit::NilObjectException("the application's executable file cannot be found");
  return FolderItem(resolved.get());
}

void QtMessageBox::show(const std::string& text) { toolkit::showMessageBox(text); }

void StdThreadSleep::sleepMilliseconds(std::int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void StdThreadSleep::yieldLoop() { std::this_thread::yield(); }

UnameOsVersionQuery::UnameOsVersionQuery() {
  utsname names{};
  // If uname fails, release_ stays empty and every query returns false.
  if (uname(&names) == 0) release_ = names.release;
}

bool UnameOsVersionQuery::query(std::string_view selector, std::int64_t& value) {
  std::size_t wanted;
  if (selector == "sys1") {
    wanted = 0;
  } else if (selector == "sys2") {
    wanted = 1;
  } else if (selector == "sys3") {
    wanted = 2;
  } else {
    return false;
  }
  // "6.1.0-18-amd64": the numbers before the first character that is neither a
  // digit nor the dot between two numbers.
  std::size_t i = 0;
  // k counts numbers, and each one after the first must follow a dot. For "6.1.0-18", sys3 reads
  // 6, 1, then 0 and returns 0. For "6.1", sys3 finds no third dot and returns false.
  for (std::size_t k = 0;; ++k) {
    if (k > 0) {
      if (i >= release_.size() || release_[i] != '.') return false;
      ++i;
    }
    std::int64_t number = 0;
    const std::size_t begin = i;
    while (i < release_.size() && release_[i] >= '0' && release_[i] <= '9') {
      const int digit = release_[i] - '0';
      // A number that would pass INT64_MAX returns false instead of wrapping.
      if (number > (INT64_MAX - digit) / 10) return false;
      number = number * 10 + digit;
      ++i;
    }
    if (i == begin) return false;
    if (k == wanted) {
      value = number;
      return true;
    }
  }
}

Services realServices() {
  static PosixCommandRunnerFactory runners;
  static ProcFileLocations files;
  static QtMessageBox messages;
  static StdThreadSleep sleep;
  static UnameOsVersionQuery osVersion;
  static QtPopoverQuery popover;
  return Services{&runners, &files, &messages, &sleep, &osVersion, &popover};
}

}  // namespace platform
