#include "game/racers/AiSkinManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/progress/SeasonProgress.h"

int AiSkinManager::SeasonChance(int season) {
    if (season <= 2) return 0;
    if (season == 3) return 10;
    if (season == 4) return 15;
    if (season == 5) return 20;
    return 25;
}

bool AiSkinManager::SeasonDraw(int season) { return engine::Random::Int(0, 100) <= SeasonChance(season); }

int AiSkinManager::GetCharacterId() {
    return SeasonDraw(SeasonProgress::Instance().GetCurrentSeason()) ? engine::Random::Int(1, 3) : 0;
}

std::vector<int> AiSkinManager::PickAiTextures(int racers, int shirt, const std::vector<int>& colors,
                                               const std::vector<int>& skins, int season) {
    std::vector<int> chosen;
    bool shortLogged = false;
    auto candidates = [&](const std::vector<int>& list) {
        std::vector<int> out;
        for (int t : list)
            if (t != shirt && std::find(chosen.begin(), chosen.end(), t) == chosen.end() &&
                std::find(out.begin(), out.end(), t) == out.end())
                out.push_back(t);
        return out;
    };
    for (int i = 0; i < racers; ++i) {
        const bool skin = SeasonDraw(season);
        // Drawing among what is left is the same as drawing again until a new one comes, but it ends.
        std::vector<int> left = candidates(skin ? skins : colors);
        if (left.empty()) left = candidates(skin ? colors : skins);
        if (left.empty()) {
            if (!shortLogged)
                engine::Log::Warning("ai looks: too few textures for " + std::to_string(racers) +
                                     " computer racers; the rest keep their look");
            shortLogged = true;
            chosen.push_back(-1);
            continue;
        }
        chosen.push_back(left[static_cast<size_t>(engine::Random::Int(0, static_cast<int>(left.size()) - 1))]);
    }
    return chosen;
}
