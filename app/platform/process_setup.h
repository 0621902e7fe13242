// How the process starts and ends around Qt: its standard streams, and the signals that
// ask it to end.
#pragma once

namespace platform {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no later
// open (Qt's X11 socket, say) takes one of them and nothing meant for standard error
// goes into it. Call first in main, before anything opens a file. False when /dev/null
// cannot be opened.
bool openStandardStreams();

// From now on SIGTERM, SIGINT and SIGHUP end the application at once with exit code 0,
// after every tool's process group (tool_groups.h), in whatever it is doing: the main
// thread may be waiting for a tool or inside a modal box. A signal ignored when the
// process started (nohup, a background job of a script) stays ignored. Call once, in
// main, before Qt starts; throws std::system_error when it cannot be set up. The three
// are unblocked first, in case the process inherited a mask that blocks them, so that
// the threads started after it (the one that does the ending among them) take them too.
void endOnTerminationSignals();

// SIGCHLD back to its default, also when the process started with it ignored (a
// launcher's setting survives exec): ignored, the system reaps the tools itself and their
// exit codes are lost. Call in main before the first tool runs.
void keepChildrensEnds();

}  // namespace platform
