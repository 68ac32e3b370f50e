#pragma once
// The tweening facility: alpha fades and position sequences on scaled game time, run after the
// late updates. A tween dies with its target.
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Transform;
namespace ui { class Graphic; class CanvasGroup; }

enum class Ease { Linear, InOutQuad, OutQuad };

class Tween {
public:
    struct Step {
        Vector3 target;   // world position to reach
        float duration;   // seconds; a step with the current position as target is a hold
        bool hold = false;
    };
    // Fades a graphic's (image or text) colour alpha to the value.
    static int FadeAlpha(ui::Graphic* g, float to, float seconds, std::function<void()> onComplete = nullptr);
    static int FadeGroup(ui::CanvasGroup* g, float to, float seconds, std::function<void()> onComplete = nullptr);
    // Moves through the steps in order with the given easing per step.
    static int MoveSequence(Object* target, std::vector<Step> steps, Ease ease, std::function<void()> onComplete = nullptr);
    static void Kill(int id);
    static void KillAllOf(const Object* target);
    static bool IsActive(int id);
    static void Update(float dt);
    static void EnsureInstalled();
    static float Apply(Ease e, float t);
};

}  // namespace engine
