#pragma once
// Reads back the race lines a headless run prints (RaceSummary::Line).
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"

namespace racelines {

struct Line {
    int race = 0, map = 0, racers = 0, rank = 0;
    std::string mode;
    std::vector<std::string> order;
    float time = 0;
    bool bonus = false;
};

// Every race line of a run's output, in order. The order list is a JSON array of names; the greedy
// match leaves the line's own tail (rank, time, bonus) to the end, whatever the names hold.
inline std::vector<Line> Read(const std::string& out) {
    static const std::regex re(
        R"(race (\d+): map (\d+) (battleRoyale|fixedLap) racers (\d+) order (\[.*\]) rank (\d+) time (\d+\.\d\d)( bonus)?)");
    std::vector<Line> lines;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, re)) continue;
        Line l{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[4]), std::stoi(m[6]), m[3], {}, std::stof(m[7]), m[8].matched};
        engine::Json names = engine::Json::parse(m[5].str(), nullptr, false);
        if (!names.is_array()) continue;
        for (const auto& n : names) l.order.push_back(n.is_string() ? n.get<std::string>() : std::string());
        lines.push_back(l);
    }
    return lines;
}

}  // namespace racelines
