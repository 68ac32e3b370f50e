#pragma once
#include <optional>
#include <string>
#include <vector>

// The program's flags.
struct CommandLine {
    bool headless = false;
    float seconds = -1;  // stop after this much game time (headless or windowed)
    int races = 0;
    std::optional<unsigned long long> seed;
    bool autoplay = false;
    bool careless = false;  // the harness's player plays badly (to see a loss)
    std::string dataDir;
    // --screenshot FILE --at SECONDS, repeatable: the n-th --at is the moment of the n-th picture
    // (0 when it has none).
    struct Shot {
        std::string path;
        float at = 0;
    };
    std::vector<Shot> screenshots;
    int windowWidth = 1280, windowHeight = 720;
    bool tester = false;
    bool verbose = false;
    std::string level;    // a level or fixture file to run alone
    std::string trace;    // CSV trace of the player's racer
    std::vector<float> taps;
    int benchFrames = 0;
    std::string error;    // set when the flags could not be read

    static CommandLine Parse(int argc, char** argv);
    static std::string Usage();
};
