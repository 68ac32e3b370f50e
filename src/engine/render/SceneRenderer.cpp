/*
 * Turns the live scene into a FrameDesc, the plain description the renderer draws from. Build
 * picks the camera, the sun and the background, walks the object tree to collect meshes, figures,
 * particles and labels, spreads labels that overlap, then adds the screen UI in its draw order.
 * Bodies can be drawn part of the way between their last two fixed-step positions, taken from a
 * table of tracks that a fixed-step system fills. InstallSmoothing starts that system and returns
 * the id RemoveSmoothing needs; without it, objects are drawn where they stand.
 */
#include "engine/core/JsonLimits.h"
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/render/Background.h"
#include "engine/render/Camera.h"
#include "engine/render/FigureRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldText.h"
#include "engine/ui/SpriteRenderer.h"

namespace engine {
namespace {

using render::FrameDesc;


// ---- smoothing of bodies between fixed steps

struct Track {
    // The table is keyed by raw pointer, so the handle is what confirms that an entry still
    // belongs to the object asked about.
    Handle<Object> object;
    Vector3 prev, cur;
    // Value of stepCount when this entry was last written; an entry with an older number is stale.
    uint64_t step = 0;
};
std::unordered_map<const Object*, Track> tracks;
uint64_t stepCount = 0;
bool smoothing = false;
// A move longer than this in one step is a jump cut (a teleport), not motion to draw through.
constexpr float kMaxSmoothedStep = 2.0f;

// Runs once per fixed step and shifts each body's current position into prev. It has to keep
// running while smoothing is on, since SmoothingOffset trusts only entries written in the latest
// step.
void RecordStep() {
    ++stepCount;
    for (Rigidbody* rb : Engine::FindObjectsOfType<Rigidbody>()) {
        Object* o = rb->gameObject();
        Vector3 p = o->transform().position();
        auto [it, fresh] = tracks.try_emplace(o);
        Track& t = it->second;
        // A new body, or one that missed a step while hidden, starts with prev equal to cur. Its
        // offset is then zero, and it does not slide in from an old place.
        if (fresh || t.object.Get() != o || t.step + 1 != stepCount) {
            t.object = o;
            t.prev = t.cur = p;
        } else {
            t.prev = t.cur;
            t.cur = p;
        }
        t.step = stepCount;
    }
    // Bodies gone or hidden drop out, so no stale pointer stays a key for long.
    for (auto it = tracks.begin(); it != tracks.end();)
        it = it->second.step == stepCount ? std::next(it) : tracks.erase(it);
}

// Where a recorded body is drawn this frame, as an offset from where it is.
std::optional<Vector3> SmoothingOffset(const Object* o, float alpha) {
    auto it = tracks.find(o);
    if (it == tracks.end() || it->second.object.Get() != o) return std::nullopt;
    const Track& t = it->second;
    if (t.step != stepCount) return std::nullopt;
    Vector3 now = o->transform().position();
    // A body moved by more than about 0.0001 units since the step was recorded has been placed by
    // other code, so it is drawn exactly where it is. The squared lengths avoid two square roots.
    if ((now - t.cur).sqrMagnitude() > 1e-8f || (t.cur - t.prev).sqrMagnitude() > kMaxSmoothedStep * kMaxSmoothedStep)
        return std::nullopt;
    // With prev x = 1, cur x = 2 and alpha 0.25, the drawn x is 1.25, so the offset is -0.75. At
    // alpha 1 the offset is zero.
    return (t.prev + (t.cur - t.prev) * alpha) - t.cur;
}

Matrix4 LocalMatrix(const Transform& t) { return Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale()); }

Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// Our text fonts come in a regular and a bold cut named "<family>-Bold".
std::string FontName(const std::string& family, bool bold) {
    std::string f = family.empty() ? std::string("DejaVuSans") : family;
    if (!bold) return f;
    // A family that already names the bold cut is kept, so the suffix is not added twice.
    if (f.size() >= 5 && f.compare(f.size() - 5, 5, "-Bold") == 0) return f;
    return f + "-Bold";
}

// The outline is decided by the material's name alone, and the match is case-sensitive.
bool MaterialOutlines(const std::string& material) {
    return material.find("Outline") != std::string::npos || material.find("Underlay") != std::string::npos;
}

render::CanvasRect ToCanvas(const ui::Rect& r) {
    // UI rects are centred on the canvas middle; the frame measures from the bottom-left corner.
    return {r.x + render::CanvasWidth * 0.5f, r.y + render::CanvasHeight * 0.5f, r.width, r.height};
}

// The nine alignments are read as a 3 by 3 grid, row by row from the top left: 5 gives column 2
// and row 1, which is right and middle. A value outside 0..8 falls back to 4, the centre.
void Align(ui::TextAlign a, render::HAlign& h, render::VAlign& v) {
    int i = static_cast<int>(a);
    if (i < 0 || i > 8) i = 4;
    static constexpr render::HAlign hs[3] = {render::HAlign::Left, render::HAlign::Center, render::HAlign::Right};
    static constexpr render::VAlign vs[3] = {render::VAlign::Top, render::VAlign::Middle, render::VAlign::Bottom};
    h = hs[i % 3];
    v = vs[i / 3];
}

// One walk over the scene, made afresh for each Build. It appends to the frame and the counts it
// refers to, so both must outlive it.
struct Walker {
    FrameDesc& frame;
    SceneRenderer::Counts& counts;
    float alpha = 1;
    // Position of the particle system in this walk, mixed into its seed.
    uint32_t particleIndex = 0;

