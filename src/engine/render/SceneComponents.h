#pragma once
// Scene components the renderer reads each frame. They hold data only and work headless.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/FrameDesc.h"

namespace engine {

// Shared materials by name (assets/materials.json); editing one shows on every renderer using it.
class MaterialLibrary {
public:
    static std::shared_ptr<render::Material> Get(const std::string& name);
    static void Load();  // reads assets/materials.json once; unknown names get a plain white material
    static void Clear();
};

class MeshRenderer : public Component {
public:
    enum class Shape { Box = 0, Capsule = 1, Sphere = 2, Cylinder = 3, Quad = 4 };
    Shape shape = Shape::Box;
    std::string material = "Default";  // shared material name
    Color color = Color::white();      // tint
    Vector3 center{};                  // local offset
    Vector3 size{1, 1, 1};             // local scale of the unit shape
    bool castShadows = true;
    template <class V>
    void Fields(V& v) {
        v("shape", shape); v("material", material); v("color", color); v("center", center); v("size", size);
        v("castShadows", castShadows);
    }
    // The shared material, or this renderer's own copy once one was asked for.
    std::shared_ptr<render::Material> sharedMaterial() const { return MaterialLibrary::Get(material); }
    std::shared_ptr<render::Material> instanceMaterial();  // copies the shared one on first use
    bool HasInstanceMaterial() const { return static_cast<bool>(instance); }

private:
    std::shared_ptr<render::Material> instance;
};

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

// The scene's sun. The renderer takes the first active one.
class Light : public Component {
public:
    enum Shadows { None = 0, Soft = 1 };
    Shadows shadows = Soft;
    Vector3 direction{0.35f, -0.8f, 0.45f};  // the way the light travels
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1;
    Color ambient{0.5f, 0.52f, 0.58f, 1.0f};
    float shadowStrength = 0.55f;  // 0..1, how dark a fully shadowed spot gets
    float shadowDistance = 40.0f;  // from the camera
    template <class V>
    void Fields(V& v) {
        v("shadows", shadows); v("direction", direction); v("color", color); v("intensity", intensity);
        v("ambient", ambient); v("shadowStrength", shadowStrength); v("shadowDistance", shadowDistance);
    }
};

// The sky behind the course.
class Background : public Component {
public:
    render::BackgroundKind kind = render::BackgroundKind::Gradient;
    Color color{0.55f, 0.8f, 1.0f, 1.0f};
    Color topColor{0.35f, 0.65f, 1.0f, 1.0f};
    Color bottomColor{0.8f, 0.93f, 1.0f, 1.0f};
    std::string texture;
    template <class V>
    void Fields(V& v) { v("kind", kind); v("color", color); v("topColor", topColor); v("bottomColor", bottomColor); v("texture", texture); }
};

// A racer figure drawn from the animator pose found on this object or a parent. The figure stands at
// the object's origin and faces the object's forward (+z), as a character model does.
class FigureRenderer : public Component {
public:
    int character = 0;
    Color skinColor{1.0f, 0.8f, 0.64f, 1.0f};
    Color shirtColor{0.9f, 0.2f, 0.2f, 1.0f};
    std::string shirtTexture;
    // A shared material for the shirt (a skin): when set, its colour and main texture win over the
    // two fields above, so recolouring or retexturing the material shows on every figure wearing it.
    std::string material;
    float scale = 1;
    template <class V>
    void Fields(V& v) {
        v("character", character); v("skinColor", skinColor); v("shirtColor", shirtColor);
        v("shirtTexture", shirtTexture); v("material", material); v("scale", scale);
    }
    void SetMaterial(const std::string& name) { material = name; }
};

// A simple particle effect: Play starts it, IsAlive tells whether it still shows.
class ParticleSystem : public Component {
public:
    render::ParticleKind kind = render::ParticleKind::Burst;
    Color color{1, 0.9f, 0.3f, 1};
    float size = 0.2f;
    int count = 20;
    float lifetime = 1.0f;
    float speed = 3.0f;   // burst spread, world units per second
    float radius = 0.6f;  // sparkle area
    bool loop = false;
    // Plays each time the object becomes active, so effect objects shown and hidden by the game
    // replay their effect.
    bool playOnAwake = false;
    template <class V>
    void Fields(V& v) {
        v("kind", kind); v("color", color); v("size", size); v("count", count); v("lifetime", lifetime);
        v("speed", speed); v("radius", radius); v("loop", loop); v("playOnAwake", playOnAwake);
    }
    void OnEnable() override { if (playOnAwake) Play(); }
    void Play();
    void Stop() { playing = false; }
    bool IsAlive() const;
    bool isPlaying() const { return IsAlive(); }
    float Age() const;
    // Changes with every Play, so each play scatters its particles differently.
    uint32_t Seed() const { return seed; }

private:
    bool playing = false;
    double startTime = 0;
    uint32_t seed = 1;
};

}  // namespace engine
