#include "game/flow/TevoSceneGec.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "game/flow/GameManager.h"

REGISTER_COMPONENT(TevoSceneGec);

void TevoSceneGec::Start() {
    if (!loadOnStart) return;
    // Scene 0 loading itself at start would load again and again.
    if (engine::Engine::LoadedSceneIndex() == 0) {
        engine::Log::Warning("scene reloader: loadOnStart in the first scene would reload it forever; ignored");
        return;
    }
    ReloadFirstScene();
}

void TevoSceneGec::Update() {
    if (!engine::Input::GetKeyDown(engine::Key::L)) return;
    // An L typed into the nickname is a letter, not a reload.
    for (engine::ui::InputField* field : engine::Engine::FindObjectsOfType<engine::ui::InputField>())
        if (field->focused) return;
    ReloadFirstScene();
}

void TevoSceneGec::ReloadFirstScene() {
    engine::Log::Info("scene reloader: loading scene 0");
    if (GameManager* gm = GameManager::Instance.Get()) gm->ChangeScene(0);
    else engine::Engine::LoadScene(0);
}
