#pragma once
// Everything the renderer needs for one frame, as plain data. The scene fills it each frame; the
// renderer keeps nothing of it except caches keyed by names.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/PoseKind.h"
#include "engine/core/Math.h"
#include "engine/core/Matrix4.h"

namespace engine::render {

struct CameraDesc {
    Vector3 position{0, 2, -10};
    // Looks along rotation * (0,0,1) with up rotation * (0,1,0).
    Quaternion rotation = Quaternion::identity();
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units

    Vector3 Forward() const { return rotation * Vector3::forward(); }
    Vector3 Up() const { return rotation * Vector3::up(); }
    Vector3 Right() const { return rotation * Vector3::right(); }
    Matrix4 ViewMatrix() const { return Matrix4::View(position, rotation.normalized()); }
    Matrix4 ProjectionMatrix(float aspect) const {
        if (orthographic) {
            float h = orthographicSize > 0 ? orthographicSize : 5.0f;
            return Matrix4::Orthographic(-h * aspect, h * aspect, -h, h, nearClip, farClip);
        }
        return Matrix4::Perspective(fieldOfView, aspect, nearClip, farClip);
    }
};

struct LightDesc {
    // The direction the light travels (from the light towards the scene).
    Vector3 direction{0.35f, -0.8f, 0.45f};
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;
    Color ambient{0.5f, 0.52f, 0.58f, 1.0f};
    bool shadows = true;
    float shadowStrength = 0.55f;  // how dark a fully shadowed spot gets, 0..1
    float shadowDistance = 40.0f;  // shadows are drawn up to this far from the camera
};

enum class BackgroundKind { SolidColor, Gradient, TiledTexture };

struct BackgroundDesc {
    BackgroundKind kind = BackgroundKind::Gradient;
    Color color{0.55f, 0.8f, 1.0f, 1.0f};
    Color topColor{0.35f, 0.65f, 1.0f, 1.0f};
    Color bottomColor{0.8f, 0.93f, 1.0f, 1.0f};
    std::string texture;     // sprite/texture name for TiledTexture
    float tileScale = 4.0f;  // tiles across the window height
    Color tint{1, 1, 1, 1};  // multiplies the tiled texture
};

// Unit primitives: Box 1x1x1, Sphere diameter 1, Capsule radius 0.5 height 2 along y,
// Cylinder radius 0.5 height 2 along y, Quad 1x1 in the xy plane facing -z (towards a default camera).
enum class MeshKind : uint8_t { Box, Capsule, Sphere, Cylinder, Quad };
inline constexpr int MeshKindCount = 5;

struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    std::string mainTexture;  // sprite/texture name; empty for none
    Vector2 textureOffset{0, 0};
    Vector2 textureScale{1, 1};
    // Theme colour slots, e.g. "_GradientTopColor", "_GradientBottomColor", "_OverTopColor",
    // "_BelowBottomColor". With both gradient slots present the mesh shows a vertical gradient.
    std::map<std::string, Color> namedColors;

    bool HasGradient() const {
        return namedColors.count("_GradientTopColor") && namedColors.count("_GradientBottomColor");
    }
    Color NamedColor(const std::string& key, const Color& fallback) const {
        auto it = namedColors.find(key);
        return it == namedColors.end() ? fallback : it->second;
    }
};

// Shared materials are one object for many meshes (a theme change shows everywhere at once);
// a per-renderer material is simply its own object. Null draws plain white.
using MaterialRef = std::shared_ptr<const Material>;

struct MeshDesc {
    MeshKind kind = MeshKind::Box;
    Matrix4 model;
    MaterialRef material;
    bool castShadows = true;
    Color tint{1, 1, 1, 1};  // multiplies the material colour
};

// The animator's poses are the figure's poses: one list for both.
using PoseKind = ::engine::PoseKind;
inline constexpr int PoseKindCount = 16;

struct FigurePose {
    PoseKind kind = PoseKind::Idle;
    float phase = 0.0f;  // position in the cycle, 0..1 (wraps)
    // Weight of `kind` over `fromKind`, 0..1, for smooth changes between poses.
    float blend = 1.0f;
    PoseKind fromKind = PoseKind::Idle;
    float fromPhase = 0.0f;
    int variant = 0;  // the animator state's style of `kind` (the pole's dance), 0 for the plain one
};

