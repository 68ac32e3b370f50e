/*
 * Runs the loading cover as one routine started from Start. It shows one, two and three dots for a
 * second each, tells the game manager that loading is finished, then fades out and destroys its
 * own object. In development mode it skips the text and the fade and hands over at the end of the
 * frame.
 */
#include "game/ui/LoadingPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Tween.h"
#include "game/flow/GameManager.h"
#include "game/ui/MultiLanguageControl.h"

namespace GameUI {

REGISTER_COMPONENT(LoadingPanel);

void LoadingPanel::Start() { StartRoutine(LoadingDotsRoutine()); }

void LoadingPanel::ShowText(const std::string& t) {
    if (auto* text = loadingText.Get()) text->SetText(t);
    // Headless runs have no screen: the log shows what it would.
    engine::Log::Info(t);
}

engine::Routine LoadingPanel::LoadingDotsRoutine() {
    if (GameManager::DEVELOPMENT_MODE) {
        co_await engine::EndOfFrame{};
        if (GameManager::Instance) GameManager::Instance->LoadingFinished();
        engine::Engine::Destroy(gameObject());
        co_return;
    }
    // Looked up once: a language change during loading does not change it.
    std::string loading = MultiLanguageControl::Instance ? MultiLanguageControl::Instance->GetText("loading")
                                                         : MultiLanguageControl::MissingText("loading", LanguageType::EN);
    ShowText(loading + ".");
    co_await engine::Seconds{1};
    ShowText(loading + "..");
    co_await engine::Seconds{1};
    ShowText(loading + "...");
    co_await engine::Seconds{1};
    // The hand-over comes before the fade, so the game is already told to go on while the cover is
    // still disappearing.
    if (GameManager::Instance) GameManager::Instance->LoadingFinished();
    if (auto* bg = bgColor.Get()) engine::Tween::FadeAlpha(bg, 0, 0.3f);
    // The fade ends after this routine has, so its callback holds a handle and not a raw pointer;
    // if the object is gone by then, nothing happens.
    engine::Handle<engine::Object> self(gameObject());
    if (auto* text = loadingText.Get()) {
        engine::Tween::FadeAlpha(text, 0, 0.3f, [self] {
            if (auto* o = self.Get()) engine::Engine::Destroy(o);
        });
    } else {
        // Without a text there is no fade callback to destroy the panel, so it goes at once.
        engine::Engine::Destroy(gameObject());
    }
}

}  // namespace GameUI
