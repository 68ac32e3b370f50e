#pragma once
// Least form: the computer racer's marker-driven jump decisions come later; this keeps the
// racer's side of the contract (presence, per-frame update, difficulty).
#include "engine/core/Component.h"

class AIPlayerNew : public engine::Component {
public:
    float hardnessLevel = 0;
    int updates = 0;  // frames the racer handed to the AI (tests)

    template <class V>
    void Fields(V& v) { v("hardnessLevel", hardnessLevel); }

    void MyUpdate() { ++updates; }
    void SetAIHardnessLevel(float level) { hardnessLevel = level; }
};
