#pragma once
// Least form: the store comes with the screens; the racers only read the items in use.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class StoreManager : public engine::Component {
public:
    static inline engine::Handle<StoreManager> Instance;
    int CharacterInUse = 0;
    int AnimationInUse = 0;
    int TshirtInUse = 0;

    void Awake() override { Instance = this; }
};
