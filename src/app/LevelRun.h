#pragma once
#include "app/CommandLine.h"

// `--level FILE`: runs one racer on a level or fixture file, headless, its taps from `--taps`, and
// writes a per-step trace when `--trace` is given. Returns the process exit code.
int RunLevelTrace(const CommandLine& cmd);
