#pragma once
// A volume that moves the racer elsewhere and gives it a new run direction; its speed is kept.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Controller;

class Teleport : public engine::Component {
public:
    engine::Handle<engine::Object> teleportPosition;
    engine::Vector3 exitDirection{};

    template <class V>
    void Fields(V& v) {
        v("teleportPosition", teleportPosition);
        v("exitDirection", exitDirection);
    }
    void TeleportPlayer(Controller* racer);
};