    // Depth first, with the parent's matrix handed down. An inactive object hides its whole
    // subtree, while a disabled component is skipped alone and the children are still visited.
    void Visit(Object* o, const Matrix4& parent) {
        if (!o->activeSelf() || o->destroyed()) return;
        // Screen UI is read in its own draw order below.
        if (o->GetComponent<ui::Canvas>()) return;
        Matrix4 world = parent * LocalMatrix(o->transform());
        if (smoothing)
            if (auto offset = SmoothingOffset(o, alpha)) {
                // Elements 12 to 14 hold the translation. Shifting the matrix before it is passed
                // on makes the meshes and children of a body move along with it.
                world.m[12] += offset->x;
                world.m[13] += offset->y;
                world.m[14] += offset->z;
            }
        for (const auto& up : o->Components()) {
            Component* c = up.get();
            if (c->destroyed() || !c->enabled()) continue;
            if (auto* mr = dynamic_cast<MeshRenderer*>(c)) AddMesh(*mr, world);
            else if (auto* fr = dynamic_cast<FigureRenderer*>(c)) AddFigure(*fr, world);
            else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) AddParticles(*ps, world);
            else if (auto* wt = dynamic_cast<ui::WorldText*>(c)) AddWorldText(*wt, world);
            else if (auto* sr = dynamic_cast<ui::SpriteRenderer*>(c)) AddSprite(*sr, world);
        }
        for (Object* child : o->Children()) Visit(child, world);
    }

    void AddMesh(MeshRenderer& mr, const Matrix4& world) {
        int shape = static_cast<int>(mr.shape);
        // The shape is cast straight to MeshKind, so the two enums must keep the same numbering,
        // and a value outside the range draws nothing.
        if (shape < 0 || shape >= render::MeshKindCount) return;
        render::MeshDesc& m = frame.meshes.emplace_back();
        m.kind = static_cast<render::MeshKind>(shape);
        m.model = world * Matrix4::TRS(mr.center, Quaternion::identity(), mr.size);
        // HasInstanceMaterial is asked first because instanceMaterial() would create a copy on the
        // spot and cut this renderer off from later edits to the shared material.
        m.material = mr.HasInstanceMaterial() ? mr.instanceMaterial() : mr.sharedMaterial();
        m.castShadows = mr.castShadows;
        m.tint = mr.color;
        ++counts.meshes;
    }

