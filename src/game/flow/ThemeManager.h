#pragma once
// Each race's colour scheme: rewrites the shared course and sky materials and picks the sky style.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine { class Background; }

struct LevelTheme {
    std::string sideTexture;
    std::string groundTexture;
    std::string bgTexture;
    engine::Color onlyOneColor{1, 1, 1, 1};
    engine::Color gradientTopColor{1, 1, 1, 1};
    engine::Color gradientBottomColor{1, 1, 1, 1};
};

struct LevelNewTheme {
    engine::Color groundColor{1, 1, 1, 1};
    engine::Color sideLineColor{1, 1, 1, 1};
    engine::Color capsuleColor{1, 1, 1, 1};
    std::string bgTexture;
    engine::Color onlyOneColor{1, 1, 1, 1};
    engine::Color gradientTopColor{1, 1, 1, 1};
    engine::Color gradientBottomColor{1, 1, 1, 1};
};

class ThemeManager : public engine::Component {
public:
    static inline engine::Handle<ThemeManager> Instance;

    std::vector<LevelTheme> themes;
    std::vector<LevelNewTheme> newThemes;
    std::string themesFile = "data/themes.json";  // read at creation when the scene gives no lists

    // Shared material names (assets/materials.json). The new style tints the course's own materials.
    std::string sideMaterial = "Stone";
    std::string groundMaterial = "Ground";
    std::string bgMaterialTileTexture = "BgTileTexture";
    std::string bgMaterialOneColor = "BgOneColor";
    std::string bgMaterialGradient = "BgGradient";
    std::string newGroundMaterial = "Ground";
    std::string newSideLineMaterial = "Stone";
    std::string newCapsuleMaterial = "Capsule";
    std::string newBgMaterialTileTexture = "NewBgTileTexture";
    std::string newBgMaterialOneColor = "NewBgOneColor";
    std::string newBgMaterialGradient = "NewBgGradient";

    // The sky: one component whose style stands for the three planes (tiled, one colour, gradient).
    engine::Handle<engine::Background> background;

    // Arrow sprites by direction, read by the direction arrows.
    std::vector<std::string> greenArrows, blueArrows, redArrows;

    int themeCounter = 0;
    int backgroundType = 0;  // the style shown: 0 tiled, 1 one colour, 2 gradient
    bool newStyle = true;    // which material set the sky draws from: the last style applied

    void Awake() override;
    void Start() override;

    void ChangeTheme();
    void ChangeNewTheme();
    void ChangeBackgroundType(int type);
    // Shows one sky style (0 tiled, 1 one colour, 2 gradient) whatever the tester freeze says.
    void ShowBackgroundPlane(int type);
    // The theme change a race start makes, by the tuning value.
    void ChangeThemeForRace();
    // Reads the two lists from a themes JSON text; false (lists left as they were) on bad input.
    bool LoadThemes(const std::string& text);

    template <class V>
    void Fields(V& v) {
        v("themesFile", themesFile);
        v("sideMaterial", sideMaterial); v("groundMaterial", groundMaterial);
        v("bgMaterialTileTexture", bgMaterialTileTexture); v("bgMaterialOneColor", bgMaterialOneColor);
        v("bgMaterialGradient", bgMaterialGradient);
        v("newGroundMaterial", newGroundMaterial); v("newSideLineMaterial", newSideLineMaterial);
        v("newCapsuleMaterial", newCapsuleMaterial); v("newBgMaterialTileTexture", newBgMaterialTileTexture);
        v("newBgMaterialOneColor", newBgMaterialOneColor); v("newBgMaterialGradient", newBgMaterialGradient);
        v("background", background);
        v("greenArrows", greenArrows); v("blueArrows", blueArrows); v("redArrows", redArrows);
    }

private:
    void ShowBackground(int type);
};
