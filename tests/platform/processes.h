// Watching the processes a command line started, from a test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace platform_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A process id that a command line wrote into a file, once the whole line is there;
// -1 when it never comes.
inline pid_t readPidFile(const fs::path& path) {
  for (int i = 0; i < 20000; ++i) {
    const std::string text = readFile(path);
    if (!text.empty() && text.back() == '\n') return std::stoi(text);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

// Processes that the command line started; present in /proc until reaped.
inline bool processAlive(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return false;
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || stat.substr(close + 2, 1) != "Z";
}

// SIGKILL is delivered a moment after kill() returns; the guard only turns a
// process that stays into a failure.
inline bool waitUntilGone(pid_t pid) {
  for (int i = 0; i < 20000 && processAlive(pid); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !processAlive(pid);
}

}  // namespace platform_test