    // A world sprite is a quad of its picture's size, placed by its pivot, with one shared material per sprite.
    void AddSprite(ui::SpriteRenderer& sr, const Matrix4& world) {
        if (sr.sprite.empty()) return;
        Vector2 size = sr.boundsSize();
        // Written as a negated comparison so that a NaN size is turned away along with zero and
        // negative ones.
        if (!(size.x > 0) || !(size.y > 0)) return;
        // Kept for the life of the program and separate from MaterialLibrary, so clearing the
        // library leaves these in place. Colour goes into the mesh tint instead, which lets
        // sprites of different colours share one entry.
        static std::unordered_map<std::string, std::shared_ptr<render::Material>> materials;
        auto& mat = materials[sr.sprite];
        if (!mat) {
            mat = std::make_shared<render::Material>();
            mat->name = "Sprite " + sr.sprite;
            mat->mainTexture = sr.sprite;
            // Pictures load top row first; the quad's v runs upwards, so read it flipped.
            mat->textureScale = {1, -1};
            // Together with the scale of -1 this maps v to 1 - v, which keeps the result within
            // 0..1.
            mat->textureOffset = {0, 1};
        }
        // The quad is centred on its own origin, so it is shifted until the pivot, given in
        // pixels, lands on the object. For a 2 by 1 unit sprite at 100 pixels per unit, pivot
        // (100, 0) gives centre (0, 0.5): the sprite stands on the object's position.
        Vector3 centre{size.x * 0.5f - sr.pivot.x / sr.pixelsPerUnit, size.y * 0.5f - sr.pivot.y / sr.pixelsPerUnit, 0};
        render::MeshDesc& m = frame.meshes.emplace_back();
        m.kind = render::MeshKind::Quad;
        m.model = world * Matrix4::TRS(centre, Quaternion::identity(), Vector3{size.x, size.y, 1});
        m.material = mat;
        m.castShadows = false;
        m.tint = sr.color;
        ++counts.meshes;
    }

    void AddFigure(FigureRenderer& fr, const Matrix4& world) {
        render::FigureDesc& f = frame.figures.emplace_back();
        // A model faces its forward (+z); the figure builder draws facing +x.
        f.root = world * Matrix4::Rotate(Quaternion::AngleAxis(-90.0f, Vector3::up()));
        f.style.character = fr.character;
        f.style.skinColor = fr.skinColor;
        f.style.shirtColor = fr.shirtColor;
        f.style.shirtTexture = fr.shirtTexture;
        f.style.scale = fr.scale;
        if (!fr.material.empty()) {
            auto mat = MaterialLibrary::Get(fr.material);
            f.style.shirtColor = mat->color;
            // The material's colour replaces the field in any case, but its texture does so only
            // when it has one.
            if (!mat->mainTexture.empty()) f.style.shirtTexture = mat->mainTexture;
        }
        // With no animator on the object or its parents, or with a disabled one, the pose keeps
        // the defaults of FigureDesc.
        if (Animator* anim = fr.gameObject()->GetComponentInParent<Animator>(); anim && anim->enabled()) {
            AnimatorPose pose = anim->Pose();
            f.pose.kind = SceneRenderer::MapPose(pose.kind).value_or(render::PoseKind::Idle);
            f.pose.phase = pose.phase;
            f.pose.variant = pose.variant;
            // The animator gives the weight of the pose being left, while the frame wants the
            // progress towards the new one: a previous weight of 0.25 becomes a blend of 0.75.
            if (pose.previousWeight > 0.0f) {
                f.pose.fromKind = SceneRenderer::MapPose(pose.previousKind).value_or(render::PoseKind::Idle);
                f.pose.fromPhase = pose.previousPhase;
                f.pose.blend = Mathf::Clamp01(1.0f - pose.previousWeight);
            }
        }
        ++counts.figures;
    }

    void AddParticles(ParticleSystem& ps, const Matrix4& world) {
        // Counted before the liveness test, so an effect that runs out does not change the index,
        // and with it the scatter, of the ones after it.
        ++particleIndex;
        if (!ps.IsAlive()) return;
        render::ParticleSystemDesc& p = frame.particles.emplace_back();
        p.position = world.MultiplyPoint(Vector3::zero());
        p.color = ps.color;
        p.size = ps.size;
        p.count = ps.count;
        // The fallback of 1 keeps the fmod below from dividing by zero for a looping effect with
        // no lifetime.
        p.lifetime = ps.lifetime > 0 ? ps.lifetime : 1.0f;
        float age = std::max(ps.Age(), 0.0f);
        // A looping effect starts over after each lifetime: age 2.5 with lifetime 1 shows as 0.5.
        p.age = ps.loop ? std::fmod(age, p.lifetime) : age;
        p.kind = ps.kind;
        p.speed = ps.speed;
        p.radius = ps.radius;
        // Two effects played on the same frame still scatter differently.
        p.seed = ps.Seed() * 7919u + particleIndex;
        ++counts.particles;
    }

