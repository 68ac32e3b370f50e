#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/ComponentRegistry.h"

// `--level FILE`: runs one racer on a level or fixture file, its taps from `--taps`, and writes a
// per-step trace when `--trace` is given. Headless, unless `--screenshot FILE --at SECONDS` asks for
// pictures (and `--headless` is not given): then the level is drawn in a window as the race draws it,
// the main scene's camera following the racer under the main scene's light. Returns the exit code.
int RunLevelTrace(const CommandLine& cmd);

// The main scene's camera (with its follower and background) and light, as scene objects ready to
// load beside a level: the follower's racer is left to the caller, since the main scene's racer is
// not there. Empty, with a line in errors, when the main scene or either object is missing.
engine::Json LevelViewObjects(std::vector<std::string>& errors);
