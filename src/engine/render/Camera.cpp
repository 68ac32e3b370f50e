/*
 * Tracks the main camera and converts points between world space and screen pixels. Both
 * conversions read the pose through Desc and work out the half size of the view at the point's
 * depth. They scale by the current screen size, so for a point in front of the camera one undoes
 * the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"

namespace engine {

REGISTER_COMPONENT(Camera);

void Camera::Awake() {
    // The first camera to wake takes the slot; one tagged MainCamera takes it even when it is
    // filled.
    if (!main || gameObject()->CompareTag("MainCamera")) main = this;
}
void Camera::OnDestroy() {
    if (main.Get() == this) main = nullptr;
}

render::CameraDesc Camera::Desc() const {
    render::CameraDesc d;
    d.position = transform().position();
    d.rotation = transform().rotation();
    d.fieldOfView = fieldOfView;
    d.nearClip = nearClip;
    d.farClip = farClip;
    d.orthographic = orthographic;
    d.orthographicSize = orthographicSize;
    return d;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    render::CameraDesc d = Desc();
    float aspect = Screen::height > 0 ? static_cast<float>(Screen::width) / Screen::height : 16.0f / 9.0f;
    Vector3 rel = Quaternion::Inverse(d.rotation) * (world - d.position);
    float depth = rel.z;
    // The floor keeps a point level with or behind the camera from dividing by zero. The returned
    // z is the unclamped depth, so zero or less marks such a point.
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * std::max(depth, 1e-4f);
    float halfW = halfH * aspect;
    return {(rel.x / halfW * 0.5f + 0.5f) * Screen::width, (rel.y / halfH * 0.5f + 0.5f) * Screen::height, depth};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    render::CameraDesc d = Desc();
    float aspect = Screen::height > 0 ? static_cast<float>(Screen::width) / Screen::height : 16.0f / 9.0f;
    float depth = screen.z;
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * depth;
    float halfW = halfH * aspect;
    float nx = Screen::width > 0 ? screen.x / Screen::width * 2 - 1 : 0;
    float ny = Screen::height > 0 ? screen.y / Screen::height * 2 - 1 : 0;
    return d.position + d.rotation * Vector3(nx * halfW, ny * halfH, depth);
}

}  // namespace engine
