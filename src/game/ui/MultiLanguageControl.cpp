/*
 * Keeps the texts of the current language and writes them into the fixed labels, in a font record
 * that suits the language. Data runs from the LangTexts resource through ParseDocument into the
 * static texts map, and from there through GetText to the labels and other callers. The map, the
 * language and the load flag are static and outlive a scene, while labels and font records belong
 * to one component. Awake sets Instance before the language, because LoadTexts reaches the labels
 * through Instance; Start then writes the labels and settles the fonts.
 */
#include "game/ui/MultiLanguageControl.h"

#include <pugixml.hpp>

#include "engine/services/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/services/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/ui/WorldText.h"
#include "game/flow/GameManager.h"

namespace GameUI {

REGISTER_COMPONENT(MultiLanguageControl);

// Row i describes labels[i]: Fields binds that handle under the row's field name and ApplyTexts
// writes the row's key into it. Adding or removing a label therefore means changing the array size
// here and in the header together; a row left out would leave null pointers at the end.
const std::array<MultiLanguageControl::LabelSpec, 49>& MultiLanguageControl::LabelTable() {
    static const std::array<LabelSpec, 49> table = {{
        {"tapToStartText", "tapToStart"},
        {"newMapUnlockedText", "newMapUnlocked"},
        {"newMapOkText", "ok"},
        {"bonusTipText", "collectCoins"},
        {"earnedBonusTitle", "youEarned"},
        {"bonusRaceAgainText", "playAgain"},
        {"recordFinishPlayAgainText", "playAgain"},
        {"bonusNextRaceText", "nextRace"},
        {"rateUsTitle", "rateUs"},
        {"dontRateButtonText", "dontRate"},
        {"rateButtonText", "rate"},
        {"leaderboardText", "leaderboard"},
        {"tryAgainWithVideoText", "raceAgain"},
        {"tryAgainText", "raceAgain"},
        {"seasonCompletedText", "seasonCompleted"},
        {"nextRaceText", "nextGame"},
        {"returnToMainMenuText", "exit"},
        {"waitingForOthersText", "waitingOthers"},
        {"finalLapTextUnderlay", "finalLap"},
        {"finalLapText", "finalLap"},
        {"loadingBonusText", "loading"},
        {"loadingBonusTitleUnderlay", "bonus"},
        {"loadingBonusTitle", "bonus"},
        {"bonusFinishTitleUnderlay", "bonus"},
        {"bonusFinishTitle", "bonus"},
        {"mainMenuBonusTextUnderlay", "bonus"},
        {"mainMenuBonusText", "bonus"},
        {"loadingBonusLevelTextUnderlay", "level"},
        {"loadingBonusLevelText", "level"},
        {"bonusFinishLevelTextUnderlay", "level"},
        {"bonusFinishLevelText", "level"},
        {"mainMenuBonusLevelTextUnderlay", "level"},
        {"mainMenuBonusLevelText", "level"},
        {"finishUiWorldRecordText", "worldRecord"},
        {"selectedMapWorldRecordText", "worldRecord"},
        {"recordFinishWorldRecordText", "worldRecord"},
        {"finishUiPersonalRecordText", "personalRecord"},
        {"selectedMapPersonalRecordText", "personalRecord"},
        {"recordFinishPersonalRecordText", "personalRecord"},
        {"selectedMapPercentileText", "percentile"},
        {"recordFinishPercentileText", "percentile"},
        {"selectedMapBreakRecordText", "breakRecord"},
        {"recordFinishRaceTimeText", "finishTime"},
        {"gamePlayLapText", "lap"},
        {"passSeasonText", "passSeasonsTo"},
        {"storeTitleText", "store"},
        {"shirtsTabText", "shirts"},
        {"dancesTabText", "dances"},
        {"charactersTabText", "characters"},
    }};
    return table;
}

LanguageType MultiLanguageControl::ChooseLanguage(engine::SystemLanguage s) {
    using S = engine::SystemLanguage;
    switch (s) {
        case S::Turkish: return LanguageType::TR;
        case S::Russian: return LanguageType::RU;
        // The three Chinese settings share one translation, and a system language not listed here
        // falls back to English.
        case S::Chinese:
        case S::ChineseSimplified:
        case S::ChineseTraditional: return LanguageType::ZH;
        case S::Korean: return LanguageType::KO;
        case S::Japanese: return LanguageType::JA;
        case S::Portuguese: return LanguageType::PT;
        case S::German: return LanguageType::DE;
        case S::French: return LanguageType::FR;
        case S::Spanish: return LanguageType::ES;
        case S::Italian: return LanguageType::IT;
        default: return LanguageType::EN;
    }
}

std::string MultiLanguageControl::LiveText(const std::string& key) {
    if (MultiLanguageControl* lang = Instance.Get()) return lang->GetText(key);
    return key;
}

bool MultiLanguageControl::LiveIsEnglish() {
    MultiLanguageControl* lang = Instance.Get();
    return !lang || lang->CurrentLanguage() == LanguageType::EN;
}

std::string MultiLanguageControl::MissingText(const std::string& key, LanguageType lang) {
    return key + "[" + ToString(lang) + "] No Text defined";
}

namespace {
constexpr int kMaxTextNesting = MultiLanguageControl::MaxTextNesting;

// Appends all text below top in document order, walking the tree without recursion. False when
// nodes lie more than kMaxTextNesting levels below top.
bool CollectText(const pugi::xml_node& top, std::string& out) {
    // The depth count also marks where to stop: climbing back to 0 means n is top itself, so the
    // walk ends before it could stray into top's siblings. For a translation holding a, an element
    // with c inside, then d, the depth goes 1, 2, 1 and the result is "acd".
    int depth = 1;  // of n below top
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            out += n.value();
        } else if (n.type() == pugi::node_element && n.first_child()) {
            // Only an element with children of its own is refused at the limit; text or an empty
            // element at level 32 still passes.
            if (depth == kMaxTextNesting) return false;
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs until some ancestor has a next sibling, which may take several levels at once
        // after a deeply nested last child.
        while (!n.next_sibling()) {
            n = n.parent();
            if (--depth == 0) return true;
        }
        n = n.next_sibling();
    }
    return true;
}
// Drops a namespace prefix, since pugixml leaves it in the name: "x:TextKey" gives "TextKey", and
// a name without a colon comes back whole.
std::string LocalName(const char* name) {
    std::string s = name;
    auto colon = s.find(':');
    return colon == std::string::npos ? s : s.substr(colon + 1);
}
}  // namespace