    void AddWorldText(ui::WorldText& t, const Matrix4& world) {
        if (t.text.empty()) return;
        render::WorldTextDesc& w = frame.worldTexts.emplace_back();
        w.position = world.MultiplyPoint(Vector3::zero());
        // DrawnText also fills w.spans, whose offsets count bytes of the text it returns, so text
        // and spans must be kept together.
        w.text = SceneRenderer::DrawnText(t.text, t.richText, w.spans);
        w.color = t.color;
        w.size = t.fontSize > 0 ? t.fontSize : 0.5f;
        // Labels over a busy course read best bold and outlined, whatever their screen material.
        w.font = FontName(t.font, true);
        w.outline = true;
        ++counts.worldTexts;
    }
};

// Code points of a UTF-8 text, wide ones (CJK) counted twice: about its width in half-ems.
int HalfEms(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Continuation bytes belong to a character already counted at its lead byte.
        if ((c & 0xC0) == 0x80) continue;
        // Lead bytes from 0xE3 up start the characters from U+3000 on, which include kana, CJK
        // ideographs and four-byte characters such as emoji. A Latin letter plus one ideograph
        // counts as 3.
        n += c >= 0xE3 ? 2 : 1;
    }
    return n;
}

// Racers run in a bunch and their names would print over each other: a label whose box meets one
// already placed moves up above it. Boxes are compared as the camera sees them (divided by depth).
void DeclutterLabels(std::vector<render::WorldTextDesc>& labels, const render::CameraDesc& cam) {
    struct Box {
        size_t index;
        float x, y, halfW, h, depth;
    };
    std::vector<Box> boxes;
    Quaternion inv = Quaternion::Inverse(cam.rotation.normalized());
    for (size_t i = 0; i < labels.size(); ++i) {
        Vector3 rel = inv * (labels[i].position - cam.position);
        float depth = cam.orthographic ? 1.0f : rel.z;
        // Labels behind the camera or within the near plane neither move nor push others, and
        // leaving them out keeps the divisions by depth valid.
        if (!(depth > cam.nearClip)) continue;
        float size = labels[i].size;
        // The width is taken as 0.3 of the size per half-em on either side of the centre. Six
        // Latin letters of size 0.5 at depth 10 give a half width of 0.09 and a height of 0.055.
        boxes.push_back({i, rel.x / depth, rel.y / depth, 0.3f * size * float(HalfEms(labels[i].text)) / depth,
                         size * 1.1f / depth, depth});
    }
    // Lower labels first, then left to right, so the order holds steady while the racers run.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::vector<Box> placed;
    for (Box b : boxes) {
        float lift = 0;
        // Moving above one label can bring the box into another that was already checked, so the
        // scan repeats until nothing moves. Eight passes bound the work in a dense crowd, where
        // some overlap may then remain.
        for (int guard = 0; guard < 8; ++guard) {
            bool moved = false;
            for (const Box& p : placed)
                if (std::fabs(b.x - p.x) < b.halfW + p.halfW && b.y + lift < p.y + p.h && p.y < b.y + lift + b.h) {
                    // The bottom edge is set on top of the label it met: a box at y 0.02 over one
                    // that spans 0 to 0.055 gets a lift of 0.035. The overlap test is strict, so
                    // touching edges count as clear.
                    lift = p.y + p.h - b.y;
                    moved = true;
                }
            if (!moved) break;
        }
        // The lift was measured after division by depth, so it is multiplied back: 0.035 at depth
        // 10 raises the label by 0.35 world units.
        if (lift > 0) labels[b.index].position.y += lift * b.depth;
        b.y += lift;
        // Stored with its lifted y, so that later labels avoid the place where it is drawn.
        placed.push_back(b);
    }
}

// Corner sizes of the sliced sprites (assets/sprites/slices.json), read once per assets folder.
float SliceBorder(const std::string& sprite) {
    static std::string root;
    static std::map<std::string, float> borders;
    // The root is noted before the read, so a missing file is not looked for again, and changes to
    // the file show only after the assets folder changes.
    if (root != Resources::Root().string()) {
        root = Resources::Root().string();
        borders.clear();
        if (auto text = Resources::ReadText("sprites/slices.json")) {
            // Text that fails to parse becomes a null value here and so ends in the same warning
            // as JSON of the wrong type.
            Json doc = ParseJsonBounded(*text).value_or(Json());
            if (doc.is_object()) {
                for (auto& [name, v] : doc.items())
                    if (v.is_number() && v.get<float>() > 0) borders[name] = v.get<float>();
            } else {
                Log::Warning("sprites/slices.json: not a JSON object; every sprite stretches whole");
            }
        }
    }
    auto it = borders.find(sprite);
    return it == borders.end() ? 0.0f : it->second;
}

