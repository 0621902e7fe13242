// The running application, from a copy of its bundle, on an X display (run it under
// with_xvfb.sh): time from process start to its window shown (mapped), and its resident
// memory with the window open, before and after the web view has been shown. The copy
// has no N-body program, so that the measurement run ends within a second or two, after
// its message boxes, which are answered with Return.
// Usage: app_bundle_bench QUILLON_EXECUTABLE [RUNS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/wm_delete.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
const char* const kTitle = "Quillon RIduzAruvu & bandwidth 2.5";
// The message boxes bear the application's name.
const char* const kMessageTitle = "Quillon";

bool hasTitle(Display* display, Window window, const char* title = kTitle) {
  char* name = nullptr;
  bool match = false;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    match = std::strcmp(name, title) == 0;
    XFree(name);
  }
  return match;
}

// A shown top-level window of that title, searched among the root's children.
std::optional<Window> findWindow(Display* display, const char* title = kTitle) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::optional<Window> found;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes{};
      if (hasTitle(display, children[i], title) &&
          XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

// Waits for a MapNotify of the titled window; answers when it came.
std::optional<Clock::time_point> waitMapped(Display* display, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  const int fd = ConnectionNumber(display);
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && hasTitle(display, event.xmap.window)) return Clock::now();
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval tick{0, 2000};
    select(fd + 1, &readable, nullptr, nullptr, &tick);
  }
  return std::nullopt;
}

// Ends the application by its window's close request; kills it after 10 s.
int endApplication(Display* display, pid_t pid) {
  if (auto window = findWindow(display)) sendWmDelete(display, *window);
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

long rssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// Every process below `pid`, and its name.
std::map<pid_t, std::string> descendants(pid_t pid) {
  std::map<pid_t, pid_t> parentOf;
  std::map<pid_t, std::string> nameOf;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const pid_t p = static_cast<pid_t>(std::atoi(entry->d_name));
      if (p <= 0) continue;
      std::ifstream stat("/proc/" + std::to_string(p) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const auto open = text.find('('), close = text.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      std::istringstream rest(text.substr(close + 2));
      char state = 0;
      pid_t parent = 0;
      rest >> state >> parent;
      parentOf[p] = parent;
      nameOf[p] = text.substr(open + 1, close - open - 1);
    }
    closedir(proc);
  }
  std::map<pid_t, std::string> below;
  bool grew = true;
  while (grew) {
    grew = false;
    for (const auto& [p, parent] : parentOf) {
      if ((parent == pid || below.count(parent) != 0) && below.count(p) == 0) {
        below[p] = nameOf[p];
        grew = true;
      }
    }
  }
  return below;
}

pid_t start(const char* executable) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* args[] = {const_cast<char*>(executable), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, executable, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

void click(Window window, int x, int y) {
  const std::string command = "xdotool mousemove --window " + std::to_string(window) + " " +
                              std::to_string(x) + " " + std::to_string(y) + " click 1";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "click failed: %s\n", command.c_str());
}

// Answers the run's message boxes with Return until none has come up for 2 s.
void answerMessageBoxes(Display* display) {
  auto quietSince = Clock::now();
  while (Clock::now() - quietSince < std::chrono::seconds(2)) {
    if (auto box = findWindow(display, kMessageTitle)) {
      const std::string command = "xdotool windowfocus " + std::to_string(*box) + " key Return";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot answer a message box\n");
      quietSince = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// A copy of the bundle that holds `executable`, without its N-body program; answers the
// copy's executable.
std::filesystem::path bundleWithoutNBody(const std::filesystem::path& executable,
                                         const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path bundle = fs::canonical(executable).parent_path().parent_path().parent_path();
  const fs::path copy = folder / bundle.filename();
  fs::copy(bundle, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::remove_all(copy / "Contents/Resources/RIduz-Aruvu.app");
  return copy / "Contents/MacOS" / executable.filename();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_bundle_bench QUILLON_EXECUTABLE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display: run under xvfb-run\n");
    return 1;
  }
  // A window may go (a message box closes) between listing it and asking for its name.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  char name[] = "/tmp/quillon-bench-XXXXXX";
  if (mkdtemp(name) == nullptr) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  const struct Folder {
    std::filesystem::path path;
    ~Folder() { std::filesystem::remove_all(path); }
  } folder{name};
  const std::string executable = bundleWithoutNBody(argv[1], folder.path).string();

  std::vector<double> startMs;
  for (int run = 0; run < runs; ++run) {
    const auto begin = Clock::now();
    const pid_t pid = start(executable.c_str());
    if (pid < 0) {
      std::fprintf(stderr, "cannot start %s\n", executable.c_str());
      return 1;
    }
    const auto shown = waitMapped(display, 30);
    if (!shown) {
      std::fprintf(stderr, "no window within 30 s\n");
      endApplication(display, pid);
      return 1;
    }
    startMs.push_back(std::chrono::duration<double, std::milli>(*shown - begin).count());
    answerMessageBoxes(display);

    if (run == runs - 1) {
      // Resident memory, once the window has settled; then with the web view shown.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      const long before = rssKiB(pid);
      const Window window = findWindow(display).value_or(0);
      XWindowAttributes attributes{};
      XGetWindowAttributes(display, window, &attributes);
      const int menu = attributes.height - 480;
      click(window, 400, menu + 16 + 12);  // the About tab
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      click(window, 347, menu + 83 + 12);  // the link label
      std::this_thread::sleep_for(std::chrono::seconds(6));
      const long after = rssKiB(pid);
      long helpers = 0;
      int helperCount = 0;
      for (const auto& [child, name] : descendants(pid)) {
        helpers += rssKiB(child);
        ++helperCount;
      }
      std::printf("resident memory, window open: %.1f MiB\n", before / 1024.0);
      std::printf("resident memory, web view shown: %.1f MiB in the application, "
                  "%.1f MiB more in %d web engine helper process(es)\n",
                  after / 1024.0, helpers / 1024.0, helperCount);
    }
    const int code = endApplication(display, pid);
    if (code != 0) std::fprintf(stderr, "run %d ended with exit code %d\n", run + 1, code);
  }
  std::vector<double> sorted = startMs;
  std::sort(sorted.begin(), sorted.end());
  std::printf("process start to window shown: median %.0f ms, min %.0f ms, max %.0f ms over %d runs "
              "(first run %.0f ms)\n",
              sorted[sorted.size() / 2], sorted.front(), sorted.back(), runs, startMs.front());
  XCloseDisplay(display);
  return 0;
}
