#include "app/LevelRun.h"

#include <iostream>

int RunLevelTrace(const CommandLine&) {
    std::cerr << "leapway: --level is not available yet\n";
    return 2;
}
