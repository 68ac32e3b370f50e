#pragma once
// Placeholder: the panel manager's owner replaces this file.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/ui/GamePlayUi.h"

namespace GameUI {

class UiManagerNew : public engine::Component {
public:
    static inline engine::Handle<UiManagerNew> Instance;
    engine::Handle<GamePlayUi> gamePlayUi;
    // Last calls, for whoever reads them before the real HUD exists.
    int lapIndex = 0, lapTotal = 0, lapCalls = 0;
    int eliminateId = -1, eliminateCalls = 0;
    std::string eliminateName;

    void Awake() override { Instance = this; }
    void SetLapCount(int lap, int laps) {
        lapIndex = lap;
        lapTotal = laps;
        ++lapCalls;
    }
    void SetEliminatePlayer(int id, const std::string& name, const engine::Color&) {
        eliminateId = id;
        eliminateName = name;
        ++eliminateCalls;
    }
};

}  // namespace GameUI
