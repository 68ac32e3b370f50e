#pragma once
// A pad that throws a racer that touches it.
#include <vector>

#include "engine/core/Math.h"
#include "game/props/PlatformBase.h"

class Trampoline : public PlatformBase {
public:
    int jumpPower = 0;
    engine::Vector3 jumpDirection{};
    std::vector<std::vector<engine::Vector3>> paths;  // landing previews for the level designer

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("jumpPower", jumpPower);
        v("jumpDirection", jumpDirection);
        v("paths", paths);
    }
    engine::Vector3 GetMoveDirection() const {
        return jumpDirection.x >= 0 ? engine::Vector3::right() : engine::Vector3::left();
    }
    engine::Vector3 GetJumpDirection() const { return jumpDirection * static_cast<float>(jumpPower); }
};
