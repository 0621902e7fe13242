// Starts /bin/sh -c SCRIPT with chosen standard streams, in a process group, with every
// signal back to its default and none blocked but SIGTTOU, which it ignores, and no other
// descriptor of ours open.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

struct ShellStreams {
  int input = -1;         // -1: /dev/null
  int output = -1;        // -1: /dev/null
  bool quietErrors = false;  // standard error on /dev/null rather than the application's own
};

// `group` 0 makes the shell lead a new process group; otherwise it joins that one.
// Answers the shell's process id; throws std::system_error when no process starts.
pid_t spawnShell(const std::string& script, const ShellStreams& streams, pid_t group);

}  // namespace platform