// Works in two nested passes: over the container's TextKey entries, then over each entry's
// children until the one named after lang. Entries without that language are left out of the
// table, so GetText reports them through MissingText.
bool MultiLanguageControl::ParseDocument(const std::string& xml, LanguageType lang,
                                         std::unordered_map<std::string, std::string>& out, std::string& reason) {
    // Emptied first and filled only at the very end, so a refused document leaves out empty, not
    // half filled.
    out.clear();
    pugi::xml_document doc;
    // parse_declaration keeps the XML declaration as a node, which the step to the next sibling
    // below relies on. A document without a declaration has its root as first node, finds no
    // sibling and is refused.
    auto res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration);
    if (!res) {
        reason = std::string("not well-formed XML (") + res.description() + " at offset " + std::to_string(res.offset) + ")";
        return false;
    }
    // The top-level node after the declaration is the root; its first child is the container.
    pugi::xml_node root = doc.first_child();
    if (root) root = root.next_sibling();
    if (!root || root.type() != pugi::node_element) {
        reason = "no root element after the XML declaration";
        return false;
    }
    // Just the root's first child is read as the container. Whitespace before it does no harm,
    // because parse_default drops text nodes made of whitespace alone.
    pugi::xml_node container = root.first_child();
    if (!container || container.type() != pugi::node_element) {
        reason = "the root element holds no entry container";
        return false;
    }
    const std::string want = ToString(lang);
    std::unordered_map<std::string, std::string> table;
    for (pugi::xml_node entry = container.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element || LocalName(entry.name()) != "TextKey") continue;
        pugi::xml_attribute nameAttr = entry.attribute("name");
        if (!nameAttr) {
            reason = "an entry has no \"name\" attribute";
            return false;
        }
        std::string key = nameAttr.value();
        for (pugi::xml_node tr = entry.first_child(); tr; tr = tr.next_sibling()) {
            // The first child in the wanted language decides; the break at the end of the loop
            // body ignores later ones in the same entry.
            if (tr.type() != pugi::node_element || LocalName(tr.name()) != want) continue;
            std::string text;
            if (!CollectText(tr, text)) {
                reason = "the text of \"" + engine::Excerpt(key, 40) + "\" nests deeper than " +
                         std::to_string(kMaxTextNesting) + " levels";
                return false;
            }
            // A key met again loses its text to a visible notice, and a third occurrence writes
            // the same notice. Repeats are noticed only among entries that have a translation in
            // this language.
            if (table.count(key)) {
                table.erase(key);
                table[key] = key + " has been found multiple times in the XML allowed only once!";
            } else {
                // An empty translation gets a text of its own, which tells it apart on screen from
                // a key that is not in the table.
                if (text.empty()) text = "No Text for " + key + " found";
                table[key] = text;
            }
            break;
        }
    }
    out = std::move(table);
    return true;
}