struct FigureStyle {
    int character = 0;  // 0..3
    Color skinColor{1.0f, 0.8f, 0.64f, 1.0f};
    Color shirtColor{0.9f, 0.2f, 0.2f, 1.0f};
    std::string shirtTexture;  // optional texture name on the torso
    float scale = 1.0f;
};

struct FigureDesc {
    // At the feet; the figure faces the root's +x (a yaw of 180 degrees faces -x).
    Matrix4 root;
    FigurePose pose;
    FigureStyle style;
    bool castShadows = true;
};

enum class ParticleKind : uint8_t { Burst, Sparkle };

struct ParticleSystemDesc {
    Vector3 position;
    Color color{1, 0.9f, 0.3f, 1};
    float size = 0.2f;  // world units
    int count = 20;
    float age = 0.0f;
    float lifetime = 1.0f;
    ParticleKind kind = ParticleKind::Burst;
    float speed = 3.0f;   // burst spread speed, world units per second
    float radius = 0.6f;  // sparkle area
    uint32_t seed = 1;    // the same seed gives the same particles every frame
};

// A coloured stretch of a text: byte offsets into its UTF-8 string (rich-text colour runs).
struct TextSpan {
    uint32_t start = 0, length = 0;
    Color color{1, 1, 1, 1};
};

struct WorldTextDesc {
    Vector3 position;  // centre of the text's bottom edge
    std::string text;  // UTF-8
    std::vector<TextSpan> spans;  // drawn in their colour; the rest in `color`
    Color color{1, 1, 1, 1};
    float size = 0.5f;  // line height in world units
    std::string font = "DejaVuSans-Bold";
    bool outline = true;
    // Labels stay readable over the scene by default; with this on, nearer geometry hides them.
    bool depthTest = false;
};

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// Canvas units of the 1920x1080 reference canvas, origin bottom-left.
struct CanvasRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct UiImageDesc {
    CanvasRect rect;
    std::string sprite;  // file under assets/sprites/ without ".svg"; empty draws a plain rect
    Color color{1, 1, 1, 1};
    float fillAmount = 1.0f;  // horizontal fill from the left, 0..1
    // Above 0 the sprite is drawn sliced: its outer quarter on each side keeps this size in canvas
    // units at the corners while the middle stretches (rounded panels of any shape). 0 stretches it all.
    float border = 0.0f;
};

struct UiTextDesc {
    CanvasRect rect;
    std::string text;  // UTF-8
    std::string font = "DejaVuSans";
    float size = 40.0f;  // canvas units
    Color color{1, 1, 1, 1};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;
    bool outline = false;
    std::vector<TextSpan> spans;  // drawn in their colour; the rest in `color`
    // Shrink to fit: drawn at the largest size from sizeMin to size that fits the rect; when even
    // sizeMin does not fit, drawn at sizeMin and clipped to the rect.
    bool autoSize = false;
    float sizeMin = 12.0f;
    bool clip = false;     // never draws outside the rect
    bool keepEnd = false;  // a line wider than the rect shows its end (an input field's caret side)
    // Bytes [underlineStart, +underlineLength) are underlined (an input method's composition).
    uint32_t underlineStart = 0, underlineLength = 0;
    int caret = -1;  // byte offset of a caret drawn in the text colour; -1 for none
};

// UI elements draw in list order; images and texts interleave through this list.
struct UiElement {
    enum class Type : uint8_t { Image, Text } type = Type::Image;
    UiImageDesc image;
    UiTextDesc text;
};

struct FrameDesc {
    CameraDesc camera;
    LightDesc light;
    BackgroundDesc background;
    std::vector<MeshDesc> meshes;
    std::vector<FigureDesc> figures;
    std::vector<ParticleSystemDesc> particles;
    std::vector<WorldTextDesc> worldTexts;
    std::vector<UiElement> ui;

    void AddImage(const UiImageDesc& img) {
        UiElement& e = ui.emplace_back();
        e.type = UiElement::Type::Image;
        e.image = img;
    }
    void AddText(const UiTextDesc& txt) {
        UiElement& e = ui.emplace_back();
        e.type = UiElement::Type::Text;
        e.text = txt;
    }
};

}  // namespace engine::render
