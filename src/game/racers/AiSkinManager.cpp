/*
 * Gives computer racers their looks when the search for opponents starts. AssignAiTextures turns
 * the texture names of both lists into shared ids, lets PickAiTextures choose one id per racer,
 * and writes the chosen textures into the racers' materials. The choice works on ids alone and
 * avoids the shirt the player wears as well as repeats. The season sets how often a racer draws
 * from the skins instead of the colours.
 */
#include "game/racers/AiSkinManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/MaterialLibrary.h"
#include "game/flow/GameManager.h"
#include "game/progress/SeasonProgress.h"
#include "game/racers/StoreManager.h"

REGISTER_COMPONENT(AiSkinManager);

void AiSkinManager::Start() {
    // Stays attached for the scene's life, as the racers do; a destroyed manager drops out itself.
    GameManager::StartSearchingEvent.Subscribe(this, [this] { AssignAiTextures(); });
}

bool AiSkinManager::ListHasTexture(const std::vector<std::string>& list, const std::string& texture) {
    return std::find(list.begin(), list.end(), texture) != list.end();
}

std::string AiSkinManager::RandomOf(const std::vector<std::string>& list) {
    // An empty list must return early, as the upper bound below would become -1.
    if (list.empty()) return {};
    return list[static_cast<size_t>(engine::Random::Int(0, static_cast<int>(list.size()) - 1))];
}

void AiSkinManager::AssignAiTextures() {
    // One index per distinct texture name, so a texture listed twice (or in both lists) counts once.
    std::vector<std::string> names;
    // Both calls add to the same names vector, so equal textures get equal ids across the lists.
    // Colours {a, b, a} and skins {b, c} become {0, 1, 0} and {1, 2}.
    auto indices = [&](const std::vector<std::string>& list) {
        std::vector<int> out;
        for (const std::string& t : list) {
            if (t.empty()) continue;
            auto it = std::find(names.begin(), names.end(), t);
            if (it == names.end()) it = names.insert(names.end(), t);
            out.push_back(static_cast<int>(it - names.begin()));
        }
        return out;
    };
    const std::vector<int> colorIds = indices(colors), skinIds = indices(skins);
    std::string shirt;
    if (StoreManager* store = StoreManager::Instance.Get()) shirt = store->TshirtTextureInUse;
    const auto found = std::find(names.begin(), names.end(), shirt);
    // Ids start at 0, so -1 excludes nothing when no shirt is known or it is in neither list.
    const int shirtId = shirt.empty() || found == names.end() ? -1 : static_cast<int>(found - names.begin());
    const std::vector<int> chosen = PickAiTextures(static_cast<int>(aiMaterials.size()), shirtId, colorIds, skinIds,
                                                   SeasonProgress::Instance().GetCurrentSeason());
    for (size_t i = 0; i < chosen.size() && i < aiMaterials.size(); ++i) {
        // A negative id marks a racer for whom no texture was left; its material is not touched.
        if (chosen[i] < 0) continue;
        auto mat = engine::MaterialLibrary::Get(aiMaterials[i]);
        mat->mainTexture = names[static_cast<size_t>(chosen[i])];
        mat->color = engine::Color{1, 1, 1, 1};
    }
}

int AiSkinManager::SeasonChance(int season) {
    if (season <= 2) return 0;
    if (season == 3) return 10;
    if (season == 4) return 15;
    if (season == 5) return 20;
    return 25;
}

bool AiSkinManager::SeasonDraw(int season) { return engine::Random::Int(0, 100) <= SeasonChance(season); }

int AiSkinManager::GetCharacterId() {
    // 0 stands for a failed season draw; a successful one picks from 1 to 3.
    return SeasonDraw(SeasonProgress::Instance().GetCurrentSeason()) ? engine::Random::Int(1, 3) : 0;
}

std::vector<int> AiSkinManager::PickAiTextures(int racers, int shirt, const std::vector<int>& colors,
                                               const std::vector<int>& skins, int season) {
    std::vector<int> chosen;
    bool shortLogged = false;
    // Leaves out the shirt, ids already given away and repeats within the list, so a texture
    // listed twice is no likelier to be drawn. It reads chosen by reference and must be called
    // anew for each racer.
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
        // When the drawn list is used up the other one serves, whatever the season chance says.
        if (left.empty()) left = candidates(skin ? colors : skins);
        if (left.empty()) {
            if (!shortLogged)
                engine::Log::Warning("ai looks: too few textures for " + std::to_string(racers) +
                                     " computer racers; the rest keep their look");
            shortLogged = true;
            // The placeholder keeps chosen in step with aiMaterials. With 3 racers, shirt 0,
            // colours {0, 1} and skins {2}, ids 1 and 2 go to the first two racers and the third
            // gets -1.
            chosen.push_back(-1);
            continue;
        }
        chosen.push_back(left[static_cast<size_t>(engine::Random::Int(0, static_cast<int>(left.size()) - 1))]);
    }
    return chosen;
}
