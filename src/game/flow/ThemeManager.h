#pragma once
// Least form: the background choice only; themes and backgrounds replace it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ThemeManager : public engine::Component {
public:
    static inline engine::Handle<ThemeManager> Instance;

    int backgroundType = 0;

    void Awake() override {
        if (!Instance) Instance = this;
    }
    void ChangeBackgroundType(int type) { backgroundType = type; }
};
