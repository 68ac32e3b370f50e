#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/SpriteRenderer.h"
#include "game/flow/ThemeManager.h"
#include "game/props/visual/VisualComponents.h"

using engine::Engine;
using engine::Object;

namespace {

class VisualComponentsTest : public GameTestBase {
protected:
    void Load(int arrowList) {
        engine::Random::ScriptInts({arrowList});
        LoadFixture("visual/decorations.json");
    }
    static Object* Find(const char* name) { return Engine::Find(name); }
    static std::string SpriteOf(const char* name) {
        return Find(name)->GetComponent<engine::ui::SpriteRenderer>()->sprite;
    }
};

// Each draw of the colour puts that list's sprite at every arrow's direction, so all arrows of a level
// copy share one colour; a list too short for a direction leaves that arrow as it was, with a log line.
TEST_F(VisualComponentsTest, ArrowsShowTheChosenListsSpriteAtTheirDirection) {
    struct Case { int list; const char* right; const char* up; const char* left; bool warns; };
    const Case cases[] = {
        {0, "arrow_green_0", "arrow_green_90", "arrow_green_180", false},
        {1, "arrow_blue_0", "arrow_blue_90", "arrow_blue_180", false},
        {2, "arrow_red_0", "arrow_red_90", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        engine::Engine::Reset();
        engine::LogCapture log;
        Load(c.list);
        Frame();
        EXPECT_EQ(Find("Arrows")->GetComponent<DirectionArrowManager>()->chosenList, c.list);
        EXPECT_EQ(SpriteOf("ArrowRight"), c.right);
        EXPECT_EQ(SpriteOf("ArrowUp"), c.up);  // cc90: the third sprite
        EXPECT_EQ(SpriteOf("ArrowLeft"), c.left);
        EXPECT_EQ(log.Contains("has no sprite for direction 4"), c.warns);
    }
}

TEST_F(VisualComponentsTest, TheThemesArrowListsWinOverTheLevels) {
    ThemeManager* theme = Engine::CreateObject("themes")->AddComponent<ThemeManager>();
    theme->SetEnabled(false);  // only its lists matter here, not its materials
    theme->blueArrows = {"t0", "t45", "t90", "t135", "t180", "t225", "t270", "t315"};
    theme->greenArrows.clear();
    Load(1);
    Frame();
    EXPECT_EQ(SpriteOf("ArrowUp"), "t90");
    EXPECT_EQ(SpriteOf("ArrowLeft"), "t180");
    engine::Engine::Reset();
    theme = Engine::CreateObject("themes")->AddComponent<ThemeManager>();
    theme->SetEnabled(false);
    theme->greenArrows.clear();
    Load(0);  // the theme has no green list: the level's own serves
    Frame();
    EXPECT_EQ(SpriteOf("ArrowUp"), "arrow_green_90");
}

TEST_F(VisualComponentsTest, AnArrowWithoutARendererIsLeftAlone) {
    Object* o = Engine::CreateObject("bare");
    DirectionArrow* a = o->AddComponent<DirectionArrow>();
    a->SetArrowSprite("icon_play");
    Frame(2);
    EXPECT_FALSE(a->spriteRenderer);
}

// The offset moves by frame step x speed along each chosen axis, wraps at one texture width, and an
// axis that is not chosen keeps the value it had.
TEST_F(VisualComponentsTest, ScrollingFollowsTheChosenAxesFrameByFrame) {
    struct Case { bool h, v; float speed; int frames; };
    const Case cases[] = {{true, true, 0.05f, 30}, {false, true, 0.5f, 90}, {true, false, 0.5f, 150}, {false, false, 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + std::to_string(c.v) + " " + std::to_string(c.frames));
        engine::Engine::Reset();
        Object* o = Engine::CreateObject("strip");
        auto* mr = o->AddComponent<engine::MeshRenderer>();
        mr->material = "Skull";
        mr->instanceMaterial()->textureOffset = {0.25f, 0.125f};
        auto* s = o->AddComponent<ScrollTexture>();
        s->scrollHorizontally = c.h;
        s->scrollVertically = c.v;
        s->scrollSpeed = c.speed;
        Frame();  // starts and reads the offset
        const engine::Vector2 before = mr->instanceMaterial()->textureOffset;
        float moved = 0;
        for (int i = 0; i < c.frames; ++i) {
            Frame();
            moved += engine::Time::deltaTime * c.speed;
        }
        const engine::Vector2 after = mr->instanceMaterial()->textureOffset;
        auto expect = [&](bool on, float from, float got) {
            EXPECT_NEAR(got, on ? std::fmod(from + moved, 1.0f) : from, 1e-4f);
            EXPECT_LT(got, 1.0f);
        };
        expect(c.h, before.x, after.x);
        expect(c.v, before.y, after.y);
        // Only this renderer's copy scrolls; the shared material others draw with stays put.
        EXPECT_EQ(mr->sharedMaterial()->textureOffset.x, 0.0f);
    }
}

TEST_F(VisualComponentsTest, ScrollingWithoutARendererDoesNothing) {
    Object* o = Engine::CreateObject("bare");
    o->AddComponent<ScrollTexture>();
    Frame(5);
    EXPECT_FALSE(o->GetComponent<engine::MeshRenderer>());
}

// The turn is per frame: n frames turn the item n steps, whatever the frame time.
TEST_F(VisualComponentsTest, ItemsTurnByTheirStepEachFrame) {
    Load(0);
    Object* item = Find("Rotator");
    Frame();
    const float start = item->transform().localEulerAngles().z;
    Frame(30);
    EXPECT_NEAR(std::fmod(item->transform().localEulerAngles().z - start + 360.0f, 360.0f), 60.0f, 0.05f);
}

// The effect removes its object once its particles are gone; an object with no effect stays.
TEST_F(VisualComponentsTest, AnEffectRemovesItselfOnlyWhenItHasEndedAndExists) {
    Load(0);
    engine::Handle<Object> effect = Find("Effect");
    engine::Handle<Object> bare = Find("NoEffect");
    Frame();
    ASSERT_TRUE(effect);
    ASSERT_TRUE(effect->GetComponent<engine::ParticleSystem>()->IsAlive());
    Frame(60);  // 1 s of the 1.5 s effect
    EXPECT_TRUE(effect);
    EXPECT_TRUE(RunUntil([&] { return !effect; }, 60));
    Frame(600);
    EXPECT_TRUE(bare);
}

TEST_F(VisualComponentsTest, TheColourTableAnswersTheFirstMatchOrRed) {
    Object* o = Engine::CreateObject("table");
    auto* t = o->AddComponent<MaterialColorPair>();
    const engine::Color red(1, 0, 0, 1);
    auto same = [](engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    EXPECT_TRUE(same(t->GetColor("skull"), red));
    t->colors = {{"skull", engine::Color(0, 1, 0, 1)}, {"crown", engine::Color(0, 0, 1, 1)}, {"skull", engine::Color(1, 1, 1, 1)}};
    EXPECT_TRUE(same(t->GetColor("skull"), engine::Color(0, 1, 0, 1)));
    EXPECT_TRUE(same(t->GetColor("crown"), engine::Color(0, 0, 1, 1)));
    EXPECT_TRUE(same(t->GetColor("coin"), red));
}

}  // namespace
