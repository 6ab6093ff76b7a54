#pragma once

#include "intentscontext.h"

namespace mavix {

// True when the command line asks for an intent: "<program> intent …".
bool isIntentCommandLine(int argc, char **argv);

// Runs "<program> intent …" on a QCoreApplication of its own (no display, no window, never the
// running instance): prints the result on stdout or the failure on stderr and returns the exit
// status (0 result, 1 failure, 2 usage).
int runIntentProgram(int argc, char **argv, IntentsSetup setup = {});

} // namespace mavix
