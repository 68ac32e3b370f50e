/*
 * Checks how ThemeManager writes a theme's colours and textures into shared materials and switches
 * the kind of sky. Most tests build a sky and a manager with Make, then change themes and read the
 * result back from MaterialLibrary by material name. An old and a new theme list share one
 * counter, and the static NewTheme switch picks the list a race uses. Materials and switches
 * outlive a test, so the fixture resets them. The last test keeps the lists the component loads by
 * itself and checks them against the sprites.
 */
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/Background.h"
#include "engine/render/MaterialLibrary.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/ThemeManager.h"

using engine::Color;
using engine::Engine;
using engine::MaterialLibrary;
using engine::render::BackgroundKind;

namespace {

class ThemeManagerTest : public FlowTest {
protected:
    void TearDown() override {
        MaterialLibrary::Clear();
        // A switch left at false would send the next test's races to the old list.
        FirebaseController::NewTheme = true;
        FirebaseController::BackgroundType = 0;
        FlowTest::TearDown();
    }
    // Each colour role puts the value in its own channels: red for ground, green for gradient top,
    // blue for gradient bottom, red with green for the single colour. A check on one channel thus
    // shows which role reached a material.
    static LevelNewTheme NewThemeOf(float ground) {
        LevelNewTheme t;
        t.groundColor = {ground, 0, 0, 1};
        t.gradientTopColor = {0, ground, 0, 1};
        t.gradientBottomColor = {0, 0, ground, 1};
        t.onlyOneColor = {ground, ground, 0, 1};
        return t;
    }
    // The component arrives with the shipped lists, so both are replaced here: one old theme, and
    // new themes whose value is 0.1 * (i + 1). No frame runs, so the start step waits for the
    // test's first Frame.
    ThemeManager* Make(int newThemeCount, engine::Background** sky = nullptr) {
        auto* bg = Engine::CreateObject("sky")->AddComponent<engine::Background>();
        if (sky) *sky = bg;
        auto* tm = Engine::CreateObject("theme")->AddComponent<ThemeManager>();
        tm->themes = {LevelTheme{"side", "ground", "tiles", {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}}};
        tm->newThemes.clear();
        for (int i = 0; i < newThemeCount; ++i) tm->newThemes.push_back(NewThemeOf(0.1f * (i + 1)));
        return tm;
    }
    static float Ground() { return MaterialLibrary::Get("Ground")->color.r; }
};

TEST_F(ThemeManagerTest, StartAppliesFirstThemeAndRacesStepThroughTheList) {
    struct Case { int count; std::vector<int> races; };
    // Start uses theme 0, so races go on from 1 and wrap: with three themes 1, 2, 0, 1. A single
    // theme repeats.
    for (const Case& c : {Case{3, {1, 2, 0, 1}}, Case{1, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.count);
        ThemeManager* tm = Make(c.count);
        Frame();
        EXPECT_FLOAT_EQ(Ground(), 0.1f);
        for (int idx : c.races) {
            tm->ChangeThemeForRace();
            EXPECT_FLOAT_EQ(Ground(), 0.1f * (idx + 1));
        }
        Engine::Destroy(tm->gameObject());
        // The next case makes a second manager within the same test, so the first one must be gone
        // and the static empty before that.
        ThemeManager::Instance = nullptr;
        Frame();
    }
}

TEST_F(ThemeManagerTest, ThemesRewriteSharedMaterialsAndShareOneCounter) {
    ThemeManager* tm = Make(3);
    Frame();  // new theme 0
    FirebaseController::NewTheme = false;
    tm->ChangeThemeForRace();  // old list, counter 1 -> its only theme
    EXPECT_EQ(MaterialLibrary::Get("Stone")->mainTexture, "side");
    EXPECT_EQ(MaterialLibrary::Get("Ground")->mainTexture, "ground");
    EXPECT_EQ(MaterialLibrary::Get("BgTileTexture")->mainTexture, "tiles");
    auto grad = MaterialLibrary::Get("BgGradient")->namedColors;
    // The old theme's red top colour fills the two upper slots and its blue bottom colour the two
    // lower ones.
    EXPECT_FLOAT_EQ(grad["_OverTopColor"].r, 1);
    EXPECT_FLOAT_EQ(grad["_GradientTopColor"].r, 1);
    EXPECT_FLOAT_EQ(grad["_GradientBottomColor"].b, 1);
    EXPECT_FLOAT_EQ(grad["_BelowBottomColor"].b, 1);
    // Green is 1 only in the theme's white colour, not in its red or blue one, so this proves that
    // all four slots took the single colour.
    for (const char* slot : {"_OverTopColor", "_GradientTopColor", "_GradientBottomColor", "_BelowBottomColor"})
        EXPECT_FLOAT_EQ(MaterialLibrary::Get("BgOneColor")->namedColors[slot].g, 1) << slot;
    FirebaseController::NewTheme = true;
    tm->ChangeThemeForRace();  // counter 2: new theme 2
    // The race on the old list also counted, so the new list skips theme 1: 2 % 3 = 2, and theme 2
    // has 0.1 * 3 = 0.3.
    EXPECT_FLOAT_EQ(Ground(), 0.3f);
    EXPECT_FLOAT_EQ(MaterialLibrary::Get("NewBgGradient")->namedColors["_GradientTopColor"].g, 0.3f);
    // The counter runs on past the list's length instead of returning to 0; only the lookup wraps.
    EXPECT_EQ(tm->themeCounter, 3);
}

TEST_F(ThemeManagerTest, BackgroundTypeShowsOneStyleAndOthersDrawAtRandom) {
    engine::Background* sky = nullptr;
    ThemeManager* tm = Make(2, &sky);
    Frame();
    struct Case { int type; BackgroundKind kind; const char* material; };
    for (const Case& c : {Case{0, BackgroundKind::TiledTexture, "NewBgTileTexture"},
                          Case{1, BackgroundKind::SolidColor, "NewBgOneColor"},
                          Case{2, BackgroundKind::Gradient, "NewBgGradient"}}) {
        tm->ChangeBackgroundType(c.type);
        EXPECT_EQ(sky->kind, c.kind);
        EXPECT_EQ(sky->material, c.material);
    }
    // A fixed seed makes the 30 draws repeatable, so the check that each style turns up cannot
    // fail by chance.
    engine::Random::Seed(7);
    std::vector<int> drawn;
    for (int i = 0; i < 30; ++i) {
        tm->ChangeBackgroundType(5);
        // After a type outside 0 to 2 the field holds the style drawn, not the 5 passed in.
        drawn.push_back(tm->backgroundType);
    }
    for (int t : {0, 1, 2}) EXPECT_NE(std::count(drawn.begin(), drawn.end(), t), 0) << t;
}

TEST_F(ThemeManagerTest, EmptyListLeavesTheLookAndLogs) {
    ThemeManager* tm = Make(0);
    tm->themes.clear();
    engine::LogCapture log;
    // No frame has run, so the two log lines counted below come from these two calls, one each.
    tm->ChangeNewTheme();
    tm->ChangeTheme();
    EXPECT_EQ(tm->themeCounter, 0);
    EXPECT_EQ(log.Texts().size(), 2u);
}

TEST_F(ThemeManagerTest, ShippedThemesLoadAndBadTextKeepsTheLists) {
    auto* tm = Engine::CreateObject("theme")->AddComponent<ThemeManager>();
    EXPECT_GE(tm->themes.size(), 1u);
    EXPECT_GE(tm->newThemes.size(), 3u);
    // Eight directions in each colour, each a sprite the game ships.
    for (const auto* list : {&tm->greenArrows, &tm->blueArrows, &tm->redArrows}) {
        ASSERT_EQ(list->size(), 8u);
        for (const std::string& name : *list)
            EXPECT_TRUE(engine::Resources::ReadText("sprites/" + name + ".svg").has_value()) << name;
    }
    for (const LevelNewTheme& t : tm->newThemes)
        EXPECT_TRUE(engine::Resources::ReadText("sprites/" + t.bgTexture + ".svg").has_value()) << t.bgTexture;
    auto before = tm->newThemes.size();
    engine::LogCapture log;
    // The array is never closed, so parsing fails. The call must return false, log once and leave
    // the loaded lists as they were.
    EXPECT_FALSE(tm->LoadThemes("[1,2"));
    EXPECT_EQ(tm->newThemes.size(), before);
    EXPECT_EQ(log.Texts().size(), 1u);
}

}  // namespace
