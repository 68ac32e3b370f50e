/*
 * Turns the pointer's button state into one touch sample a frame and raises the event that matches
 * its phase. Update picks the phase and hands it with the pointer position to Sample, which
 * converts the position through ScreenToWorld, updates the shared touch record and then invokes
 * the handler. Instance names the one manager in use.
 */
#include "game/ui/tools/TouchManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace GameUI::Tools {

REGISTER_COMPONENT_AS(GameUI::Tools::TouchManager, "TouchManager");

using engine::Input;
using engine::Vector2;

void TouchManager::Awake() {
    // A second manager destroys its own object and leaves Instance with the first.
    if (Instance && Instance.Get() != this) {
        engine::Engine::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void TouchManager::OnDestroy() {
    // The check matters for a rejected duplicate: its destruction must not clear the Instance that
    // belongs to the first manager.
    if (Instance.Get() == this) Instance = nullptr;
}

void TouchManager::Update() {
    // The input layer has one pointer; its press and release give the touch's phases.
    PointerPhase p = PointerPhase::None;
    // Tested before the buttons, since the release was seen on the previous frame and would not be
    // reported again.
    if (endPending) {
        endPending = false;
        p = PointerPhase::Ended;
    } else if (Input::GetMouseButtonDown(0)) {
        p = PointerPhase::Began;
        // A tap whose press and release fall in one frame gives Began now and Ended on the next
        // frame, so listeners get both events in order.
        endPending = Input::GetMouseButtonUp(0);
    } else if (Input::GetMouseButtonUp(0)) {
        p = PointerPhase::Ended;
    } else if (Input::GetMouseButton(0)) {
        p = PointerPhase::Held;
    }
    Sample(p, Input::mousePosition());
}

Vector2 TouchManager::ScreenToWorld(Vector2 s) {
    engine::Camera* cam = touchEventCamera.Get();
    if (cam && cam->orthographic) {
        engine::Vector3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
        return {w.x, w.y};
    }
    // Sampling runs every frame of a touch, so the flag limits the warning to one per manager.
    if (!warnedCamera) {
        warnedCamera = true;
        engine::Log::Warning(cam ? "TouchManager: the touch camera is not orthographic; world points follow the canvas instead"
                                 : "TouchManager: no touch camera; world points follow the canvas instead");
    }
    // The canvas's own world placement: centred on the origin, 100 units to one.
    Vector2 c = engine::ui::UiSystem::ScreenToCanvas(s, engine::Screen::width, engine::Screen::height);
    // With 100 canvas units to one world unit, a canvas point of (250, -50) becomes (2.5, -0.5).
    return {c.x / engine::ui::kCanvasUnitsPerWorldUnit, c.y / engine::ui::kCanvasUnitsPerWorldUnit};
}

void TouchManager::Sample(PointerPhase phase, Vector2 s) {
    switch (phase) {
        case PointerPhase::Began: {
            Vector2 w = ScreenToWorld(s);
            touch.phase = TouchSamplePhase::Started;
            touch.startWorldPosition = touch.worldPosition = w;
            touch.startScreenPosition = touch.screenPosition = s;
            break;
        }
        case PointerPhase::Held: {
            Vector2 w = ScreenToWorld(s);
            // Every held frame counts as Moved, even when the pointer stays still and both deltas
            // are zero.
            touch.phase = TouchSamplePhase::Moved;
            // The deltas need the previous positions, so they are taken before those are
            // overwritten: x going from 100 to 130 gives 30.
            touch.screenDelta = s - touch.screenPosition;
            touch.worldDelta = w - touch.worldPosition;
            touch.screenPosition = s;
            touch.worldPosition = w;
            break;
        }
        // Only the phase changes here, so the end event carries the positions of the last Began or
        // Held sample.
        case PointerPhase::Ended: touch.phase = TouchSamplePhase::Ended; break;
        case PointerPhase::None: touch.phase = TouchSamplePhase::NotActive; break;
    }
    TouchEventHandler* e = touch.phase == TouchSamplePhase::Started ? &onTouchBegan
                           : touch.phase == TouchSamplePhase::Moved ? &onTouchMoved
                           : touch.phase == TouchSamplePhase::Ended ? &onTouchEnded
                                                                    : nullptr;
    // The record is already updated at this point, so code that reads touch directly sees the same
    // values as the subscribers.
    if (e && e->HasSubscribers()) e->Invoke(touch);
}

}  // namespace GameUI::Tools
