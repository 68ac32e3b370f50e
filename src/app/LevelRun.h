#pragma once
#include "app/CommandLine.h"

// `--level FILE`: runs one racer on a level or fixture file, its taps from `--taps`, and writes a
// per-step trace when `--trace` is given. Headless, unless `--screenshot FILE --at SECONDS` asks for
// pictures (and `--headless` is not given): then the level is drawn in a window as the race draws it,
// the main scene's camera following the racer under the main scene's light. Returns the exit code.
int RunLevelTrace(const CommandLine& cmd);

