#pragma once
// What kind of jump an AI marker asks for. Markers are trigger volumes on layer 11; one marker may
// combine several flags.
#include "engine/core/Component.h"

class TriggerInfo : public engine::Component {
public:
    bool isOptional = false;
    bool isDelayedJump = false;
    bool isMinDelayed = false;
    bool isClimbingUp = false;
    bool isPerfectClimbingUp = false;
    bool isBestWay = false;
    bool isDoubleJump = false;
    bool isTrap = false;
    bool suddenFirstJumpWhenDoubleJump = false;
    bool isSwing = false;
    float swingCooldownTime = 0;  // part of the marker data; the re-arm time is fixed

    template <class V>
    void Fields(V& v) {
        v("isOptional", isOptional);
        v("isDelayedJump", isDelayedJump);
        v("isMinDelayed", isMinDelayed);
        v("isClimbingUp", isClimbingUp);
        v("isPerfectClimbingUp", isPerfectClimbingUp);
        v("isBestWay", isBestWay);
        v("isDoubleJump", isDoubleJump);
        v("isTrap", isTrap);
        v("suddenFirstJumpWhenDoubleJump", suddenFirstJumpWhenDoubleJump);
        v("isSwing", isSwing);
        v("swingCooldownTime", swingCooldownTime);
    }
};