// Appends entries in draw order. An object with several parts gives its image first, then its
// text, then its input field, which puts the words over their own background.
void AddUi(FrameDesc& frame, SceneRenderer::Counts& counts) {
    for (Object* o : ui::UiSystem::DrawOrder()) {
        auto* rt = o->GetComponent<ui::RectTransform>();
        if (!rt) continue;
        auto* img = o->GetComponent<ui::Image>();
        auto* txt = o->GetComponent<ui::Text>();
        auto* field = o->GetComponent<ui::InputField>();
        if ((!img || !img->enabled()) && (!txt || !txt->enabled()) && (!field || !field->enabled())) continue;
        // The group's alpha is multiplied into each colour below, and an object faded out
        // completely adds no entries.
        float alpha = ui::EffectiveGroup(o).alpha;
        if (!(alpha > 0.0f)) continue;
        render::CanvasRect rect = ToCanvas(rt->rect());
        if (img && img->enabled()) {
            render::UiImageDesc d;
            d.rect = rect;
            d.sprite = img->sprite;
            d.color = WithAlpha(img->color, alpha);
            d.fillAmount = img->type == ui::Image::Type::Filled ? img->fillAmount : 1.0f;
            if (!d.sprite.empty())
                if (float b = SliceBorder(d.sprite); b > 0) d.border = std::min(b, std::min(rect.w, rect.h) * 0.5f);
            frame.AddImage(d);
            ++counts.ui;
        }
        if (txt && txt->enabled() && !txt->text.empty()) {
            render::UiTextDesc d = SceneRenderer::DescribeText(*txt, rect, alpha);
            frame.AddText(d);
            ++counts.ui;
        }
        if (field && field->enabled()) {
            render::UiTextDesc d;
            // Limited to half the width, where the inner width reaches zero: padding 10 in a field
            // 100 wide leaves 80.
            float pad = std::clamp(field->padding, 0.0f, rect.w * 0.5f);
            d.rect = {rect.x + pad, rect.y, rect.w - 2 * pad, rect.h};
            d.font = FontName(field->font, false);
            d.size = field->fontSize;
            d.hAlign = render::HAlign::Left;
            d.vAlign = render::VAlign::Middle;
            d.clip = true;
            d.keepEnd = true;
            const std::string& composing = field->composition();
            // The placeholder gives way as soon as there is typed text or an unfinished
            // input-method composition.
            if (field->text.empty() && composing.empty()) {
                d.text = field->placeholder;
                d.color = WithAlpha(field->placeholderColor, alpha);
                if (field->CaretVisible()) d.caret = 0;
            } else {
                d.text = field->text + composing;
                d.color = WithAlpha(field->textColor, alpha);
                // The composition follows the typed text and is marked by byte offsets: three
                // ASCII letters and two kana of three bytes each give start 3 and length 6.
                d.underlineStart = uint32_t(field->text.size());
                d.underlineLength = uint32_t(composing.size());
                if (field->CaretVisible()) d.caret = int(field->CaretByte());
            }
            // A field with no text and no placeholder still needs an entry while its caret shows.
            if (!d.text.empty() || d.caret >= 0) {
                frame.AddText(d);
                ++counts.ui;
            }
        }
    }
}

}  // namespace

// Returns the system id to hand to RemoveSmoothing. The static flag keeps a repeated install from
// registering the reset hook twice.
int SceneRenderer::InstallSmoothing() {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // A reset drops the engine's systems, this one with them.
        Engine::OnReset([] {
            smoothing = false;
            tracks.clear();
        });
    }
    // Old entries carry step numbers from the previous count, so the table is emptied together
    // with the counter.
    tracks.clear();
    stepCount = 0;
    smoothing = true;
    return Engine::AddSystem(Phase::FixedStep, [](float) { RecordStep(); });
}

void SceneRenderer::RemoveSmoothing(int systemId) {
    Engine::RemoveSystem(systemId);
    smoothing = false;
    tracks.clear();
}

// Multiplies local matrices from the object up to its root. Smoothing is left out, so a body's
// result can differ from where it is drawn between steps.
Matrix4 SceneRenderer::LocalToWorld(const Object* o) {
    Matrix4 m = Matrix4::Identity();
    for (const Object* p = o; p; p = p->parent()) m = LocalMatrix(p->transform()) * m;
    return m;
}

