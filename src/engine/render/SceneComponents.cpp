/*
 * Holds the behaviour of the scene components and the store of named materials. Materials are
 * parsed from materials.json on the first lookup and handed out as shared pointers, so an edit
 * through one holder shows for the others. The camera functions convert between pixels and world
 * space with matching formulas. Particle effects keep no particles here: age and liveness are
 * worked out from the clock and the time of the last Play.
 */
#include "engine/render/SceneComponents.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer);
REGISTER_COMPONENT(Camera);
REGISTER_COMPONENT(Light);
REGISTER_COMPONENT(Background);
REGISTER_COMPONENT(FigureRenderer);
REGISTER_COMPONENT(ParticleSystem);

namespace {
std::map<std::string, std::shared_ptr<render::Material>>& library() {
    static std::map<std::string, std::shared_ptr<render::Material>> m;
    return m;
}
bool loaded = false;
}  // namespace

// The flag is set before the read, so a missing or malformed file is not read again until Clear
// resets it.
void MaterialLibrary::Load() {
    if (loaded) return;
    loaded = true;
    auto text = Resources::ReadText("materials.json");
    if (!text) return;
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("materials.json: not a JSON object; every material is plain white");
        return;
    }
    for (auto& [name, m] : doc.items()) {
        if (name.rfind("_", 0) == 0) continue;
        auto mat = std::make_shared<render::Material>();
        mat->name = name;
        if (!m.is_object()) continue;
        if (m.contains("color")) detail::ReadColor(m["color"], mat->color);
        mat->mainTexture = m.value("mainTexture", std::string());
        if (m.contains("textureScale") && m["textureScale"].is_array() && m["textureScale"].size() == 2)
            mat->textureScale = {m["textureScale"][0].get<float>(), m["textureScale"][1].get<float>()};
        if (m.contains("colors") && m["colors"].is_object())
            for (auto& [slot, c] : m["colors"].items()) {
                Color col;
                if (detail::ReadColor(c, col)) mat->namedColors[slot] = col;
            }
        library()[name] = mat;
    }
}

std::shared_ptr<render::Material> MaterialLibrary::Get(const std::string& name) {
    Load();
    auto& lib = library();
    auto it = lib.find(name);
    if (it != lib.end()) return it->second;
    auto m = std::make_shared<render::Material>();
    m->name = name;
    // Storing the fallback gives later callers of the same unknown name the same object, so their
    // edits are shared too.
    lib[name] = m;
    return m;
}

void MaterialLibrary::Clear() {
    library().clear();
    loaded = false;
}

// The copy is made once; later edits to the shared material, or a new name in the material field,
// no longer reach it.
std::shared_ptr<render::Material> MeshRenderer::instanceMaterial() {
    if (!instance) {
        instance = std::make_shared<render::Material>(*sharedMaterial());
        instance->name += " (Instance)";
    }
    return instance;
}

void Camera::Awake() {
    // The first camera to wake becomes main, and one tagged MainCamera takes the place over.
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
    // In perspective the half height grows with depth: 40 degrees at depth 10 gives tan(20
    // degrees) * 10, about 3.64 units. The floor on depth keeps the divisions below finite for
    // points at or behind the camera, while the returned z stays the true depth.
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
    // Pixels become -1..1 across the screen: x = 480 at a width of 1920 gives -0.5.
    float nx = Screen::width > 0 ? screen.x / Screen::width * 2 - 1 : 0;
    float ny = Screen::height > 0 ? screen.y / Screen::height * 2 - 1 : 0;
    return d.position + d.rotation * Vector3(nx * halfW, ny * halfH, depth);
}

void ParticleSystem::Play() {
    playing = true;
    startTime = Time::time;
    ++seed;
}

float ParticleSystem::Age() const { return static_cast<float>(Time::time - startTime); }

bool ParticleSystem::IsAlive() const {
    if (!playing || !isActiveAndEnabled()) return false;
    // Nothing clears the playing flag when a one-shot effect runs out, so its end is found by
    // comparing age with lifetime.
    return loop || Age() < lifetime;
}

}  // namespace engine
