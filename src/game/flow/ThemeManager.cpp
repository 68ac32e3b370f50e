/*
 * Loads the theme lists, writes one theme at a time into the shared materials, and points the
 * background at the material for the current style. Awake reads the themes file if needed; Start
 * looks for a background, applies a theme and then settles the sky style. Both theme methods set
 * newStyle before they call ShowBackground, because it picks the old or new material set by that
 * flag.
 */
#include "game/flow/ThemeManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/Background.h"
#include "engine/render/MaterialLibrary.h"
#include "game/flow/FirebaseController.h"
#include "game/racers/SettingsManager.h"

using engine::Color;
using engine::Json;
using engine::Log;
using engine::MaterialLibrary;

REGISTER_COMPONENT(ThemeManager);

namespace {

// A missing key gives opaque white.
Color ColorOf(const Json& j, const char* key) {
    Color c{1, 1, 1, 1};
    if (j.contains(key)) engine::detail::ReadColor(j[key], c);
    return c;
}

// The type is checked first because get would throw on a value that is not text. A missing or
// wrong value becomes an empty string and the rest of the theme is still used.
std::string TextOf(const Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Spreads two colours over four slots, the top one over the upper pair and the bottom one over the
// lower pair. Passing the same colour twice gives a flat sky.
void SetSlots(const std::string& material, Color top, Color bottom) {
    auto m = MaterialLibrary::Get(material);
    m->namedColors["_OverTopColor"] = top;
    m->namedColors["_GradientTopColor"] = top;
    m->namedColors["_GradientBottomColor"] = bottom;
    m->namedColors["_BelowBottomColor"] = bottom;
}

}  // namespace

void ThemeManager::Awake() {
    // A manager that is already registered keeps its place, so a later one does not take over the
    // handle.
    if (!Instance) Instance = this;
    // One filled list is enough to skip the file, since loading replaces both lists.
    if (themes.empty() && newThemes.empty() && !themesFile.empty()) {
        if (auto text = engine::Resources::ReadText(themesFile)) LoadThemes(*text);
        else Log::Warning("ThemeManager: no " + engine::Excerpt(themesFile) + "; the course keeps its look");
    }
}

void ThemeManager::Start() {
    if (!background) {
        auto all = engine::Engine::FindObjectsOfType<engine::Background>();
        if (!all.empty()) background = all.front();
    }
    // The theme goes first and draws with the style held so far; the next call may then change the
    // style using the material set chosen here.
    ChangeThemeForRace();
    ChangeBackgroundType(FirebaseController::BackgroundType);
}

bool ThemeManager::LoadThemes(const std::string& text) {
    auto doc = engine::ParseJsonBounded(text);
    if (!doc || !doc->is_object()) {
        Log::Warning("themes: not a JSON object: " + engine::Excerpt(text, 40));
        return false;
    }
    std::vector<LevelTheme> olds;
    std::vector<LevelNewTheme> news;
    if (doc->contains("themes") && (*doc)["themes"].is_array())
        for (const Json& t : (*doc)["themes"]) {
            // An entry that is not an object is dropped, which shifts the later themes down by one
            // index.
            if (!t.is_object()) continue;
            olds.push_back({TextOf(t, "sideTexture"), TextOf(t, "groundTexture"), TextOf(t, "bgTexture"),
                            ColorOf(t, "onlyOneColor"), ColorOf(t, "gradientTopColor"),
                            ColorOf(t, "gradientBottomColor")});
        }
    if (doc->contains("newThemes") && (*doc)["newThemes"].is_array())
        for (const Json& t : (*doc)["newThemes"]) {
            if (!t.is_object()) continue;
            news.push_back({ColorOf(t, "groundColor"), ColorOf(t, "sideLineColor"), ColorOf(t, "capsuleColor"),
                            TextOf(t, "bgTexture"), ColorOf(t, "onlyOneColor"), ColorOf(t, "gradientTopColor"),
                            ColorOf(t, "gradientBottomColor")});
        }
    // Both lists are replaced together, so a document without one of the keys empties that list
    // instead of keeping its old entries.
    themes = std::move(olds);
    newThemes = std::move(news);
    // Arrow sprites by direction; the scene's own lists win.
    auto names = [&](const char* key, std::vector<std::string>& out) {
        if (!out.empty() || !doc->contains(key) || !(*doc)[key].is_array()) return;
        for (const Json& n : (*doc)[key])
            if (n.is_string()) out.push_back(n.get<std::string>());
    };
    names("greenArrows", greenArrows);
    names("blueArrows", blueArrows);
    names("redArrows", redArrows);
    return true;
}

void ThemeManager::ChangeThemeForRace() {
    if (FirebaseController::NewTheme) ChangeNewTheme();
    else ChangeTheme();
}

void ThemeManager::ChangeTheme() {
    // An empty list would divide by zero below; the course keeps what it has.
    if (themes.empty()) {
        Log::Warning("ThemeManager: no old-style themes; theme unchanged");
        return;
    }
    // The remainder wraps the counter round the list: with 3 themes, counter 4 picks index 1.
    const LevelTheme& item = themes[themeCounter % themes.size()];
    MaterialLibrary::Get(sideMaterial)->mainTexture = item.sideTexture;
    MaterialLibrary::Get(groundMaterial)->mainTexture = item.groundTexture;
    MaterialLibrary::Get(bgMaterialTileTexture)->mainTexture = item.bgTexture;
    SetSlots(bgMaterialOneColor, item.onlyOneColor, item.onlyOneColor);
    SetSlots(bgMaterialGradient, item.gradientTopColor, item.gradientBottomColor);
    newStyle = false;
    ++themeCounter;
    ShowBackground(backgroundType);
}

void ThemeManager::ChangeNewTheme() {
    if (newThemes.empty()) {
        Log::Warning("ThemeManager: no new-style themes; theme unchanged");
        return;
    }
    // The counter is shared with ChangeTheme, so a change of style carries on from the same count
    // instead of starting over.
    const LevelNewTheme& item = newThemes[themeCounter % newThemes.size()];
    // Only the tint is written, so a texture that ChangeTheme put on the same material stays.
    MaterialLibrary::Get(newGroundMaterial)->color = item.groundColor;
    MaterialLibrary::Get(newSideLineMaterial)->color = item.sideLineColor;
    MaterialLibrary::Get(newCapsuleMaterial)->color = item.capsuleColor;
    MaterialLibrary::Get(newBgMaterialTileTexture)->mainTexture = item.bgTexture;
    SetSlots(newBgMaterialOneColor, item.onlyOneColor, item.onlyOneColor);
    SetSlots(newBgMaterialGradient, item.gradientTopColor, item.gradientBottomColor);
    newStyle = true;
    ++themeCounter;
    ShowBackground(backgroundType);
}

void ThemeManager::ChangeBackgroundType(int type) {
    // The tester's custom background freezes the style, and backgroundType keeps its value too.
    if (SettingsManager* tester = SettingsManager::instance.Get(); tester && tester->useCustomBG) return;
    // A value outside 0 to 2 asks for a random style.
    if (type < 0 || type > 2) type = engine::Random::Range(0, 3);
    backgroundType = type;
    ShowBackground(type);
}

void ThemeManager::ShowBackgroundPlane(int type) {
    // The second remainder brings negative values into range: -1 % 3 is -1, plus 3 is 2, so -1
    // shows the gradient, while 4 shows style 1.
    backgroundType = ((type % 3) + 3) % 3;
    ShowBackground(backgroundType);
}

void ThemeManager::ShowBackground(int type) {
    engine::Background* bg = background.Get();
    // Without a background the themes still reach the materials; only the choice of sky is
    // skipped.
    if (!bg) return;
    using engine::render::BackgroundKind;
    switch (type) {
        case 0:
            bg->kind = BackgroundKind::TiledTexture;
            bg->material = newStyle ? newBgMaterialTileTexture : bgMaterialTileTexture;
            break;
        case 1:
            bg->kind = BackgroundKind::SolidColor;
            bg->material = newStyle ? newBgMaterialOneColor : bgMaterialOneColor;
            break;
        // Style 2 lands here, and so does any value other than 0 and 1.
        default:
            bg->kind = BackgroundKind::Gradient;
            bg->material = newStyle ? newBgMaterialGradient : bgMaterialGradient;
            break;
    }
}