// Gives no value for a number outside the known poses; AddFigure then uses Idle.
std::optional<render::PoseKind> SceneRenderer::MapPose(PoseKind kind) {
    if (static_cast<int>(kind) < 0 || static_cast<int>(kind) >= render::PoseKindCount) return std::nullopt;
    return kind;
}

render::UiTextDesc SceneRenderer::DescribeText(const ui::TextBase& txt, const render::CanvasRect& rect, float alpha) {
    render::UiTextDesc d;
    d.rect = rect;
    d.text = DrawnText(txt.text, txt.richText, d.spans);
    d.font = FontName(txt.font, txt.bold);
    d.size = txt.fontSize;
    d.color = WithAlpha(txt.color, alpha);
    Align(txt.alignment, d.hAlign, d.vAlign);
    d.wrap = txt.enableWordWrapping;
    d.autoSize = txt.enableAutoSizing;
    d.sizeMin = txt.fontSizeMin;
    d.outline = MaterialOutlines(txt.material);
    return d;
}

std::string SceneRenderer::DrawnText(const std::string& text, bool rich, std::vector<render::TextSpan>& spans) {
    spans.clear();
    if (!rich) return text;
    std::string out;
    for (const ui::TextRun& r : ui::RichText::Parse(text)) {
        // The span is noted before the run is appended, while out.size() is still its start. A
        // plain run of three bytes followed by a coloured one of three gives start 3 and length 3.
        if (r.colored)
            spans.push_back({uint32_t(out.size()), uint32_t(r.text.size()), r.color});
        out += r.text;
    }
    return out;
}

SceneRenderer::Counts SceneRenderer::Build(FrameDesc& frame) {
    // The lists are filled by appending, so a reused frame has to be emptied first.
    frame = FrameDesc{};
    Counts counts;

    Camera* cam = Camera::main.Get();
    // Used when main is unset, inactive or disabled. With no camera found, the frame keeps its
    // default one.
    if (!cam || !cam->isActiveAndEnabled()) cam = Engine::FindObjectOfType<Camera>();
    if (cam) frame.camera = cam->Desc();

    for (Light* l : Engine::FindObjectsOfType<Light>()) {
        if (!l->enabled()) continue;
        frame.light.direction = l->direction;
        frame.light.color = l->color;
        frame.light.intensity = l->intensity;
        frame.light.ambient = l->ambient;
        frame.light.shadows = l->shadows == Light::Soft;
        frame.light.shadowStrength = l->shadowStrength;
        frame.light.shadowDistance = l->shadowDistance;
        // The first enabled light wins; with none, the frame's default light stays.
        break;
    }

    for (Background* b : Engine::FindObjectsOfType<Background>()) {
        if (!b->enabled()) continue;
        frame.background.kind = b->kind;
        frame.background.color = b->color;
        frame.background.topColor = b->topColor;
        frame.background.bottomColor = b->bottomColor;
        frame.background.texture = b->texture;
        if (!b->material.empty()) {
            auto m = MaterialLibrary::Get(b->material);
            // Copies a named colour of the material over the component's value, which stays when
            // the material lacks that name.
            auto slot = [&](const char* name, Color& out) {
                auto it = m->namedColors.find(name);
                if (it != m->namedColors.end()) out = it->second;
            };
            slot("_OverTopColor", frame.background.color);
            slot("_GradientTopColor", frame.background.topColor);
            slot("_GradientBottomColor", frame.background.bottomColor);
            if (!m->mainTexture.empty()) frame.background.texture = m->mainTexture;
        }
        break;
    }

    // Alpha is clamped to 0..1: a clock 0.005 s past the last step, with steps of 0.02 s, gives
    // 0.25.
    Walker walker{frame, counts};
    // The fraction of a step that the frame's clock has run past the last fixed step.
    walker.alpha = Time::fixedDeltaTime > 0
                       ? Mathf::Clamp01((Time::time - Time::fixedTime) / Time::fixedDeltaTime)
                       : 1.0f;
    for (Object* root : Engine::RootObjects()) walker.Visit(root, Matrix4::Identity());
    // Needs the camera chosen above and the complete list of labels, so it runs after the walk.
    DeclutterLabels(frame.worldTexts, frame.camera);
    AddUi(frame, counts);
    return counts;
}

}  // namespace engine
