#pragma once
// Least form: the tester settings come with the flow; the racers read two switches.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SettingsManager : public engine::Component {
public:
    static inline engine::Handle<SettingsManager> instance;
    bool showIndicator = true;
    bool showEliminatePlayer = true;
    bool useProps = false;

    void Awake() override { instance = this; }
};
