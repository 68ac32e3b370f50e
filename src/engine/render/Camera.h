#pragma once
// The camera the scene is drawn from, and the mapping between screen pixels and the world.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/FrameDesc.h"

namespace engine {

class Camera : public Component {
public:
    static inline Handle<Camera> main;
    float fieldOfView = 40;
    float nearClip = 0.3f, farClip = 500;
    bool orthographic = false;
    float orthographicSize = 5.4f;
    template <class V>
    void Fields(V& v) {
        v("fieldOfView", fieldOfView); v("nearClip", nearClip); v("farClip", farClip);
        v("orthographic", orthographic); v("orthographicSize", orthographicSize);
    }
    void Awake() override;
    void OnDestroy() override;
    render::CameraDesc Desc() const;
    // Pixels (origin bottom-left) and depth from the camera to world, and back.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
};

}  // namespace engine
