#pragma once
// Least form: the computer racers' looks come later; every computer racer draws character 0.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class AiSkinManager : public engine::Component {
public:
    static inline engine::Handle<AiSkinManager> instance;
    int nextCharacterId = 0;

    void Awake() override { instance = this; }
    int GetCharacterId() { return nextCharacterId; }
};
