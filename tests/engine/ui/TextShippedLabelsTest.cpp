// Every screen text of the shipped scene, in every language, fits its box as the renderer draws it:
// shrunk texts at some size down to their minimum, the others at their own size.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/MultiLanguageControl.h"

using namespace engine;

namespace {

// Climbs the parent pointers and puts each name in front, so a failure shows the whole path, such
// as Canvas/Panel/Label, where the bare name may occur many times.
std::string PathOf(const Object* o) {
    std::string p = o->name;
    for (const Object* q = o->parent(); q; q = q->parent()) p = q->name + "/" + p;
    return p;
}

}  // namespace

TEST(TextShippedLabels, FitTheirBoxesInEveryLanguage) {
    render::TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    // Widths depend on the font, so with another family in its place the test is skipped rather
    // than judged. Searching with rfind from position 0 matches only at the start of the name.
    if (r.FaceFamily("NotoSansCJK-JP").rfind("Noto Sans CJK", 0) != 0) GTEST_SKIP() << "Noto Sans CJK is not installed";
    const struct {
        SystemLanguage system;
        const char* name;
    } languages[] = {
        {SystemLanguage::English, "EN"},  {SystemLanguage::Turkish, "TR"},    {SystemLanguage::Russian, "RU"},
        {SystemLanguage::ChineseSimplified, "ZH"}, {SystemLanguage::Korean, "KO"}, {SystemLanguage::Japanese, "JA"},
        {SystemLanguage::Portuguese, "PT"}, {SystemLanguage::German, "DE"},   {SystemLanguage::French, "FR"},
        {SystemLanguage::Spanish, "ES"},  {SystemLanguage::Italian, "IT"},
    };
    Engine::SetScenes({"scenes/main.json"});
    int checked = 0;
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.name);
        Engine::Reset();
        // State that could carry the previous language over is cleared first, and the new language
        // is set before the load so that start-up code already sees it.
        GameUI::MultiLanguageControl::ResetStatics();
        Prefab::ClearCache();
        Prefs::DeleteAll();
        Application::OverrideSystemLanguage(lang.system);
        ASSERT_TRUE(Engine::LoadSceneNow(0));
        Engine::RunFrame(1.0f / 60);
        for (ui::Text* t : Engine::FindObjectsInScene<ui::Text>()) {
            auto* rt = t->gameObject()->GetComponent<ui::RectTransform>();
            if (!rt || t->text.empty()) continue;
            const ui::Rect rect = rt->rect();
            // The box sits at the origin because only its size matters here.
            const render::UiTextDesc d = SceneRenderer::DescribeText(*t, {0, 0, rect.width, rect.height});
            // At the reference canvas and at a 1280x720 window, where hinting widens small text.
            for (float scale : {1.0f, 720.0f / 1080.0f}) {
                // At the second scale, 2/3, a 300x60 box becomes 200x40 and a size of 30 becomes
                // 20.
                const float w = rect.width * scale, h = rect.height * scale;
                bool fits;
                if (d.autoSize) {
                    fits = r.FitSize(d.font, d.text, w, h, d.size * scale, d.sizeMin * scale, d.wrap, d.outline).fits;
                } else {
                    // A fixed size is rounded to whole pixels, so 20 at 2/3 scale is measured at
                    // 13. A wrap width of 0 stands for no wrapping. A word broken across lines
                    // fails even when the block fits.
                    auto e = r.Measure(d.font, int(std::lround(d.size * scale)), d.text, d.wrap ? int(w) : 0, d.outline);
                    fits = float(e.width) <= w && float(e.height) <= h && !e.brokeWord;
                }
                EXPECT_TRUE(fits) << PathOf(t->gameObject()) << " \"" << d.text << "\" in " << rect.width << "x"
                                  << rect.height << (d.autoSize ? " (shrinks)" : " (does not shrink)") << " at scale "
                                  << scale;
            }
            ++checked;
        }
    }
    // Keeps the test from passing with nothing checked. The count is a total over the languages,
    // one per text whatever the scale.
    EXPECT_GE(checked, 11) << "the scene's texts were found";
    std::printf("[ figures  ] %d label texts checked over 11 languages\n", checked);
    Engine::Reset();
    GameUI::MultiLanguageControl::ResetStatics();
    Application::OverrideSystemLanguage(std::nullopt);
    Engine::SetScenes({});
    Prefab::ClearCache();
}
