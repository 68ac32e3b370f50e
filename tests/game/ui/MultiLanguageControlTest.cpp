/*
 * Checks how translations are read, how a language is chosen and how fonts follow it. The rule
 * tests call the static functions directly with small documents, while the LocalisationTest cases
 * write a language file into a temporary resource root and create a live MultiLanguageControl on
 * it. The last two tests read the shipped scene and texts instead. Because the control keeps
 * static state, each fixture case starts from a reset engine, reset statics and empty prefs, and
 * loops that create several controls repeat the reset between rounds.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/TextRasterizer.h"
#include "game/ui/MultiLanguageControl.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

using namespace GameUI;
using engine::SystemLanguage;

namespace {
// Each entry carries one reading rule: "hello" has two EN children, "dup" appears twice but has EN
// only once, "empty" has an EN child without text, Other is not a TextKey, and "ent" mixes an
// entity with a nested element.
const char* kDoc = R"(<?xml version="1.0" encoding="utf-8"?>
<Root><Texts>
  <TextKey name="hello"><EN>Hello</EN><TR>Merhaba</TR><EN>Second</EN></TextKey>
  <TextKey name="dup"><TR>bir</TR><EN>only english</EN></TextKey>
  <TextKey name="dup"><TR>iki</TR></TextKey>
  <TextKey name="empty"><EN></EN></TextKey>
  <Other name="skipped"><EN>no</EN></Other>
  <TextKey name="ent"><EN>A &amp; <b>B</b></EN></TextKey>
</Texts><Ignored/></Root>)";

// Returns the table even when reading fails, so a caller can check that a refused document left
// nothing in it. The reason text is dropped; only the flag is passed on, and only if asked for.
std::unordered_map<std::string, std::string> Parse(const std::string& xml, LanguageType lang, bool* ok = nullptr) {
    std::unordered_map<std::string, std::string> out;
    std::string reason;
    bool r = MultiLanguageControl::ParseDocument(xml, lang, out, reason);
    if (ok) *ok = r;
    return out;
}

// Owns a temporary resource directory per process. A case fills it through UseResource or by
// copying files, and TearDown points the engine back at the real assets before the directory is
// deleted.
class LocalisationTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        engine::Engine::Reset();
        MultiLanguageControl::ResetStatics();
        engine::Prefs::DeleteAll();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("leapway-lang-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "text");
    }
    void TearDown() override {
        engine::Engine::Reset();
        MultiLanguageControl::ResetStatics();
        engine::Application::OverrideSystemLanguage(std::nullopt);
        // One case registers its own scene list, which must not stay for later tests.
        engine::Engine::SetScenes({});
        engine::Prefab::ClearCache();
        engine::Resources::SetRoot(std::filesystem::path(LEAPWAY_SOURCE_DIR) / "assets");
        std::filesystem::remove_all(dir);
    }
    // A null pointer means no file at all, which is a different case from a pointer to an empty
    // string: that writes an empty file. The old file is removed first, so null also works after
    // an earlier call. The stream is a temporary and closes at the end of its statement, so the
    // content is on disk before the root changes.
    void UseResource(const std::string* content) {
        std::filesystem::remove(dir / "text" / "LangTexts.xml");
        if (content) std::ofstream(dir / "text" / "LangTexts.xml") << *content;
        engine::Resources::SetRoot(dir);
    }
};
}  // namespace

TEST(LocalisationRules, SystemLanguageChoice) {
    // Three Chinese variants fold into ZH, and Dutch, which has no translation of its own, falls
    // back to EN.
    struct { SystemLanguage in; LanguageType out; } cases[] = {
        {SystemLanguage::ChineseTraditional, LanguageType::ZH}, {SystemLanguage::ChineseSimplified, LanguageType::ZH},
        {SystemLanguage::Chinese, LanguageType::ZH}, {SystemLanguage::Dutch, LanguageType::EN},
        {SystemLanguage::Turkish, LanguageType::TR}, {SystemLanguage::Russian, LanguageType::RU},
        {SystemLanguage::Korean, LanguageType::KO}, {SystemLanguage::Japanese, LanguageType::JA},
        {SystemLanguage::Portuguese, LanguageType::PT}, {SystemLanguage::German, LanguageType::DE},
        {SystemLanguage::French, LanguageType::FR}, {SystemLanguage::Spanish, LanguageType::ES},
        {SystemLanguage::Italian, LanguageType::IT}, {SystemLanguage::English, LanguageType::EN},
    };
    for (auto& c : cases) EXPECT_EQ(MultiLanguageControl::ChooseLanguage(c.in), c.out);
    // A locale name is read with or without its encoding suffix, and the plain "C" locale counts
    // as English.
    EXPECT_EQ(engine::Application::ParseLocale("zh_TW.UTF-8"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(engine::Application::ParseLocale("tr_TR.UTF-8"), SystemLanguage::Turkish);
    EXPECT_EQ(engine::Application::ParseLocale("nl_NL"), SystemLanguage::Dutch);
    EXPECT_EQ(engine::Application::ParseLocale("C"), SystemLanguage::English);
}

TEST(LocalisationRules, XmlReadingRules) {
    auto en = Parse(kDoc, LanguageType::EN);
    EXPECT_EQ(en["hello"], "Hello");  // the first EN child counts
    EXPECT_EQ(en["dup"], "only english");
    EXPECT_EQ(en["empty"], "No Text for empty found");
    // Uses count because the index operator would itself add the key to the map.
    EXPECT_EQ(en.count("skipped"), 0u);
    EXPECT_EQ(en["ent"], "A & B");  // all text below, entities resolved
    auto tr = Parse(kDoc, LanguageType::TR);
    EXPECT_EQ(tr["hello"], "Merhaba");
    // Duplicates are judged per language. Both "dup" entries have a TR child, so TR gets the
    // warning text, while EN occurs in just one of them and reads normally above.
    EXPECT_EQ(tr["dup"], "dup has been found multiple times in the XML allowed only once!");
    // A missing child gives no entry at all, whereas the empty EN child above gives a placeholder
    // text.
    EXPECT_EQ(tr.count("empty"), 0u);
    EXPECT_EQ(MultiLanguageControl::MissingText("play", LanguageType::TR), "play[TR] No Text defined");

    const char* broken[] = {
        "not xml at all",
        R"(<?xml version="1.0"?>)",                                               // no root
        R"(<?xml version="1.0"?><Root></Root>)",                                  // no container
        R"(<?xml version="1.0"?><Root><Texts><TextKey><EN>x</EN></TextKey></Texts></Root>)",  // no name
    };
    for (const char* b : broken) {
        // Starts as true so that only a real refusal by the parser can turn it false.
        bool ok = true;
        auto t = Parse(b, LanguageType::EN, &ok);
        EXPECT_FALSE(ok) << b;
        EXPECT_TRUE(t.empty()) << b;
    }
}

// Covers a missing file, an empty file and a file that is not XML. All three must end the same
// way: marker texts for the player and a single log line.
TEST_F(LocalisationTest, BrokenResourceGivesOneLogLineAndNoReloads) {
    std::string notXml = "<<<";
    std::string empty;
    const std::string* contents[] = {nullptr, &empty, &notXml};
    for (const std::string* c : contents) {
        MultiLanguageControl::ResetStatics();
        UseResource(c);
        // Capturing starts before the control is created, so a line logged during creation is
        // counted too.
        engine::LogCapture log;
        auto* mlc = engine::Engine::CreateObject("lang")->AddComponent<MultiLanguageControl>();
        // Five lookups against one expected log line show that a failed read is remembered and not
        // tried again on every call.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(mlc->GetText("loading"), "loading[EN] No Text defined");
        EXPECT_EQ(log.Count("LangTexts"), 1);
        engine::Engine::Reset();
    }
}

TEST_F(LocalisationTest, DeeplyNestedTextIsRefusedWholeWithOneLine) {
    // Builds a document with one ordinary key and one key whose text sits inside the given number
    // of nested b elements. The ordinary key shows whether a refusal drops the whole document or
    // just the deep entry.
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<b>";
            close += "</b>";
        }
        return std::string(R"(<?xml version="1.0" encoding="utf-8"?><Root><Texts>)") +
               R"(<TextKey name="hello"><EN>Hello</EN></TextKey><TextKey name="deep"><EN>)" + open + "x" +
               close + "</EN></TextKey></Texts></Root>";
    };
    // Taken from the class, so the boundary cases move along when the limit is changed.
    const int limit = MultiLanguageControl::MaxTextNesting;
    struct Case {
        int levels;  // elements around the text inside the translation
        // The boundary lies between limit - 1 and limit nested elements. The two huge depths reach
        // far past it: at seven characters per level, the last document holds about seven million
        // characters of tags, a depth at which a reader that recursed once per level could exhaust
        // the stack.
        bool read;
    } cases[] = {{limit - 1, true}, {limit, false}, {100000, false}, {1000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        MultiLanguageControl::ResetStatics();
        const std::string doc = nested(c.levels);
        UseResource(&doc);
        engine::LogCapture log;
        auto* mlc = engine::Engine::CreateObject("lang")->AddComponent<MultiLanguageControl>();
        // "hello" comes before the deep entry and is shallow itself, yet it is lost too when the
        // document is refused.
        EXPECT_EQ(mlc->GetText("hello"), c.read ? "Hello" : "hello[EN] No Text defined");
        EXPECT_EQ(mlc->GetText("deep"), c.read ? "x" : "deep[EN] No Text defined");
        EXPECT_EQ(log.Count("LangTexts"), c.read ? 0 : 1);
        if (!c.read) {
            EXPECT_TRUE(log.Contains("nests deeper than " + std::to_string(limit) + " levels"));
        }
        engine::Engine::Reset();
    }
}

// Follows one Turkish start from language choice to fonts. There is no record for Turkish and
// there are two records for type 0, so both the fallback and the choice of the first match are
// covered.
TEST_F(LocalisationTest, LanguageFromSystemAndFontsByRecord) {
    std::string doc = kDoc;
    UseResource(&doc);
    engine::Application::OverrideSystemLanguage(SystemLanguage::Turkish);
    std::vector<std::string> errors;
    engine::Scene::LoadJson(engine::Json::parse(R"({"objects":[
      {"id":"label","components":[{"type":"Text","font":"Old","sharedMaterial":"old-title"}]},
      {"id":"plain","components":[{"type":"Text","font":"Old","sharedMaterial":"unknown"}]},
      {"id":"lang","components":[{"type":"MultiLanguageControl","tapToStartText":{"ref":"label"},"allFonts":[
          {"languageType":0,"fontAsset":"Latin","defaultFontMaterial":"latin-default","titleFontMaterial":"latin-title"},
          {"languageType":2,"fontAsset":"Cyr","defaultFontMaterial":"cyr-default","titleFontMaterial":"cyr-title"},
          {"languageType":0,"fontAsset":"Old","defaultFontMaterial":"old-default","titleFontMaterial":"old-title"}]}]}
    ]})"), "test", nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    auto* mlc = MultiLanguageControl::Instance.Get();
    ASSERT_NE(mlc, nullptr);
    // Chosen at creation: Turkish texts before anything starts.
    EXPECT_EQ(mlc->CurrentLanguage(), LanguageType::TR);
    // The choice is also stored in the prefs, as the language code and not as a number.
    EXPECT_EQ(engine::Prefs::GetString("CurrentLang"), "TR");
    EXPECT_EQ(mlc->GetText("hello"), "Merhaba");
    // Texts are available from creation on, but labels are filled and fonts set only when the
    // components start in this frame.
    engine::Engine::RunFrame(1.0f / 60);
    // Turkish keeps the EN font record; texts are re-fonted and their materials matched by role.
    auto roots = engine::Engine::RootObjects();
    auto* label = roots[0]->GetComponent<engine::ui::Text>();
    auto* plain = roots[1]->GetComponent<engine::ui::Text>();
    EXPECT_EQ(label->font, "Latin");
    // The old material "old-title" is the title material of the "Old" record, so the label takes
    // the title material of the chosen record, "latin-title".
    EXPECT_EQ(label->material, "latin-title");
    // "unknown" belongs to no record, so there is no role to carry over and the default material
    // is used.
    EXPECT_EQ(plain->material, "latin-default");
    // The test document has no "tapToStart", so the label shows the marker for the current
    // language.
    EXPECT_EQ(label->text, "tapToStart[TR] No Text defined");
    // A later language change rewrites texts, not fonts.
    mlc->ChangeLanguage(LanguageType::EN);
    EXPECT_EQ(mlc->GetText("hello"), "Hello");
    EXPECT_EQ(label->font, "Latin");
}

// Every scene is authored in the Latin font; a reload must not trust the font the previous scene chose.
TEST_F(LocalisationTest, ReloadedSceneTextsTakeTheLanguageFont) {
    const std::filesystem::path source = LEAPWAY_SOURCE_DIR;
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    // Scene and texts are both looked up under one root, so the fixture scene and the shipped
    // texts are copied side by side into the temporary directory.
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::copy_file(source / "tests/fixtures/ui/fonts-scene.json", dir / "scenes/fonts-scene.json", overwrite);
    std::filesystem::copy_file(source / "assets/text/LangTexts.xml", dir / "text/LangTexts.xml", overwrite);
    engine::Resources::SetRoot(dir);
    engine::Engine::SetScenes({"scenes/fonts-scene.json"});

    struct Case {
        SystemLanguage system;
        const char* font;
        const char* materials;  // the record's material prefix
    } cases[] = {
        {SystemLanguage::Japanese, "NotoSansCJK-JP", "CJK-JA-"},
        {SystemLanguage::ChineseSimplified, "NotoSansCJK-SC", "CJK-ZH-"},
        {SystemLanguage::Korean, "NotoSansCJK-KR", "CJK-KO-"},
        {SystemLanguage::German, "DejaVuSans", "Latin-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        engine::Engine::Reset();
        MultiLanguageControl::ResetStatics();
        engine::Prefab::ClearCache();
        engine::Application::OverrideSystemLanguage(c.system);
        // Run after each kind of load. An ASSERT in here leaves only the lambda, not the test, so
        // the remaining loads still run after a failure.
        auto expectLanguageFont = [&](const char* when) {
            SCOPED_TRACE(when);
            struct Want {
                const char* object;
                const char* role;
            } wants[] = {{"Title", "Title"}, {"Racer label", "BlackOutline"}, {"Hint", "TitleUnderlayBlue"}};
            for (const Want& w : wants) {
                engine::ui::TextBase* t = nullptr;
                for (engine::Object* o : engine::Engine::AllObjects())
                    if (o->name == w.object) t = o->GetComponent<engine::ui::TextBase>();
                ASSERT_NE(t, nullptr) << w.object;
                EXPECT_EQ(t->font, c.font) << w.object;
                // The material name is the record's prefix plus the role the text had when
                // authored: "CJK-JA-" and "Title" give "CJK-JA-Title".
                EXPECT_EQ(t->material, std::string(c.materials) + w.role) << w.object;
                EXPECT_EQ(t->sharedMaterial, t->material) << w.object;
            }
            auto* mlc = MultiLanguageControl::Instance.Get();
            ASSERT_NE(mlc, nullptr);
            // After a reload the control of the previous scene must be gone, leaving exactly one.
            EXPECT_EQ(engine::Engine::FindObjectsInScene<MultiLanguageControl>().size(), 1u);
            auto* title = mlc->labels[0].Get();
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->text, mlc->GetText("tapToStart"));
            // Both kinds of substitute text, for a missing key and for an empty one, contain "No
            // Text", so this proves a real translation.
            EXPECT_EQ(title->text.find("No Text"), std::string::npos);
        };
        // Loads at once, but the components still need a frame to start before their fonts can be
        // checked.
        ASSERT_TRUE(engine::Engine::LoadSceneNow(0));
        engine::Engine::RunFrame(1.0f / 60);
        expectLanguageFont("first load");
        ASSERT_TRUE(engine::Engine::LoadSceneNow(0));
        engine::Engine::RunFrame(1.0f / 60);
        expectLanguageFont("reloaded now");
        engine::Engine::LoadScene(0);
        engine::Engine::RunFrame(1.0f / 60);  // loads at the end of this frame
        engine::Engine::RunFrame(1.0f / 60);  // starts the new scene
        expectLanguageFont("reloaded at the end of a frame");
    }
}

TEST(LocalisationShipped, CjkRecordsDrawWithTheirLanguageFace) {
    engine::render::TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    // A search from position 0 that does not return 0 means the family name does not begin with
    // the wanted text. Without the font installed the faces cannot be compared, so the test is
    // skipped.
    if (r.FaceFamily("NotoSansCJK").rfind("Noto Sans CJK", 0) != 0) GTEST_SKIP() << "Noto Sans CJK is not installed";
    auto text = engine::Resources::ReadText("scenes/main.json");
    ASSERT_TRUE(text.has_value());
    const engine::Json scene = engine::Json::parse(*text);
    engine::Json fonts;
    for (const auto& o : scene["objects"])
        for (const auto& comp : o.value("components", engine::Json::array()))
            if (comp.value("type", "") == "MultiLanguageControl") fonts = comp["allFonts"];
    ASSERT_TRUE(fonts.is_array());
    std::map<LanguageType, std::string> want = {{LanguageType::EN, "DejaVu Sans"},
                                                {LanguageType::RU, "DejaVu Sans"},
                                                {LanguageType::ZH, "Noto Sans CJK SC"},
                                                {LanguageType::KO, "Noto Sans CJK KR"},
                                                {LanguageType::JA, "Noto Sans CJK JP"}};
    std::set<LanguageType> seen;
    for (const auto& rec : fonts) {
        auto lang = static_cast<LanguageType>(rec["languageType"].get<int>());
        std::string asset = rec["fontAsset"].get<std::string>();
        // Stops at a record for a language not listed in the table. It also keeps the index
        // lookups below from adding entries to the table, which would spoil the size comparison at
        // the end.
        ASSERT_TRUE(want.count(lang)) << asset;
        seen.insert(lang);
        SCOPED_TRACE(asset);
        EXPECT_EQ(r.FaceFamily(asset), want[lang]);
        // Bold screen texts ask for the same name with "-Bold".
        EXPECT_EQ(r.FaceFamily(asset + "-Bold").rfind(want[lang], 0), 0u);
    }
    // Each language seen is in the table, so equal sizes mean that none of the expected records is
    // missing.
    EXPECT_EQ(seen.size(), want.size());
}

TEST(LocalisationShipped, EveryKeyInEveryLanguage) {
    auto xml = engine::Resources::ReadText("text/LangTexts.xml");
    ASSERT_TRUE(xml.has_value());
    const char* keys[] = {"loading", "tapToStart", "finalLap", "lap", "passSeasonsTo", "worldRecord"};
    // Eleven values, 0 to 10. Adding a language means raising this bound, or its texts go
    // unchecked.
    for (int l = 0; l <= 10; ++l) {
        std::unordered_map<std::string, std::string> t;
        std::string reason;
        ASSERT_TRUE(MultiLanguageControl::ParseDocument(*xml, static_cast<LanguageType>(l), t, reason)) << reason;
        // Label keys need an entry in each language; the keys listed above must also hold a real
        // text, not the placeholder for an empty one.
        for (auto& spec : MultiLanguageControl::LabelTable()) EXPECT_TRUE(t.count(spec.key)) << spec.key << " " << l;
        for (const char* k : keys) {
            ASSERT_TRUE(t.count(k));
            EXPECT_EQ(t[k].find("No Text"), std::string::npos);
        }
    }
}
