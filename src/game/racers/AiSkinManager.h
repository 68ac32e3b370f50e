#pragma once
// The computer racers' looks: a character model per racer and a body texture per racer, drawn so that
// no two computer racers look alike and none wears the player's shirt. Special characters and
// patterned skins grow more likely with the season.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class AiSkinManager : public engine::Component {
public:
    static inline engine::Handle<AiSkinManager> instance;

    // The computer racers' shared body materials, one per computer racer, and the textures they draw
    // from (texture names).
    std::vector<std::string> aiMaterials;
    std::vector<std::string> skins;
    std::vector<std::string> colors;
    template <class V>
    void Fields(V& v) {
        v("aiMaterials", aiMaterials);
        v("skins", skins);
        v("colors", colors);
    }

    void Awake() override { instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (instance.Get() == this) instance = nullptr;
    }

    // The percentage p of the season draw, which succeeds when a draw from 0 to 100 is at most p.
    static int SeasonChance(int season);
    static bool SeasonDraw(int season);
    // 1..3 on a successful season draw, else the default character 0.
    int GetCharacterId();

    // One texture per computer racer, as indices: a skin (ids from skins) on a successful season draw,
    // else a colour; never the shirt, never one already chosen. When a list runs out of such textures
    // the other list is tried, and then -1 (the racer keeps its look) with one log line.
    // Dresses every material of aiMaterials in a texture of its own, never the player's shirt, at each
    // search for opponents.
    void AssignAiTextures();
    std::string RandomColorTexture() const { return RandomOf(colors); }
    std::string RandomSkinTexture() const { return RandomOf(skins); }
    static bool ListHasTexture(const std::vector<std::string>& list, const std::string& texture);

    static std::vector<int> PickAiTextures(int racers, int shirt, const std::vector<int>& colors,
                                           const std::vector<int>& skins, int season);

private:
    static std::string RandomOf(const std::vector<std::string>& list);
};
