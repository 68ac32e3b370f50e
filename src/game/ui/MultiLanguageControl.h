#pragma once
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBase.h"
#include "game/common/Enums.h"

namespace GameUI {

// One language's font and its materials by role.
struct LanguageFont {
    LanguageType languageType = LanguageType::EN;
    std::string fontAsset;
    std::string defaultFontMaterial;
    std::string blackOutlineFontMaterial;
    std::string titleFontMaterial;
    std::string titleUnderlayFontMaterial;
    std::string titleUnderlayBlackFontMaterial;
    std::string titleUnderlayBlueFontMaterial;
    std::string transparentOutline;
    template <class V>
    void Fields(V& v) {
        v("languageType", languageType);
        v("fontAsset", fontAsset);
        v("defaultFontMaterial", defaultFontMaterial);
        v("blackOutlineFontMaterial", blackOutlineFontMaterial);
        v("titleFontMaterial", titleFontMaterial);
        v("titleUnderlayFontMaterial", titleUnderlayFontMaterial);
        v("titleUnderlayBlackFontMaterial", titleUnderlayBlackFontMaterial);
        v("titleUnderlayBlueFontMaterial", titleUnderlayBlueFontMaterial);
        v("transparentOutline", transparentOutline);
    }
};

// Owns every visible text: the key-to-text table of the current language, the fixed labels and fonts.
class MultiLanguageControl : public engine::Component {
public:
    using LanguageChangedHandler = engine::Event<>;
    static inline engine::Handle<MultiLanguageControl> Instance;
    static inline std::unordered_map<std::string, std::string> texts;
    static inline LanguageChangedHandler OnLanguageChanged;

    std::vector<LanguageFont> allFonts;
    // Index into this scene's allFonts of the record chosen at start; -1 until chosen. Per instance,
    // so a reloaded scene chooses again rather than trusting the previous scene's choice.
    int currentFont = -1;

    // The fixed labels, by field name, with the key each shows.
    struct LabelSpec {
        const char* field;
        const char* key;
    };
    static const std::array<LabelSpec, 49>& LabelTable();
    std::array<engine::Handle<engine::ui::Text>, 49> labels;

    template <class V>
    void Fields(V& v) {
        v("allFonts", allFonts);
        for (size_t i = 0; i < labels.size(); ++i) v(LabelTable()[i].field, labels[i]);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    LanguageType CurrentLanguage() const { return currentLanguage; }
    void SetCurrentLanguage(LanguageType lang);
    void ChangeLanguage(LanguageType lang);
    std::string GetText(const std::string& key);
    // Both return whether any text was re-fonted.
    bool ChangeFontForAllTextsInScene();
    bool ChangeFontsForSelectedTextsInScene(const std::vector<engine::ui::TextBase*>& selected);

    // The language a system language maps to.
    static LanguageType ChooseLanguage(engine::SystemLanguage system);
    // Markup inside one translation nests a few levels at most; a translation with nodes deeper than this
    // below it marks a damaged or hostile file, and the whole document is refused.
    static constexpr int MaxTextNesting = 32;
    // Parses a LangTexts document for one language; false (with a reason) when it cannot be read.
    static bool ParseDocument(const std::string& xml, LanguageType lang,
                              std::unordered_map<std::string, std::string>& out, std::string& reason);
    static std::string MissingText(const std::string& key, LanguageType lang);
    // For screens that may run without a controller (test scenes): the live controller's text, or
    // the key itself; and whether the live controller shows English (true without one).
    static std::string LiveText(const std::string& key);
    static bool LiveIsEnglish();
    // Statics survive scene reloads; tests start clean.
    static void ResetStatics();

    static std::unordered_map<std::string, std::string>& GetTexts();
    static void LoadTexts();
    void ApplyTexts();
    void ApplyLanguageFont();
    const LanguageFont* CurrentFontRecord() const;
    // The record a language draws with: RU, ZH, KO and JA their own, every other language EN's.
    const LanguageFont* FontRecordFor(LanguageType lang) const;
    // A text carries a record when it has the record's font asset and one of its materials.
    static bool Carries(const engine::ui::TextBase& t, const LanguageFont& f);
    std::string MatchFontMaterial(const std::string& material, const LanguageFont& target) const;

private:
    bool Refont(engine::ui::TextBase* t);
    static inline LanguageType currentLanguage = LanguageType::EN;
    // Reading is tried at most once per language setting, so a broken resource is not re-read per lookup.
    static inline bool loadAttempted = false;
    static inline bool applying = false;
};

}  // namespace GameUI