// Loads on first use. The flag matters when a load has failed: texts is then still empty, and
// without it each lookup would read the resource again.
std::unordered_map<std::string, std::string>& MultiLanguageControl::GetTexts() {
    if (texts.empty() && !loadAttempted) LoadTexts();
    return texts;
}

void MultiLanguageControl::LoadTexts() {
    // Set before anything else, because the labels and subscribers notified below call GetText;
    // with an empty table they would otherwise start another load from inside this one.
    loadAttempted = true;
    texts.clear();
    auto xml = engine::Resources::LoadTextResource("LangTexts");
    std::string reason;
    if (!xml) {
        engine::Log::Warning("LangTexts: the text resource is missing; every text shows its key");
    } else if (xml->empty()) {
        engine::Log::Warning("LangTexts: the text resource is empty; every text shows its key");
    } else if (!ParseDocument(*xml, currentLanguage, texts, reason)) {
        texts.clear();
        engine::Log::Warning("LangTexts: cannot be read: " + reason + "; every text shows its key");
    }
    // Runs after a failed load too, so the labels show the missing-text notice instead of the
    // previous language. Labels come before the event, so subscribers find them already rewritten.
    if (Instance) Instance->ApplyTexts();
    if (OnLanguageChanged.HasSubscribers()) OnLanguageChanged.Invoke();
}

std::string MultiLanguageControl::GetText(const std::string& key) {
    auto& t = GetTexts();
    auto it = t.find(key);
    if (it == t.end() || it->second.empty()) return MissingText(key, currentLanguage);
    return it->second;
}

// The language has to change before LoadTexts, which parses for currentLanguage. Fonts are not
// touched here; they stay with the record ApplyLanguageFont last chose.
void MultiLanguageControl::SetCurrentLanguage(LanguageType lang) {
    currentLanguage = lang;
    engine::Prefs::SetString("CurrentLang", ToString(lang));
    LoadTexts();
}

void MultiLanguageControl::ChangeLanguage(LanguageType lang) {
    SetCurrentLanguage(lang);
    // LoadTexts has already rewritten the labels of Instance; this pass also covers a call on a
    // controller that is not Instance.
    ApplyTexts();
}

void MultiLanguageControl::Awake() {
    // A second controller destroys its object and returns before it touches the language, so the
    // first one's table and setting stay as they are.
    if (Instance && Instance.Get() != this) {
        engine::Engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    // Chosen at creation, so that no screen reading a text when it starts sees English by mistake.
    SetCurrentLanguage(ChooseLanguage(engine::Application::systemLanguage()));
}

void MultiLanguageControl::Start() {
    ApplyTexts();
    ApplyLanguageFont();
}

void MultiLanguageControl::OnDestroy() {
    // A destroyed duplicate must not clear the handle to the controller that is still in use.
    if (Instance.Get() == this) Instance = nullptr;
}

void MultiLanguageControl::ApplyTexts() {
    // GetText below may trigger the first load, and LoadTexts calls back into this method. The
    // inner call returns here and the outer loop goes on with the fresh table.
    if (applying) return;  // a reload started from inside the rewrite must not recurse
    applying = true;
    const auto& table = LabelTable();
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* label = labels[i].Get();
        if (!label) continue;
        std::string t = GetText(table[i].key);
        // Tested by field, not by key, so the dots belong to this label alone: a text of "Loading"
        // is shown as "Loading...".
        if (std::string(table[i].field) == "loadingBonusText") t += "...";
        label->SetText(t);
    }
    applying = false;
}

// The pointer leads into allFonts, so it holds only until that vector is resized.
const LanguageFont* MultiLanguageControl::CurrentFontRecord() const {
    if (currentFont < 0 || currentFont >= static_cast<int>(allFonts.size())) return nullptr;
    return &allFonts[currentFont];
}

