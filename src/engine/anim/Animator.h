/*
 * Forwards parameter, playback and pose calls to a state machine that Machine() builds on first
 * use, so these calls work even before Awake has run. The public fields configure that machine,
 * and EvaluateAll drives it once per frame.
 */
#pragma once
// The animator component: one state machine per model, evaluated in the animator phase of each frame.
#include <memory>
#include <string>

#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    // Read only when the machine is first built; a later change does not swap the graph.
    std::string controller = "anim/racer.json";
    bool applyRootMotion = false;
    // Scales dt on every pass; a negative value is treated as no elapsed time by Update.
    float speed = 1;
    template <class V>
    void Fields(V& v) {
        v("controller", controller);
        v("applyRootMotion", applyRootMotion);
        v("speed", speed);
    }
    void Awake() override;
    void OnDestroy() override;

    AnimatorStateMachine& Machine();
    void SetTrigger(std::string_view n) { Machine().SetTrigger(n); }
    void ResetTrigger(std::string_view n) { Machine().ResetTrigger(n); }
    void SetBool(std::string_view n, bool v) { Machine().SetBool(n, v); }
    bool GetBool(std::string_view n) { return Machine().GetBool(n); }
    void SetFloat(std::string_view n, float v) { Machine().SetFloat(n, v); }
    float GetFloat(std::string_view n) { return Machine().GetFloat(n); }
    void SetInteger(std::string_view n, int v) { Machine().SetInteger(n, v); }
    int GetInteger(std::string_view n) { return Machine().GetInteger(n); }
    bool Play(std::string_view state, int layer = 0, float normalizedTime = 0) {
        return Machine().Play(state, layer, normalizedTime);
    }
    // Updates both copies, because Machine() reads the field only while building.
    void SetApplyRootMotion(bool on) {
        applyRootMotion = on;
        Machine().applyRootMotion = on;
    }
    AnimatorPose Pose() { return Machine().Pose(); }

    // Evaluates every enabled animator (engine frame phase 6).
    static void EvaluateAll(float dt);
    static void EnsureInstalled();

private:
    std::unique_ptr<AnimatorStateMachine> machine;
};

}  // namespace engine
