#pragma once
// Samples the first touch every frame (the primary pointer: the mouse, or the first finger) and
// raises began, moved or ended with its screen and world positions. A general tool: the racer reads
// the pointer itself.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace GameUI::Tools {

enum class TouchSamplePhase { Started = 0, Moved = 1, Ended = 2, NotActive = 3 };

struct TouchSample {
    engine::Vector2 startWorldPosition, worldPosition;
    engine::Vector2 startScreenPosition, screenPosition;
    engine::Vector2 screenDelta, worldDelta;
    TouchSamplePhase phase = TouchSamplePhase::NotActive;
};

using TouchEventHandler = engine::Event<TouchSample>;

class TouchManager : public engine::Component {
public:
    static inline engine::Handle<TouchManager> Instance;

    TouchSample touch;
    TouchEventHandler onTouchBegan, onTouchMoved, onTouchEnded;
    // Should be the orthographic UI camera: a perspective one maps every point at depth 0 to itself.
    engine::Handle<engine::Camera> touchEventCamera;

    template <class V>
    void Fields(V& v) { v("touchEventCamera", touchEventCamera); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // One frame's sampling and raise, given the pointer's state this frame.
    enum class PointerPhase { None, Began, Held, Ended };
    void Sample(PointerPhase phase, engine::Vector2 screen);
    // The world point the camera maps the screen point to, or the canvas's own mapping without one.
    engine::Vector2 ScreenToWorld(engine::Vector2 screen);

private:
    bool endPending = false;  // pressed and released in one frame: the end is raised on the next
    bool warnedCamera = false;
};

}  // namespace GameUI::Tools