const LanguageFont* MultiLanguageControl::FontRecordFor(LanguageType lang) const {
    // When the language has its own record but allFonts lacks it, the result is null, with no
    // fallback to EN's record.
    LanguageType want = LanguageType::EN;
    if (lang == LanguageType::RU || lang == LanguageType::ZH || lang == LanguageType::KO || lang == LanguageType::JA)
        want = lang;
    for (const auto& f : allFonts)
        if (f.languageType == want) return &f;
    return nullptr;
}

bool MultiLanguageControl::Carries(const engine::ui::TextBase& t, const LanguageFont& f) {
    // An empty material is ruled out first, since it would equal any role the record leaves empty.
    if (t.font != f.fontAsset || t.material.empty()) return false;
    for (const std::string* m : {&f.defaultFontMaterial, &f.blackOutlineFontMaterial, &f.titleFontMaterial,
                                 &f.titleUnderlayFontMaterial, &f.titleUnderlayBlackFontMaterial,
                                 &f.titleUnderlayBlueFontMaterial, &f.transparentOutline})
        if (t.material == *m) return true;
    return false;
}

void MultiLanguageControl::ApplyLanguageFont() {
    const LanguageFont* f = FontRecordFor(currentLanguage);
    // The pointer's offset from the start of allFonts is its index. Without a record the index is
    // -1, and Refont then leaves each text as it is.
    currentFont = f ? static_cast<int>(f - allFonts.data()) : -1;
    // Judged by what the texts carry: a freshly loaded scene is authored in the default font whatever
    // the previous scene showed.
    if (f && ChangeFontForAllTextsInScene()) ApplyTexts();
}

// Finds the role a material plays in some record and returns the target's material for that role.
// The first match wins: a name used as both default and title material counts as default. An
// unknown material gets the target's default.
std::string MultiLanguageControl::MatchFontMaterial(const std::string& material, const LanguageFont& target) const {
    for (const auto& rec : allFonts) {
        if (material == rec.defaultFontMaterial) return target.defaultFontMaterial;
        if (material == rec.blackOutlineFontMaterial) return target.blackOutlineFontMaterial;
        if (material == rec.transparentOutline) return target.transparentOutline;
        if (material == rec.titleFontMaterial) return target.titleFontMaterial;
        if (material == rec.titleUnderlayFontMaterial) return target.titleUnderlayFontMaterial;
        if (material == rec.titleUnderlayBlueFontMaterial) return target.titleUnderlayBlueFontMaterial;
        if (material == rec.titleUnderlayBlackFontMaterial) return target.titleUnderlayBlackFontMaterial;
    }
    return target.defaultFontMaterial;
}

// Moves a text to the current record but keeps its role: one with EN's title material gets RU's
// font asset and RU's title material when RU's record is current. The role is read from
// sharedMaterial before that is overwritten. Texts already carrying the record are skipped, so
// repeated calls are cheap and return false.
bool MultiLanguageControl::Refont(engine::ui::TextBase* t) {
    const LanguageFont* f = CurrentFontRecord();
    if (!f || !t || Carries(*t, *f)) return false;
    std::string remembered = t->sharedMaterial;
    t->font = f->fontAsset;
    t->material = MatchFontMaterial(remembered, *f);
    t->sharedMaterial = t->material;
    return true;
}

bool MultiLanguageControl::ChangeFontForAllTextsInScene() {
    bool changed = false;
    // The |= matters: it calls Refont for each text, where a short-circuiting || would stop at the
    // first one changed.
    for (auto* t : GameManager::FindObjectsOfTypeAll<engine::ui::Text>()) changed |= Refont(t);
    for (auto* t : GameManager::FindObjectsOfTypeAll<engine::ui::WorldText>()) changed |= Refont(t);
    return changed;
}

// Uses the record already chosen, so it changes nothing before ApplyLanguageFont has run. Null
// entries are skipped by Refont.
bool MultiLanguageControl::ChangeFontsForSelectedTextsInScene(const std::vector<engine::ui::TextBase*>& selected) {
    bool changed = false;
    for (auto* t : selected) changed |= Refont(t);
    return changed;
}

void MultiLanguageControl::ResetStatics() {
    Instance = nullptr;
    texts.clear();
    currentLanguage = LanguageType::EN;
    // Lets the next lookup read the resource again, this time for English.
    loadAttempted = false;
    applying = false;
}

}  // namespace GameUI
