#pragma once
// The finish line: the direction in which crossing it counts, and where a teleport finish puts the racer.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class LevelFinish : public engine::Component {
public:
    bool isTeleportFinish = false;
    engine::Handle<engine::Object> teleportPosition;
    engine::Vector3 teleportDirection{1, 0, 0};
    engine::Vector3 finishDirection{1, 0, 0};

    template <class V>
    void Fields(V& v) {
        v("isTeleportFinish", isTeleportFinish);
        v("teleportPosition", teleportPosition);
        v("teleportDirection", teleportDirection);
        v("finishDirection", finishDirection);
    }

    // A teleport finish without a target moves nobody.
    bool IsTeleportFinish() const { return isTeleportFinish && teleportPosition; }
    engine::Vector3 GetTeleportPosition() const;
    engine::Vector3 GetTeleportDirection() const { return teleportDirection; }
    engine::Vector3 GetFinishDirection() const { return finishDirection; }
};
