// A stand-in application for the tests of how a process starts and ends with its tools.
//   process_probe streams FILE      makes sure of descriptors 0 to 2, then writes into
//                                   FILE where 0, 1 and 2 lead and the next free number
//   process_probe MODE LINE         runs the command line LINE; MODE is
//     signals-sync                  ending by signals, the main thread waits in the run
//     signals-async                 ending by signals, the main thread sleeps meanwhile
//     plain                         no ending by signals; sleeps until killed
//     exit                          exit(3) once LINE has written its first output
//     status                        ends with LINE's exit code once LINE has ended
// In every MODE it first keeps its children's ends, as the application does.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/platform/process_setup.h"
#include "app/platform/real.h"

namespace {

std::string target(int fd) {
  char path[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return n < 0 ? "closed" : std::string(path, static_cast<std::size_t>(n));
}

int streams(const char* file) {
  if (!platform::openStandardStreams()) return 2;
  std::ofstream out(file);
  out << target(0) << '\n' << target(1) << '\n' << target(2) << '\n';
  const int next = dup(0);
  out << next << '\n';
  return 0;
}

void sleepForever() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  if (mode == "streams") return streams(argv[2]);
  platform::keepChildrensEnds();
  const bool signals = mode.starts_with("signals");
  if (signals) platform::endOnTerminationSignals();
  platform::PosixCommandRunner runner;
  const bool sync = mode == "signals-sync" || mode == "status";
  runner.setMode(sync ? platform::CommandRunner::Mode::Synchronous : platform::CommandRunner::Mode::Asynchronous);
  runner.run(argv[2]);
  if (mode == "status") return runner.exitCode();
  if (sync) return 7;  // the run must never end by itself
  if (mode == "exit") {
    while (runner.output().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::exit(3);
  }
  sleepForever();
}
