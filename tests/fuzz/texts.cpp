// The texts file as MultiLanguageControl reads it: parsed for every language, then loaded from the
// resource folder into a control with all its labels, and a few of the label texts drawn the way
// the renderer draws them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/TextRasterizer.h"
#include "engine/services/Application.h"
#include "engine/ui/Text.h"
#include "game/ui/MultiLanguageControl.h"

using GameUI::MultiLanguageControl;

namespace {
constexpr int kLanguages = 11;
// Drawing is slow next to parsing; a few labels show whether a text can be drawn at all.
constexpr size_t kLabelsDrawn = 3;

engine::render::TextRasterizer& Rasterizer() {
    static engine::render::TextRasterizer r;
    return r;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
    engine::Resources::SetRoot(fuzz::ScratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CleanSlate();
    engine::LogCapture quiet;
    const std::string xml(fuzz::AsText(data, size));

    for (int l = 0; l < kLanguages; ++l) {
        std::unordered_map<std::string, std::string> table = {{"stale", "entry"}};
        std::string reason;
        const bool ok = MultiLanguageControl::ParseDocument(xml, static_cast<LanguageType>(l), table, reason);
        if (!ok) {
            fuzz::Check(table.empty(), "a refused document left entries");
            fuzz::Check(!reason.empty(), "a refused document without a reason");
        } else {
            // An empty translation reads as a placeholder, so every entry shows something.
            for (const auto& [key, text] : table) fuzz::Check(!text.empty(), "an entry with no text");
        }
    }

    fuzz::WriteScratch("text/LangTexts.xml", xml);
    const auto lang = static_cast<LanguageType>(size % kLanguages);
    engine::Object* holder = engine::Engine::CreateObject("MultiLanguageControl");
    auto* control = holder->AddComponent<MultiLanguageControl>();
    std::vector<engine::ui::Text*> labels;
    for (size_t i = 0; i < control->labels.size(); ++i) {
        auto* t = engine::Engine::CreateObject(MultiLanguageControl::LabelTable()[i].field, holder)
                      ->AddComponent<engine::ui::Text>();
        control->labels[i] = t;
        labels.push_back(t);
    }
    control->ChangeLanguage(lang);
    engine::Engine::RunFrame(1.0f / 60);
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto& spec = MultiLanguageControl::LabelTable()[i];
        std::string want = control->GetText(spec.key);
        if (std::string(spec.field) == "loadingBonusText") want += "...";
        if (labels[i]->text != want) fuzz::Fail(std::string("label ") + spec.field + " does not show its text");
    }
    for (size_t i = 0; i < std::min(kLabelsDrawn, labels.size()); ++i)
        Rasterizer().Render(labels[i]->font, 36, labels[i]->text, i % 2 == 1, i == 2 ? 600 : 0);

    fuzz::CleanSlate();
    return 0;
}
