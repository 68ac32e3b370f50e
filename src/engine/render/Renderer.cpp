/*
 * Draws one FrameDesc with OpenGL 3.3. Meshes and figure parts are gathered into a list of items,
 * sorted by pass, material and depth, transformed on the CPU into one vertex and index buffer, and
 * drawn from it by both the shadow pass and the main pass. Particles and world texts follow as
 * camera-facing quads, then the screen elements on top. Impl owns the GL objects and scratch
 * vectors that these steps hand to each other, so their order inside Render matters. Init needs a
 * current GL context, and Render does nothing until Init has succeeded.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/render/FigureBuilder.h"
#include "engine/render/Geometry.h"
#include "engine/render/GlProgram.h"
#include "engine/render/SpriteLoader.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"

// Geometry is transformed on the CPU and drawn in a few large batches (one per material) rather than
// instanced: software GL pays a fixed cost per instance that dwarfs the arithmetic for our small meshes.

namespace engine::render {
namespace {

// ---------------------------------------------------------------- shaders

const char* MeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aGradient;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvScaleOffset;
uniform float uNormalOffset;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
out vec2 vGradient;
void main() {
    vNormal = aNormal;
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vColor = aColor;
    vGradient = aGradient;
    vLightPos = uLightViewProj * vec4(aPos + aNormal * uNormalOffset, 1.0);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Colour is vertex colour times gradient times texture, then times ambient plus direct light.
// Shadows reduce the direct part alone: with strength 0.55 a fully shadowed spot keeps 0.45 of it.
// Surfaces facing away from the light skip the shadow lookup, as they get no direct light anyway.
// The ambient term varies from 0.84 for downward normals to 1.0 for upward ones. Points outside
// the shadow map count as lit.
const char* MeshFS = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
in vec2 vGradient;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform int uGradient;
uniform vec4 uGradTop;
uniform vec4 uGradBottom;
uniform vec4 uOverTop;
uniform vec4 uBelowBottom;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uDepthBias;
out vec4 fragColor;

float ShadowVisibility() {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float ref = p.z - uDepthBias;
    // Four bilinear compares 1.2 texels apart: a soft edge about four texels wide.
    float d = uShadowTexel * 1.2;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-d, -d), ref)) + texture(uShadowMap, vec3(p.xy + vec2(d, -d), ref)) +
                texture(uShadowMap, vec3(p.xy + vec2(-d, d), ref)) + texture(uShadowMap, vec3(p.xy + vec2(d, d), ref));
    return sum * 0.25;
}

void main() {
    vec4 base = vColor;
    if (uGradient == 1) {
        // x: height in the mesh 0..1; y: the mesh-space normal's y (top faces, undersides).
        vec4 g = mix(uGradBottom, uGradTop, clamp(vGradient.x, 0.0, 1.0));
        if (vGradient.y > 0.5) g = uOverTop;
        else if (vGradient.y < -0.5) g = uBelowBottom;
        base *= g;
    }
    base *= texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, uToLight), 0.0);
    float vis = 1.0;
    if (uShadows == 1 && ndl > 0.0) vis = ShadowVisibility();
    float shade = 1.0 - uShadowStrength * (1.0 - vis);
    vec3 ambient = uAmbient * (0.92 + 0.08 * n.y);
    vec3 rgb = base.rgb * (ambient + uLightColor * ndl * shade);
    fragColor = vec4(min(rgb, vec3(1.0)), base.a);
}
)";

// Reads position at location 0, as the mesh shader does, so the shadow pass can draw from the same
// vertex array.
const char* DepthVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * vec4(aPos, 1.0);
}
)";

// Empty because the shadow target has no colour attachment; depth is written without any shader
// output.
const char* DepthFS = R"(#version 330 core
void main() {}
)";

// Needs no vertex buffer. Vertex ids 0, 1 and 2 give the clip corners (-1,-1), (3,-1) and (-1,3),
// a single triangle that covers the whole screen.
const char* BackgroundVS = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    // On the far plane: drawn after the opaque meshes, it only shades the pixels they left empty.
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// uKind follows the numbers set in DrawBackground: 0 plain, 1 vertical gradient, otherwise tiles.
// Tile coordinates divide both axes by the viewport height, so tiles keep their proportions at any
// window shape.
const char* BackgroundFS = R"(#version 330 core
uniform int uKind;
uniform vec4 uColor;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec2 uViewport;
uniform float uTileScale;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec2 uv = gl_FragCoord.xy / uViewport;
    if (uKind == 0) fragColor = uColor;
    else if (uKind == 1) fragColor = mix(uBottom, uTop, uv.y);
    else {
        vec2 t = gl_FragCoord.xy / uViewport.y * uTileScale;
        fragColor = texture(uTex, vec2(t.x, -t.y)) * uColor;
    }
    fragColor.a = 1.0;
}
)";

// Camera-facing quads (particles, world text), expanded on the CPU.
const char* BillboardVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aUvLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProj;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out int vShape;
void main() {
    vUv = aUvLocal.xy;
    vLocal = aUvLocal.zw;
    vColor = aColor;
    vShape = int(aShape + 0.5);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// One shader serves texts and particles. Shape 0 samples the texture; the others are computed from
// vLocal, which runs from -1 to 1 across the quad: a soft dot with a brighter middle, or a glowing
// core with four rays. Nearly invisible pixels are dropped.
const char* BillboardFS = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in int vShape;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vShape == 0) {
        c *= texture(uTex, vUv);
    } else {
        float r = length(vLocal);
        float a;
        if (vShape == 1) {
            a = 1.0 - smoothstep(0.55, 1.0, r);
            c.rgb = mix(min(c.rgb * 1.35 + 0.15, vec3(1.0)), c.rgb, smoothstep(0.0, 0.6, r));
        } else {
            float core = exp(-r * r * 9.0);
            float rays = max(0.0, 1.0 - abs(vLocal.x) * 7.0) * max(0.0, 1.0 - abs(vLocal.y)) +
                         max(0.0, 1.0 - abs(vLocal.y) * 7.0) * max(0.0, 1.0 - abs(vLocal.x));
            a = clamp(core + rays, 0.0, 1.0);
            c.rgb = mix(c.rgb, vec3(1.0), core * 0.7);
        }
        c.a *= a;
    }
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// Takes positions in pixels with the origin at the bottom left: in a 1920 by 1080 viewport, (960,
// 540) lands at the centre of the screen.
const char* UiVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* UiFS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// ---------------------------------------------------------------- vertex formats

struct LitVertex {
    // Init describes this layout to GL with offsetof. Members that share an attribute must stay
    // adjacent and in order: px to pz, nx to nz, u with v, and gradT with localNy.
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint32_t color;        // RGBA bytes
    float gradT, localNy;  // height in the mesh 0..1, mesh-space normal y
};

// The shader reads u, v, lx and ly as one vec4, so these four must stay together in this order.
struct BillboardVertex {
    float px, py, pz;
    float u, v, lx, ly;
    uint32_t color;
    float shape;  // 0 textured, 1 soft dot, 2 sparkle
};

// Positions are in window pixels, already mapped from canvas units by DrawUi.
struct UiVertex {
    float x, y, u, v;
    uint32_t color;
};

// Red goes into the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order the vertex attributes read. Values are clamped, and a non-finite channel becomes 1.
// For example 0.5 gives 127.5, which rounds to 128.
uint32_t PackColor(const Color& c) {
    auto b = [](float v) {
        return uint32_t(std::lround(Mathf::Clamp01(std::isfinite(v) ? v : 1.0f) * 255.0f));
    };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// gradT runs parallel to data.vertices. backIndices stays empty for shapes other than quads, and
// BuildBatches uses that to decide whether to add a back side.
struct SourceMesh {
    MeshData data;
    std::vector<float> gradT;           // per vertex
    std::vector<uint32_t> backIndices;  // quads are drawn from both sides
};

// Starts inside out, so the first Add sets both corners. Empty needs to look at x alone because
// Add updates all three axes together.
struct Aabb {
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool Empty() const { return lo.x > hi.x; }
    void Add(const Vector3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
};

// Which passes draw an item. Sorted in this order, shadow casters (the first two) and seen items
// (the last two) each stay contiguous, so both passes draw long runs.
enum Passes : uint8_t { ShadowOnly = 0, Both = 1, MainOnly = 2, Neither = 3 };

// One mesh or figure part to draw this frame. AddItem fills in everything except key and passes,
// which AssignPasses sets. The material pointer is not owned: it points into the frame or into
// Impl and must stay valid until the frame is drawn.
struct DrawItem {
    uint64_t key;
    const Material* material;
    MeshKind kind;
    bool caster;
    bool transparent;
    Passes passes;
    uint32_t color;
    uint32_t materialId;
    bool coarse;
    Matrix4 model;
    Aabb bounds;  // world space
};

// A run of neighbouring indices in litIndices that one draw call can cover, because material,
// transparency and passes are the same throughout.
struct Batch {
    size_t firstIndex, indexCount;
    const Material* material;
    bool transparent;
    Passes passes;
    bool Casts() const { return passes == ShadowOnly || passes == Both; }
    bool Seen() const { return passes == Both || passes == MainOnly; }
};

// True when the box is at least partly inside the clip volume of m.
bool InFrustum(const Matrix4& m, const Aabb& b) {
    // The matrix is stored column by column, so one row is made of elements r, 4 + r, 8 + r and 12
    // + r. The six clip planes are the w row plus or minus the x, y and z rows.
    auto row = [&m](int r) { return std::array<float, 4>{m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]}; };
    std::array<float, 4> r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    for (int i = 0; i < 6; ++i) {
        const std::array<float, 4>& a = i < 2 ? r0 : (i < 4 ? r1 : r2);
        float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        float px = r3[0] + sign * a[0], py = r3[1] + sign * a[1], pz = r3[2] + sign * a[2],
              pw = r3[3] + sign * a[3];
        // Tests just the box corner that lies furthest along the plane's inward direction. If even
        // that corner is outside, the whole box is. A box near a frustum corner can pass without
        // being visible, which costs some drawing but loses nothing.
        float x = px >= 0 ? b.hi.x : b.lo.x, y = py >= 0 ? b.hi.y : b.lo.y, z = pz >= 0 ? b.hi.z : b.lo.z;
        if (px * x + py * y + pz * z + pw < 0) return false;
    }
    return true;
}

// Bounds of a transformed local box (centre 0, half extents e) in the space of m.
void AddTransformedBounds(Aabb& b, const Matrix4& m, const Vector3& e) {
    // The translation is the box centre. Absolute matrix entries add up the reach of each local
    // axis, so rotated boxes are covered without transforming eight corners. For a plain x scale
    // of 2 and e.x of 0.5 the reach along x is 1.
    Vector3 c{m.m[12], m.m[13], m.m[14]};
    Vector3 r;
    for (int row = 0; row < 3; ++row)
        r[row] = std::fabs(m.m[row]) * e.x + std::fabs(m.m[4 + row]) * e.y + std::fabs(m.m[8 + row]) * e.z;
    b.Add(c - r);
    b.Add(c + r);
}

// These must enclose the meshes that Geometry builds, since culling and shadow fitting see nothing
// else of the shape. Capsules and cylinders are two units tall; a quad gets a little thickness so
// that its box is not flat.
Vector3 LocalExtents(MeshKind kind) {
    switch (kind) {
        case MeshKind::Capsule:
        case MeshKind::Cylinder:
            return {0.5f, 1.0f, 0.5f};
        case MeshKind::Quad:
            return {0.5f, 0.5f, 0.01f};
        default:
            return {0.5f, 0.5f, 0.5f};
    }
}

bool Finite(const Matrix4& m) {
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

// A plain integer mix without state, so the same input scatters the same way on each frame.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Returns a value from 0 to 1, both ends included. It keeps 24 bits, which a float holds exactly.
// The salt gives one particle several unrelated values from the same seed and index.
float Rand01(uint32_t seed, uint32_t i, uint32_t salt) {
    return float(Hash(seed * 9781u + i * 6271u + salt * 2654435761u) & 0xFFFFFF) / float(0xFFFFFF);
}

// Alpha has its own factors so that the target's alpha accumulates coverage. On the opaque clear
// it stays at a + 1 * (1 - a) = 1, where the colour factors would have lowered it.
void SetBlend() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// ---------------------------------------------------------------- implementation

struct Renderer::Impl {
    // Set at the very end of Init and cleared by Shutdown; the public Render returns at once while
    // it is false.
    bool ready = false;
    bool created = false;  // GL objects exist (possibly only some, after a failed start)
    RenderStats stats;

    std::array<SourceMesh, MeshKindCount> sources;
    std::array<SourceMesh, MeshKindCount> figureSources;  // coarser: figure parts are small on screen
    GLuint litVao = 0, litVbo = 0, litEbo = 0;
    GLuint billboardVao = 0, billboardVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    // Has no attributes. The core profile still wants a vertex array bound for the background
    // triangle.
    GLuint emptyVao = 0;
    GlProgram meshProgram, depthProgram, backgroundProgram, billboardProgram, uiProgram;

    GLuint shadowFbo = 0, shadowTex = 0;
    // The wanted size, which SetShadowMapSize may change at any time; builtShadowSize is the size
    // the texture really has. DrawShadowPass rebuilds the target when the two differ.
    int shadowSize = 1024;
    int builtShadowSize = 0;

    std::unique_ptr<TextRasterizer> text;
    std::unique_ptr<SpriteLoader> sprites;
    // Constructed from the rasterizer and the sprite loader, so Shutdown drops it before them.
    std::unique_ptr<TextureCache> textures;

    // Used for meshes that carry no material of their own.
    Material white;
    Material figureMaterial;
    // Keyed by texture name and kept across frames, so figures with the same shirt share one
    // material pointer and can share a batch.
    std::unordered_map<std::string, std::shared_ptr<Material>> shirtMaterials;

    // Scratch, reused across frames.
    std::vector<DrawItem> items;
    // FitShadow fills this in the order items has at that moment. The indices match until
    // AssignPasses sorts the items.
    std::vector<Aabb> lightBounds;  // per item, in light view space
    std::vector<float> itemDepth;
    std::vector<Batch> batches;
    std::vector<LitVertex> litVertices;
    std::vector<uint32_t> litIndices;
    std::vector<FigurePart> parts;
    std::vector<BillboardVertex> billboardVertices;
    std::vector<UiVertex> uiVertices;
    // Numbers the materials in order of first use. Both maps are cleared per frame, because their
    // keys are raw pointers that may belong to a frame already gone.
    std::unordered_map<const Material*, uint32_t> materialIds;
    std::unordered_map<const Material*, bool> textureAlphaOf;

    bool Init(const std::string& root);
    void Shutdown();
    void BuildShadowTarget();
    void Render(const FrameDesc& frame, int w, int h);

    void CollectItems(const FrameDesc& frame);
    void AddItem(MeshKind kind, const Matrix4& model, const Material* mat, const Color& tint, bool caster,
                 bool coarse = false);
    void AssignPasses(const Matrix4& viewProj, bool shadows, const Aabb& lightBox);
    void BuildBatches();
    Matrix4 FitShadow(const FrameDesc& frame, float aspect, float& texelWorld, float& depthRange,
                      Aabb& lightBox);
    void DrawShadowPass(const Matrix4& lightViewProj);
    void ClearForBackground(const BackgroundDesc& bg);
    void DrawBackground(const BackgroundDesc& bg, int w, int h);
    void DrawMeshes(const FrameDesc& frame, int w, int h, const Matrix4& viewProj,
                    const Matrix4& lightViewProj, bool shadows, float texelWorld, float depthRange);
    void DrawBillboards(const FrameDesc& frame, const Matrix4& viewProj, int h);
    void DrawUi(const FrameDesc& frame, int w, int h);
    void SetMaterial(const Material& m);
};

// Needs a current GL context. It may stop halfway and return false, leaving some objects created;
// Renderer::Init then calls Shutdown to remove them.
bool Renderer::Impl::Init(const std::string& root) {
    if (!SDL_GL_GetCurrentContext()) {
        Log::Error("Render: no GL context is current; the renderer stays off");
        return false;
    }
    int version = epoxy_gl_version();
    // The version comes as ten times major plus minor, so 3.3 is 33.
    if (version < 33) {
        Log::Error("Render: OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
                   std::to_string(version % 10));
        return false;
    }
    // Set before the first GL object is made. Otherwise Shutdown would return early after a failed
    // shader build and leave the earlier programs behind.
    created = true;
    if (!meshProgram.Build("mesh", MeshVS, MeshFS) || !depthProgram.Build("depth", DepthVS, DepthFS) ||
        !backgroundProgram.Build("background", BackgroundVS, BackgroundFS) ||
        !billboardProgram.Build("billboard", BillboardVS, BillboardFS) || !uiProgram.Build("ui", UiVS, UiFS))
        return false;

    auto prepare = [](SourceMesh& s, MeshKind kind, MeshData data) {
        s.data = std::move(data);
        // Height is mapped to 0 at the bottom and 1 at the top: with a half height of 1, a vertex
        // at y 0.5 gets 0.5 / 2 + 0.5 = 0.75. A mesh that reports no half height is taken as one
        // unit tall.
        float hh = s.data.halfHeight > 0 ? s.data.halfHeight : 0.5f;
        s.gradT.clear();
        for (const MeshVertex& v : s.data.vertices) s.gradT.push_back(v.py / (2.0f * hh) + 0.5f);
        s.backIndices.clear();
        // Swapping the last two corners of each triangle reverses its winding, so the back side
        // passes face culling when seen from behind.
        if (kind == MeshKind::Quad)
            for (size_t i = 0; i < s.data.indices.size(); i += 3)
                s.backIndices.insert(s.backIndices.end(),
                                     {s.data.indices[i], s.data.indices[i + 2], s.data.indices[i + 1]});
    };
    for (int k = 0; k < MeshKindCount; ++k) {
        MeshKind kind = MeshKind(k);
        prepare(sources[size_t(k)], kind, Geometry::Build(kind));
        // Round shapes are rebuilt with fewer segments for figures; the remaining kinds use the
        // normal mesh. Both arrays are indexed by MeshKind, so each kind needs an entry in each.
        MeshData coarse = kind == MeshKind::Sphere     ? Geometry::Sphere(10, 7)
                          : kind == MeshKind::Capsule  ? Geometry::Capsule(10, 3)
                          : kind == MeshKind::Cylinder ? Geometry::Cylinder(12)
                                                       : Geometry::Build(kind);
        prepare(figureSources[size_t(k)], kind, std::move(coarse));
    }

    // Records the layout in the bound vertex array and ties it to the buffer bound to
    // GL_ARRAY_BUFFER, so both must be bound before this is called. The offset travels as a
    // pointer because the GL call is declared that way.
    auto attrib = [](GLuint index, GLint size, GLenum type, GLboolean norm, GLsizei stride, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, norm, stride, reinterpret_cast<void*>(offset));
    };
    glGenVertexArrays(1, &litVao);
    glGenBuffers(1, &litVbo);
    glGenBuffers(1, &litEbo);
    glBindVertexArray(litVao);
    glBindBuffer(GL_ARRAY_BUFFER, litVbo);
    // The index buffer binding is stored in the vertex array. Made while litVao is bound, it lets
    // later draws bind litVao and nothing more.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, litEbo);
    const GLsizei ls = sizeof(LitVertex);
    attrib(0, 3, GL_FLOAT, GL_FALSE, ls, offsetof(LitVertex, px));
    attrib(1, 3, GL_FLOAT, GL_FALSE, ls, offsetof(LitVertex, nx));
    attrib(2, 2, GL_FLOAT, GL_FALSE, ls, offsetof(LitVertex, u));
    // Normalised bytes arrive in the shader as 0 to 1, which undoes PackColor.
    attrib(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, ls, offsetof(LitVertex, color));
    attrib(4, 2, GL_FLOAT, GL_FALSE, ls, offsetof(LitVertex, gradT));

    glGenVertexArrays(1, &billboardVao);
    glGenBuffers(1, &billboardVbo);
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    const GLsizei bs = sizeof(BillboardVertex);
    attrib(0, 3, GL_FLOAT, GL_FALSE, bs, offsetof(BillboardVertex, px));
    // Four floats starting at u: texture coordinates and local coordinates in one attribute.
    attrib(1, 4, GL_FLOAT, GL_FALSE, bs, offsetof(BillboardVertex, u));
    attrib(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, bs, offsetof(BillboardVertex, color));
    attrib(3, 1, GL_FLOAT, GL_FALSE, bs, offsetof(BillboardVertex, shape));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const GLsizei us = sizeof(UiVertex);
    attrib(0, 2, GL_FLOAT, GL_FALSE, us, offsetof(UiVertex, x));
    attrib(1, 2, GL_FLOAT, GL_FALSE, us, offsetof(UiVertex, u));
    attrib(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, us, offsetof(UiVertex, color));

    glGenVertexArrays(1, &emptyVao);
    // Unbound so that later index buffer bindings cannot alter one of these vertex arrays.
    glBindVertexArray(0);

    text = std::make_unique<TextRasterizer>();
    sprites = std::make_unique<SpriteLoader>(root);
    textures = std::make_unique<TextureCache>(*sprites, *text);
    BuildShadowTarget();

    white.name = "white";
    figureMaterial.name = "figure";
    // A leftover GL error is logged but does not stop the start.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) Log::Warning("Render: GL error " + std::to_string(err) + " while starting");
    ready = true;
    return true;
}

// Replaces the shadow texture and its framebuffer with ones of shadowSize. Runs once from Init and
// again from DrawShadowPass after a size change. It leaves the default framebuffer bound, so the
// caller must bind shadowFbo afterwards.
void Renderer::Impl::BuildShadowTarget() {
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    // Linear filtering together with the compare mode below makes one lookup blend several depth
    // comparisons. The mesh shader's four lookups build their soft edge on that.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // There is no colour attachment, so drawing and reading colour are turned off; without this
    // the framebuffer could count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Warning("Render: the shadow map framebuffer is incomplete; shadows will be missing");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Noted even when the framebuffer is incomplete, so a failure is not retried and logged on
    // each frame.
    builtShadowSize = shadowSize;
}

// Returns at once when nothing was created or it has already run. Handles a start that failed
// halfway as well as a context that is already gone.
void Renderer::Impl::Shutdown() {
    if (!created) return;
    created = false;
    ready = false;
    if (SDL_GL_GetCurrentContext()) {
        // Destroyed while the context is still current, ahead of the general cleanup further down.
        textures.reset();
        GLuint buffers[] = {litVbo, litEbo, billboardVbo, uiVbo};
        // After a failed start some names are still 0, and GL ignores zeros in its delete calls.
        glDeleteBuffers(4, buffers);
        GLuint vaos[] = {litVao, billboardVao, uiVao, emptyVao};
        glDeleteVertexArrays(4, vaos);
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
        for (GlProgram* p : {&meshProgram, &depthProgram, &backgroundProgram, &billboardProgram, &uiProgram})
            p->Release();
    } else if (textures) {
        // The context died first and took its objects with it; only the CPU side is left to free.
        textures->Forget();
    }
    // The cache goes before the loader and rasterizer it was built from. Where the branch above
    // has already reset it, this does nothing.
    textures.reset();
    sprites.reset();
    text.reset();
    // Cleared so that a later Init starts from empty names; BuildShadowTarget would otherwise
    // delete the old shadow names again.
    litVao = litVbo = litEbo = billboardVao = billboardVbo = uiVao = uiVbo = emptyVao = 0;
    shadowTex = shadowFbo = 0;
    builtShadowSize = 0;
}

// ---------------------------------------------------------------- gathering

void Renderer::Impl::AddItem(MeshKind kind, const Matrix4& model, const Material* mat, const Color& tint,
                             bool caster, bool coarse) {
    // One NaN or infinity would spread into the depth range and the shadow bounds, and so affect
    // all the other items.
    if (!Finite(model)) return;
    Color c{mat->color.r * tint.r, mat->color.g * tint.g, mat->color.b * tint.b, mat->color.a * tint.a};
    // Written as a negation so that a NaN alpha is dropped along with zero and negative ones.
    if (!(c.a > 0.0f)) return;
    // A texture with see-through parts (a sprite on a quad) blends like a translucent colour.
    bool textureAlpha = false;
    if (!mat->mainTexture.empty()) {
        // emplace leaves an existing entry alone and reports it as not fresh, so the texture is
        // looked up once per material and frame, however many items use it.
        auto [slot, fresh] = textureAlphaOf.emplace(mat, false);
        if (fresh) {
            const GlTexture* t = textures->MaterialTexture(mat->mainTexture);
            slot->second = t && t->translucent;
        }
        textureAlpha = slot->second;
    }
    bool transparent = c.a < 0.999f || textureAlpha;
    // The next number is the count of materials so far; a material already known keeps its first
    // number. Sorting by it brings items of the same material together.
    uint32_t mid = materialIds.emplace(mat, uint32_t(materialIds.size())).first->second;
    DrawItem& it = items.emplace_back();
    it.material = mat;
    it.kind = kind;
    it.caster = caster;
    it.transparent = transparent;
    it.color = PackColor(c);
    it.materialId = mid;
    it.coarse = coarse;
    it.model = model;
    AddTransformedBounds(it.bounds, model, LocalExtents(kind));
}

// Decides who draws each item, sorts the list and removes what neither pass needs. With shadows on
// it must follow FitShadow directly, because it reads lightBounds by item index. After the sort,
// lightBounds and itemDepth no longer line up with items.
void Renderer::Impl::AssignPasses(const Matrix4& viewProj, bool shadows, const Aabb& lightBox) {
    // Depth of each box centre in clip space; nearer first lets the depth test skip hidden pixels.
    float depthLo = 1e30f, depthHi = -1e30f;
    std::vector<float>& depth = itemDepth;
    depth.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Vector3 c = (items[i].bounds.lo + items[i].bounds.hi) * 0.5f;
        // Uses the w row of the matrix, which for a perspective camera grows with the distance in
        // front of it.
        depth[i] = viewProj.m[3] * c.x + viewProj.m[7] * c.y + viewProj.m[11] * c.z + viewProj.m[15];
        depthLo = std::min(depthLo, depth[i]);
        depthHi = std::max(depthHi, depth[i]);
    }
    // Stretches the depths of this frame over 16 bits. If they are all equal the scale is 0 rather
    // than a division by zero, and the stable sort keeps the order in which items were collected.
    float depthScale = depthHi > depthLo ? 65535.0f / (depthHi - depthLo) : 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
        DrawItem& it = items[i];
        bool seen = InFrustum(viewProj, it.bounds);
        bool casts = false;
        if (shadows && it.caster) {
            const Aabb& lb = lightBounds[i];
            // Compares x and y only, across the light. A caster in front of or behind the visible
            // area can still throw its shadow into it.
            casts = lb.hi.x >= lightBox.lo.x && lb.lo.x <= lightBox.hi.x && lb.hi.y >= lightBox.lo.y &&
                    lb.lo.y <= lightBox.hi.y;
        }
        it.passes = seen ? (casts ? Both : MainOnly) : (casts ? ShadowOnly : Neither);
        // Opaque before transparent, then by pass group and material; opaque near to far, transparent
        // far to near.
        uint64_t d = uint64_t(std::clamp((depth[i] - depthLo) * depthScale, 0.0f, 65535.0f));
        // Reversed so that the same ascending sort puts far items first: the farthest, 65535,
        // becomes 0.
        if (it.transparent) d = 65535 - d;
        // From the top: transparency at bit 60, passes from bit 56, material number from bit 16,
        // depth in the low 16 bits. An opaque item in both passes with material 3 and depth 10
        // gets (1 << 56) | (3 << 16) | 10. Higher fields win, so depth orders items within one
        // material.
        it.key = (uint64_t(it.transparent) << 60) | (uint64_t(it.passes) << 56) |
                 (uint64_t(it.materialId) << 16) | d;
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    // Removing these items here saves transforming them in BuildBatches and keeps them out of the
    // instance count.
    items.erase(
        std::remove_if(items.begin(), items.end(), [](const DrawItem& d) { return d.passes == Neither; }),
        items.end());
}

// Fills items from the frame's meshes and figures and resets the two per-frame material maps,
// which AddItem then fills again.
void Renderer::Impl::CollectItems(const FrameDesc& frame) {
    items.clear();
    materialIds.clear();
    textureAlphaOf.clear();
    for (const MeshDesc& m : frame.meshes) {
        // The kind is used as an array index later, so values past the known shapes are skipped.
        if (int(m.kind) >= MeshKindCount) continue;
        AddItem(m.kind, m.model, m.material ? m.material.get() : &white, m.tint, m.castShadows);
    }
    for (const FigureDesc& f : frame.figures) {
        parts.clear();
        FigureBuilder::Build(f, parts);
        const Material* shirt = &figureMaterial;
        if (!f.style.shirtTexture.empty()) {
            // The map may grow while later figures are handled. The pointer taken from it stays
            // good because the material itself lives behind a shared pointer.
            auto& slot = shirtMaterials[f.style.shirtTexture];
            if (!slot) {
                slot = std::make_shared<Material>();
                slot->name = "shirt " + f.style.shirtTexture;
                slot->mainTexture = f.style.shirtTexture;
            }
            shirt = slot.get();
        }
        // The shirt texture goes on the torso alone; part colours arrive as tint. Detail parts
        // cast no shadow, and the final argument selects the coarser meshes.
        for (const FigurePart& p : parts)
            AddItem(p.kind, p.model, p.torso ? shirt : &figureMaterial, p.color, f.castShadows && !p.detail,
                    true);
    }
}

// Writes all items into one vertex and one index array in world space and uploads them once; both
// passes draw from that upload. It relies on the order from AssignPasses, since only neighbours
// can merge.
void Renderer::Impl::BuildBatches() {
    litVertices.clear();
    litIndices.clear();
    batches.clear();
    for (const DrawItem& it : items) {
        const SourceMesh& src = it.coarse ? figureSources[size_t(it.kind)] : sources[size_t(it.kind)];
        const Matrix4& m = it.model;
        // Normals go through the inverse transpose so squashed spheres still light correctly.
        Matrix4 nm = m.Inverse().Transposed();
        // Mesh indices count from 0, so each item's are shifted by the number of vertices already
        // written.
        uint32_t base = uint32_t(litVertices.size());
        const auto& verts = src.data.vertices;
        for (size_t i = 0; i < verts.size(); ++i) {
            const MeshVertex& v = verts[i];
            LitVertex o;
            o.px = m.m[0] * v.px + m.m[4] * v.py + m.m[8] * v.pz + m.m[12];
            o.py = m.m[1] * v.px + m.m[5] * v.py + m.m[9] * v.pz + m.m[13];
            o.pz = m.m[2] * v.px + m.m[6] * v.py + m.m[10] * v.pz + m.m[14];
            float nx = nm.m[0] * v.nx + nm.m[4] * v.ny + nm.m[8] * v.nz;
            float ny = nm.m[1] * v.nx + nm.m[5] * v.ny + nm.m[9] * v.nz;
            float nz = nm.m[2] * v.nx + nm.m[6] * v.ny + nm.m[10] * v.nz;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            // A matrix that flattens the normal to nothing gives a zero normal here instead of a
            // division by zero.
            float inv = len > 1e-12f ? 1.0f / len : 0.0f;
            o.nx = nx * inv;
            o.ny = ny * inv;
            o.nz = nz * inv;
            o.u = v.u;
            o.v = v.v;
            o.color = it.color;
            o.gradT = src.gradT[i];
            // The normal before the transform, so a block's top face keeps its top colour even
            // when the block is turned over.
            o.localNy = v.ny;
            litVertices.push_back(o);
        }
        size_t firstIndex = litIndices.size();
        for (uint32_t idx : src.data.indices) litIndices.push_back(base + idx);
        if (!src.backIndices.empty()) {
            // The back of a quad: the same corners facing the other way.
            uint32_t backBase = uint32_t(litVertices.size());
            for (size_t i = 0; i < verts.size(); ++i) {
                // Copied by value: push_back may move the vector's storage, and a reference into
                // it would then dangle.
                LitVertex o = litVertices[base + i];
                o.nx = -o.nx;
                o.ny = -o.ny;
                o.nz = -o.nz;
                o.localNy = -o.localNy;
                litVertices.push_back(o);
            }
            for (uint32_t idx : src.backIndices) litIndices.push_back(backBase + idx);
        }
        size_t count = litIndices.size() - firstIndex;
        // Extends the last batch when nothing relevant changed. Two matching items of 36 indices
        // each become one batch starting at 0 with 72 indices. Batches therefore cover litIndices
        // without gaps, which the shadow pass uses to join them further.
        if (!batches.empty() && batches.back().material == it.material &&
            batches.back().transparent == it.transparent && batches.back().passes == it.passes)
            batches.back().indexCount += count;
        else
            batches.push_back({firstIndex, count, it.material, it.transparent, it.passes});
    }
    // The vertex array comes first, because the index buffer binding below is stored in it.
    glBindVertexArray(litVao);
    glBindBuffer(GL_ARRAY_BUFFER, litVbo);
    // A fresh allocation each frame lets the driver hand out new memory instead of waiting for
    // draws that still use the old.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(litVertices.size() * sizeof(LitVertex)), litVertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, litEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(litIndices.size() * sizeof(uint32_t)), litIndices.data(),
                 GL_STREAM_DRAW);
}

// ---------------------------------------------------------------- shadows

Matrix4 Renderer::Impl::FitShadow(const FrameDesc& frame, float aspect, float& texelWorld, float& depthRange,
                                  Aabb& lightBox) {
    Vector3 dir = frame.light.direction.normalized();
    // A unit vector has squared length 1, so a value below 0.5 means the direction had no usable
    // length. DrawMeshes falls back to the exact opposite vector, which keeps shading and shadows
    // in agreement.
    if (dir.sqrMagnitude() < 0.5f) dir = Vector3{0.35f, -0.8f, 0.45f}.normalized();
    // LookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses forward instead.
    Vector3 upHint = std::fabs(dir.y) > 0.95f ? Vector3::forward() : Vector3::up();
    // Placed at the world origin, not at the camera, so light space stays put while the camera
    // moves. The snapping further down depends on that.
    Matrix4 lightView = Matrix4::LookAt(Vector3::zero(), dir, upHint);

    // The part of the view that can show shadows: the camera frustum up to a shadow distance.
    const CameraDesc& cam = frame.camera;
    Vector3 f = cam.Forward(), u = cam.Up(), r = cam.Right();
    float nearD = std::max(cam.nearClip, 0.01f);
    float reach = std::isfinite(frame.light.shadowDistance) && frame.light.shadowDistance > 0
                      ? frame.light.shadowDistance
                      : 40.0f;
    // The far distance stays at least 0.1 beyond the near one, so the view volume cannot collapse
    // or turn inside out.
    float farD = std::max(std::min(cam.farClip, reach), nearD + 0.1f);
    float halfTan = std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    Aabb view;
    for (float d : {nearD, farD}) {
        // At distance d a perspective view is d * tan(fov / 2) tall on either side of its axis; an
        // orthographic one has the same height everywhere. The eight corners, taken into light
        // space, give the area that may need shadows.
        float hh = cam.orthographic ? cam.orthographicSize : d * halfTan;
        float hw = hh * aspect;
        Vector3 c = cam.position + f * d;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                view.Add(lightView.MultiplyPoint(c + r * (hw * sx) + u * (hh * sy)));
    }
    Aabb scene;
    // One entry per item at the same index, which AssignPasses relies on.
    lightBounds.assign(items.size(), Aabb{});
    for (size_t i = 0; i < items.size(); ++i) {
        AddTransformedBounds(lightBounds[i], lightView * items[i].model, LocalExtents(items[i].kind));
        scene.Add(lightBounds[i].lo);
        scene.Add(lightBounds[i].hi);
    }
    Aabb box = view;
    if (!scene.Empty()) {
        // Across the light only what is both seen and filled matters; along it every caster counts.
        box.lo.x = std::max(view.lo.x, scene.lo.x);
        box.lo.y = std::max(view.lo.y, scene.lo.y);
        box.hi.x = std::min(view.hi.x, scene.hi.x);
        box.hi.y = std::min(view.hi.y, scene.hi.y);
        // If view and scene do not overlap across the light, the intersection is inside out; the
        // view box is used instead.
        if (box.lo.x >= box.hi.x || box.lo.y >= box.hi.y) box = view;
        box.lo.z = scene.lo.z;
        box.hi.z = scene.hi.z;
    }
    // The larger side makes the box square, and the minimum of 1 keeps the texel size above zero.
    // A size of 16 with a 1024 map gives texels of 0.015625 world units.
    float size = std::max({box.hi.x - box.lo.x, box.hi.y - box.lo.y, 1.0f});
    texelWorld = size / float(shadowSize);
    // Square and snapped to whole texels, so shadow edges do not crawl while the camera follows.
    float cx = std::floor((box.lo.x + box.hi.x) * 0.5f / texelWorld) * texelWorld;
    float cy = std::floor((box.lo.y + box.hi.y) * 0.5f / texelWorld) * texelWorld;
    // Rounding down moves the centre by up to one texel; the margin of two texels on each side
    // makes up for it.
    float half = size * 0.5f + texelWorld * 2;
    // In light view space things ahead have negative z, so the distances are the negated bounds
    // with one unit to spare. A box from z -30 to -5 gives near 4 and far 31, a depth range of 27.
    float zNear = -box.hi.z - 1.0f, zFar = -box.lo.z + 1.0f;
    depthRange = std::max(zFar - zNear, 0.1f);
    // Takes the margin in as well, so AssignPasses keeps each caster that reaches the area the
    // projection covers.
    lightBox.lo = {cx - half, cy - half, box.lo.z};
    lightBox.hi = {cx + half, cy + half, box.hi.z};
    return Matrix4::Orthographic(cx - half, cx + half, cy - half, cy + half, zNear, zFar) * lightView;
}

// Draws depth from the light's point of view, using the buffers BuildBatches has just uploaded. It
// changes viewport, framebuffer and depth state; Render and DrawMeshes set what they need again
// afterwards.
void Renderer::Impl::DrawShadowPass(const Matrix4& lightViewProj) {
    if (builtShadowSize != shadowSize) BuildShadowTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear leaves the depth buffer alone while depth writes are off, so the mask is switched on
    // first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both sides of a surface cast, so a caster's winding plays no part here.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves.
    glPolygonOffset(1.5f, 2.0f);
    depthProgram.Use();
    depthProgram.Set("uLightViewProj", lightViewProj);
    glBindVertexArray(litVao);
    // Casters sit together within the opaque and the transparent run: at most two draws.
    size_t i = 0;
    while (i < batches.size()) {
        if (!batches[i].Casts()) {
            ++i;
            continue;
        }
        size_t first = batches[i].firstIndex, count = 0;
        size_t j = i;
        // Materials do not matter for depth, so neighbouring casting batches are joined. Batches
        // at 0 and 72 with 72 indices each become one draw of 144. The check on firstIndex makes
        // sure the run has no gap.
        while (j < batches.size() && batches[j].Casts() && batches[j].firstIndex == first + count) {
            count += batches[j].indexCount;
            ++j;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * sizeof(uint32_t)));
        ++stats.drawCalls;
        i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---------------------------------------------------------------- passes

void Renderer::Impl::ClearForBackground(const BackgroundDesc& bg) {
    // A plain colour is just the clear; the other kinds are drawn later, behind the opaque meshes.
    Color c = bg.kind == BackgroundKind::SolidColor ? bg.color : Color{0, 0, 0, 1};
    // Alpha is cleared to 1 whatever the background colour says, so the finished picture starts
    // out opaque.
    glClearColor(c.r, c.g, c.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws gradient and tile backgrounds wherever no opaque mesh has written depth. It changes the
// program, the vertex array, culling and texture unit 0, so DrawMeshes sets them again before it
// goes on.
void Renderer::Impl::DrawBackground(const BackgroundDesc& bg, int w, int h) {
    int kind = bg.kind == BackgroundKind::SolidColor ? 0 : bg.kind == BackgroundKind::Gradient ? 1 : 2;
    GLuint tex = textures->White();
    Color color = bg.tint;
    if (kind == 2) {
        const GlTexture* t = bg.texture.empty() ? nullptr : textures->MaterialTexture(bg.texture);
        if (t) {
            tex = t->id;
        } else {
            kind = 0;  // a missing tile texture falls back to the plain colour
            color = bg.color;
        }
    }
    // The clear has already painted a plain colour.
    if (bg.kind == BackgroundKind::SolidColor) return;
    glEnable(GL_DEPTH_TEST);
    // The triangle lies at depth 1, the very value the buffer was cleared to, so a strict
    // less-than test would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    backgroundProgram.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    backgroundProgram.Set("uTex", 0);
    backgroundProgram.Set("uKind", kind);
    // For tiles this is the tint; when the tile texture is missing it is the plain background
    // colour.
    backgroundProgram.Set("uColor", kind == 0 ? bg.color : color);
    backgroundProgram.Set("uTop", bg.topColor);
    backgroundProgram.Set("uBottom", bg.bottomColor);
    backgroundProgram.Set("uViewport", float(w), float(h));
    backgroundProgram.Set("uTileScale", bg.tileScale > 0 ? bg.tileScale : 1.0f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Expects meshProgram to be in use. A material without a texture, or with one that cannot be
// found, gets the white texture, so its colours show unchanged.
void Renderer::Impl::SetMaterial(const Material& m) {
    GLuint tex = textures->White();
    if (!m.mainTexture.empty())
        if (const GlTexture* t = textures->MaterialTexture(m.mainTexture)) tex = t->id;
    // Unit 0, because unit 1 holds the shadow map for the whole mesh pass.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    meshProgram.Set("uUvScaleOffset", m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                    m.textureOffset.y);
    bool gradient = m.HasGradient();
    meshProgram.Set("uGradient", gradient ? 1 : 0);
    if (gradient) {
        Color top = m.NamedColor("_GradientTopColor", Color::white());
        Color bottom = m.NamedColor("_GradientBottomColor", Color::white());
        meshProgram.Set("uGradTop", top);
        meshProgram.Set("uGradBottom", bottom);
        // A missing top-face or underside colour falls back to the matching end of the gradient,
        // so a material may name just the two main colours.
        meshProgram.Set("uOverTop", m.NamedColor("_OverTopColor", top));
        meshProgram.Set("uBelowBottom", m.NamedColor("_BelowBottomColor", bottom));
    }
}

// Draws opaque batches, then the background, then transparent batches. The background has to come
// in between: after the opaque meshes it skips the pixels they cover, and before the transparent
// ones it gives them something to blend over.
void Renderer::Impl::DrawMeshes(const FrameDesc& frame, int w, int h, const Matrix4& viewProj,
                                const Matrix4& lightViewProj, bool shadows, float texelWorld,
                                float depthRange) {
    // With no meshes the background still has to be painted.
    if (batches.empty()) {
        DrawBackground(frame.background, w, h);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Our view matrix mirrors z (left-handed world, OpenGL eye space), so outward faces wind clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    meshProgram.Use();
    meshProgram.Set("uViewProj", viewProj);
    meshProgram.Set("uLightViewProj", lightViewProj);
    meshProgram.Set("uTex", 0);
    meshProgram.Set("uShadowMap", 1);
    const LightDesc& l = frame.light;
    Vector3 toLight = -l.direction.normalized();
    if (toLight.sqrMagnitude() < 0.5f) toLight = Vector3{-0.35f, 0.8f, -0.45f}.normalized();
    // Negative intensity counts as 0 and a non-finite one as 1.
    float in = std::isfinite(l.intensity) ? std::max(l.intensity, 0.0f) : 1.0f;
    meshProgram.Set("uToLight", toLight);
    meshProgram.Set("uLightColor", Vector3{l.color.r * in, l.color.g * in, l.color.b * in});
    meshProgram.Set("uAmbient", Vector3{l.ambient.r, l.ambient.g, l.ambient.b});
    meshProgram.Set("uShadows", shadows ? 1 : 0);
    meshProgram.Set("uShadowStrength", Mathf::Clamp01(l.shadowStrength));
    meshProgram.Set("uShadowTexel", 1.0f / float(shadowSize));
    // Moves the shadow lookup one and a half texels out along the normal, which together with the
    // depth bias keeps a surface from shadowing itself.
    meshProgram.Set("uNormalOffset", shadows ? texelWorld * 1.5f : 0.0f);
    // A bias of 0.02 world units turned into the map's 0 to 1 depth: with a range of 40 it is
    // 0.0005. Dividing by the range keeps the distance the same however deep the scene is.
    meshProgram.Set("uDepthBias", shadows ? 0.02f / depthRange : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glBindVertexArray(litVao);

    bool blending = false;
    for (const Batch& b : batches) {
        if (!b.Seen()) continue;
        // Sorting put opaque batches first, so this runs once, at the first visible transparent
        // batch.
        if (b.transparent && !blending) {
            DrawBackground(frame.background, w, h);
            meshProgram.Use();
            glBindVertexArray(litVao);
            glEnable(GL_CULL_FACE);
            SetBlend();
            // Transparent surfaces are tested against depth but do not write it, so one of them
            // cannot hide another that is drawn later.
            glDepthMask(GL_FALSE);
            blending = true;
        }
        SetMaterial(*b.material);
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    // Covers frames in which no visible batch was transparent.
    if (!blending) DrawBackground(frame.background, w, h);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
}

// Puts particles and world texts into one vertex buffer, particles first. The particles are then
// drawn in a single call, the texts one by one since each may have its own texture. Runs after the
// meshes, whose depth hides what lies behind them.
void Renderer::Impl::DrawBillboards(const FrameDesc& frame, const Matrix4& viewProj, int h) {
    const CameraDesc& cam = frame.camera;
    Vector3 right = cam.Right(), up = cam.Up(), fwd = cam.Forward();
    billboardVertices.clear();
    // Two triangles per quad, corners expanded here.
    auto quad = [this, &right, &up](const Vector3& c, float rot, float w, float hgt, float anchorY,
                                    float shape, uint32_t col, float u0, float v0, float u1, float v1) {
        float cs = std::cos(rot), sn = std::sin(rot);
        const float corners[6][2] = {{-0.5f, -0.5f}, {0.5f, 0.5f},  {0.5f, -0.5f},
                                     {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
        for (const auto& k : corners) {
            // anchorY shifts the quad before it is turned: 0 centres it on c, while 0.5 lifts the
            // lower corners from -0.5 to 0, so that c lies on the bottom edge.
            float kx = k[0] * w, ky = (k[1] + anchorY) * hgt;
            float rx = cs * kx - sn * ky, ry = sn * kx + cs * ky;
            Vector3 p = c + right * rx + up * ry;
            float tu = k[0] + 0.5f, tv = k[1] + 0.5f;
            billboardVertices.push_back({p.x, p.y, p.z, u0 + (u1 - u0) * tu, v0 + (v1 - v0) * tv, k[0] * 2.0f,
                                         k[1] * 2.0f, col, shape});
        }
    };

    // Particles: positions come from the seed and the age, so the scene keeps no per-particle state.
    int particleCount = 0;
    for (const ParticleSystemDesc& p : frame.particles) {
        // The negated comparisons also reject NaN. Effects past their lifetime are left out.
        if (!(p.lifetime > 0) || !(p.age >= 0) || p.age > p.lifetime) continue;
        // At most 2000 particles per effect, and the loop below stops at 20000 for the frame,
        // which bounds the vertex buffer whatever the scene asks for.
        int count = std::clamp(p.count, 0, 2000);
        float t = p.age / p.lifetime;
        for (int i = 0; i < count && particleCount < 20000; ++i) {
            uint32_t ui = uint32_t(i);
            // An angle and a height pick a point on a sphere. The direction built from them is
            // then reshaped: y lies between 0.2 and 1, so particles start upwards, and z is
            // flattened to 0.6.
            float a = Rand01(p.seed, ui, 1) * 2.0f * Mathf::PI;
            float zc = Rand01(p.seed, ui, 2) * 2.0f - 1.0f;
            float rr = std::sqrt(std::max(0.0f, 1.0f - zc * zc));
            Vector3 dir{rr * std::cos(a), std::fabs(zc) * 0.8f + 0.2f, rr * std::sin(a) * 0.6f};
            float sp = 0.4f + 0.6f * Rand01(p.seed, ui, 3);
            Vector3 pos;
            Color col = p.color;
            float size = p.size;
            if (p.kind == ParticleKind::Burst) {
                // The outward motion slows with age while the drop grows with its square. With
                // speed 3, sp 1, age 0.3 and lifetime 0.9 the factor on dir is 0.9 * 0.883, about
                // 0.795, and the drop is 0.225.
                pos = p.position + dir * (p.speed * sp * p.age * (1.0f - 0.35f * t)) +
                      Vector3{0, -2.5f * p.age * p.age, 0};
                col.a *= 1.0f - t * t;
                size *= 1.0f - 0.5f * t;
            } else {
                // Subtracting 0.6 centres the upward range of 0.2 to 1 on zero, so sparkles spread
                // above and below the position. They stay in place and just twinkle.
                pos = p.position + Vector3{dir.x, (dir.y - 0.6f) * 1.6f, dir.z} * (p.radius * sp);
                // A random phase of up to one full turn keeps the sparkles from pulsing together.
                // tw runs from 0 to 1 and moves the size factor between 0.6 and 1.2.
                float tw = 0.5f + 0.5f * std::sin(p.age * 9.0f + Rand01(p.seed, ui, 4) * 6.283f);
                col.a *= tw * (1.0f - t);
                size *= 0.6f + 0.6f * tw;
            }
            // One NaN or infinity makes the whole sum non-finite, so a single test covers position
            // and size. The alpha limit is the one at which the shader discards pixels.
            if (col.a <= 0.004f || !std::isfinite(pos.x + pos.y + pos.z + size)) continue;
            quad(pos, Rand01(p.seed, ui, 5) * 1.5f, size, size, 0.0f,
                 p.kind == ParticleKind::Burst ? 1.0f : 2.0f, PackColor(col), 0, 0, 1, 1);
            ++particleCount;
        }
    }
    stats.particles = particleCount;
    // Marks where the particles end and the texts begin; it must be taken before the first text
    // quad is added.
    size_t particleVerts = billboardVertices.size();

    // World texts, far to near so their edges blend over each other correctly.
    struct TextDraw {
        float depth;
        const WorldTextDesc* desc;
    };
    std::vector<TextDraw> order;
    for (const WorldTextDesc& t : frame.worldTexts) {
        if (t.text.empty() || !(t.size > 0) || !std::isfinite(t.position.x + t.position.y + t.position.z))
            continue;
        float depth = Vector3::Dot(t.position - cam.position, fwd);
        // Texts at or behind the near plane are skipped in perspective, as the depth is used
        // further down to work out their size on screen.
        if (!cam.orthographic && depth <= cam.nearClip) continue;
        order.push_back({depth, &t});
    }
    std::sort(order.begin(), order.end(),
              [](const TextDraw& a, const TextDraw& b) { return a.depth > b.depth; });
    float halfTan = std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    struct TextQuad {
        GLuint tex;
        size_t first;
        bool depthTest;
    };
    std::vector<TextQuad> textQuads;
    for (const TextDraw& d : order) {
        const WorldTextDesc& t = *d.desc;
        // Rasterise near the size the text shows at, in steps so a moving camera reuses bitmaps.
        float viewHeight = cam.orthographic ? 2.0f * cam.orthographicSize : 2.0f * d.depth * halfTan;
        // The text's height in pixels: its world size over the world height visible at that depth,
        // times the window height. Size 0.45 at depth 11.5 with a 50 degree view and 1080 pixels
        // gives about 45.3, so 46.
        float want = std::ceil(t.size / std::max(viewHeight, 1e-3f) * float(h));
        // Rounds up to a multiple of 4 between 12 and 160, so 46 becomes 48. The cap of 1000 is
        // applied before the conversion to int, which very large values would overflow.
        int px = std::clamp((int(std::min(want, 1000.0f)) + 3) / 4 * 4, 12, 160);
        TextRequest req;
        req.font = t.font;
        req.pixelSize = px;
        req.text = t.text;
        req.outline = t.outline;
        req.align = HAlign::Center;
        req.spans = t.spans;
        req.baseColor = t.color;
        const GlTexture* tex = textures->Text(req);
        if (!tex) continue;
        // Sized by the em, not the line: CJK fonts have taller lines, and their glyphs should still
        // match the Latin ones beside them. 1.16 em is DejaVu Sans' line height.
        float emPixels = float(px) * 1.16f;
        // A bitmap 1.16 em tall comes out exactly t.size high in the world; taller bitmaps grow in
        // proportion. The width follows from the bitmap's own shape.
        float qh = t.size * float(tex->height) / emPixels;
        float qw = qh * float(tex->width) / float(tex->height);
        // Notes the index of the first vertex before the quad is added.
        textQuads.push_back({tex->id, billboardVertices.size(), t.depthTest});
        Color tint = t.spans.empty() ? t.color : Color(1, 1, 1, t.color.a);
        // v runs from 1 at the bottom to 0 at the top because the bitmap's first row is its top.
        // With the anchor at 0.5 the text stands on its position.
        quad(t.position, 0, qw, qh, 0.5f, 0.0f, PackColor(tint), 0, 1, 1, 0);
    }
    stats.worldTexts = int(textQuads.size());
    if (billboardVertices.empty()) return;

    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(billboardVertices.size() * sizeof(BillboardVertex)),
                 billboardVertices.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Billboards are hidden by meshes in front of them but write no depth, so their soft edges do
    // not cut into each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend();
    billboardProgram.Use();
    billboardProgram.Set("uViewProj", viewProj);
    billboardProgram.Set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    if (particleVerts > 0) {
        // The particle shapes do not sample it; the sampler still gets a valid texture.
        glBindTexture(GL_TEXTURE_2D, textures->White());
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(particleVerts));
        ++stats.drawCalls;
    }
    // Kept in far to near order. The depth test is set per text, since some are meant to show
    // through meshes.
    for (const TextQuad& q : textQuads) {
        if (q.depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glBindTexture(GL_TEXTURE_2D, q.tex);
        glDrawArrays(GL_TRIANGLES, GLint(q.first), 6);
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

// Turns the UI list into pixel quads and paints them in list order over the finished scene.
// Neighbouring quads with the same texture share a draw call; others do not, since regrouping them
// would change what covers what.
void Renderer::Impl::DrawUi(const FrameDesc& frame, int w, int h) {
    if (frame.ui.empty()) return;
    CanvasMapping map = CanvasMapping::ForWindow(w, h);
    uiVertices.clear();
    struct UiBatch {
        GLuint tex;
        size_t first, count;
    };
    std::vector<UiBatch> uiBatches;
    // A quad clipped on the right at clipX (horizontal fill), uv following the clip.
    auto quad = [&](GLuint tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                    float v1, uint32_t col, float clipX) {
        if (x0 >= clipX || x1 <= x0 || y1 <= y0) return;
        if (x1 > clipX) {
            // The texture is cut at the same fraction as the quad: one from 0 to 100 clipped at 62
            // ends at u 0.62, so the image is cropped, not squeezed.
            u1 = u0 + (u1 - u0) * (clipX - x0) / (x1 - x0);
            x1 = clipX;
        }
        size_t first = uiVertices.size();
        const UiVertex v[6] = {{x0, y0, u0, v0, col}, {x1, y0, u1, v0, col}, {x1, y1, u1, v1, col},
                               {x0, y0, u0, v0, col}, {x1, y1, u1, v1, col}, {x0, y1, u0, v1, col}};
        uiVertices.insert(uiVertices.end(), v, v + 6);
        if (!uiBatches.empty() && uiBatches.back().tex == tex)
            uiBatches.back().count += 6;
        else
            uiBatches.push_back({tex, first, 6});
    };
    int drawn = 0;
    for (const UiElement& e : frame.ui) {
        if (e.type == UiElement::Type::Image) {
            const UiImageDesc& img = e.image;
            // A non-finite fill counts as full.
            float fill = std::isfinite(img.fillAmount) ? Mathf::Clamp01(img.fillAmount) : 1.0f;
            if (!(img.rect.w > 0) || !(img.rect.h > 0) || fill <= 0 || !(img.color.a > 0)) continue;
            Vector2 p = map.ToPixels({img.rect.x, img.rect.y});
            float pw = map.LengthToPixels(img.rect.w), ph = map.LengthToPixels(img.rect.h);
            if (!std::isfinite(p.x + p.y + pw + ph)) continue;
            uint32_t col = PackColor(img.color);
            float clipX = p.x + pw * fill;
            float border = std::isfinite(img.border) ? map.LengthToPixels(img.border) : 0.0f;
            // No more than half the width or height, so opposite borders meet at most and the
            // columns and rows below never run backwards.
            border = std::min({border, pw * 0.5f, ph * 0.5f});
            // Borders thinner than a pixel, and images without a sprite, take the plain path as
            // one stretched quad.
            if (!img.sprite.empty() && border >= 1.0f) {
                // Sliced: the sprite's outer quarters keep the border size, the rest stretches.
                int side = int(std::ceil(border * 4));
                // The sprite is requested at four times the border, so its outer quarter is about
                // as many pixels as the border: 30 pixels of border ask for a 120 pixel sprite
                // with quarters of 30.
                const GlTexture* t = textures->Sprite(img.sprite, side, side);
                GLuint tex = t ? t->id : textures->White();
                const float xs[4] = {p.x, p.x + border, p.x + pw - border, p.x + pw};
                const float ys[4] = {p.y, p.y + border, p.y + ph - border, p.y + ph};
                const float us[4] = {0, 0.25f, 0.75f, 1};
                // Runs from 1 down to 0 because y grows upwards on screen while the first texture
                // row is the top.
                const float vs[4] = {1, 0.75f, 0.25f, 0};
                for (int yi = 0; yi < 3; ++yi)
                    for (int xi = 0; xi < 3; ++xi)
                        quad(tex, xs[xi], ys[yi], xs[xi + 1], ys[yi + 1], us[xi], vs[yi], us[xi + 1],
                             vs[yi + 1], col, clipX);
            } else {
                GLuint tex = textures->White();
                if (!img.sprite.empty())
                    if (const GlTexture* t =
                            textures->Sprite(img.sprite, int(std::ceil(pw)), int(std::ceil(ph))))
                        tex = t->id;
                quad(tex, p.x, p.y, p.x + pw, p.y + ph, 0, 1, 1, 0, col, clipX);
            }
            // Counts elements rather than quads, so a sliced image is still one.
            ++drawn;
        } else {
            const UiTextDesc& t = e.text;
            // An empty text is still handled when it has a caret, so an empty input field shows
            // one.
            if ((t.text.empty() && t.caret < 0) || !(t.size > 0) || !(t.color.a > 0)) continue;
            float pw = map.LengthToPixels(t.rect.w), ph = map.LengthToPixels(t.rect.h);
            Vector2 p = map.ToPixels({t.rect.x, t.rect.y});
            if (!std::isfinite(p.x + p.y + pw + ph)) continue;
            // The font size in real pixels for this window, held between 4 and 400.
            int px = int(std::lround(std::clamp(t.size * map.scale, 4.0f, 400.0f)));
            // 0 means no wrapping; a box narrower than one pixel turns it off as well.
            int wrap = t.wrap && pw >= 1 ? int(pw) : 0;
            bool clip = t.clip;
            if (t.autoSize) {
                // Fitted at the pixel size it is drawn at: hinting makes text a little wider when small.
                float minPx = std::isfinite(t.sizeMin) ? std::min(t.sizeMin, t.size) * map.scale : 4.0f;
                // May shrink the text, down to minPx. Clipping is switched on too, for texts that
                // do not fit even at that size.
                px = text->FitSize(t.font, t.text, pw, ph, float(px), minPx, t.wrap, t.outline).size;
                clip = true;
            }
            TextRequest req;
            req.font = t.font;
            req.pixelSize = px;
            req.text = t.text;
            req.outline = t.outline;
            req.wrapWidth = wrap;
            req.align = t.hAlign;
            req.spans = t.spans;
            req.baseColor = t.color;
            req.underlineStart = t.underlineStart;
            req.underlineLength = t.underlineLength;
            const GlTexture* tex = textures->Text(req);
            // With no bitmap, as for an empty text, the line height stands in, so the caret has a
            // height and the vertical alignment still works.
            float tw = tex ? float(tex->width) : 0.0f, th = tex ? float(tex->height) : float(text->LineHeight(t.font, px));
            HAlign ha = t.hAlign;
            // Text wider than its box is aligned to the right edge, so with clipping on the end
            // stays in view and the start is cut.
            if (t.keepEnd && tw > pw) ha = HAlign::Right;
            float x = ha == HAlign::Left     ? p.x
                      : ha == HAlign::Center ? p.x + (pw - tw) * 0.5f
                                            : p.x + pw - tw;
            float y = t.vAlign == VAlign::Bottom   ? p.y
                      : t.vAlign == VAlign::Middle ? p.y + (ph - th) * 0.5f
                                                   : p.y + ph - th;
            if (!std::isfinite(x + y)) continue;
            // Whole pixels keep the glyphs crisp.
            x = std::round(x);
            y = std::round(y);
            // Limits this large leave the quad whole when clipping is off, so both cases can use
            // the same code.
            const float cx0 = clip ? p.x : -1e30f, cy0 = clip ? p.y : -1e30f;
            const float cx1 = clip ? p.x + pw : 1e30f, cy1 = clip ? p.y + ph : 1e30f;
            // A quad cut to the clip box, its uv cut alike.
            auto clipped = [&](GLuint id, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                               float v1, uint32_t col) {
                auto cut = [](float& a0, float& a1, float& t0, float& t1, float lo, float hi) {
                    float len = a1 - a0;
                    if (!(len > 0)) return false;
                    float n0 = std::max(a0, lo), n1 = std::min(a1, hi);
                    if (n1 <= n0) return false;
                    // Both new texture coordinates are worked out from the old ones before any is
                    // overwritten. A span from 0 to 100 with t from 0 to 1, cut to 25 and 75, ends
                    // up with t from 0.25 to 0.75.
                    float s0 = t0 + (t1 - t0) * (n0 - a0) / len, s1 = t0 + (t1 - t0) * (n1 - a0) / len;
                    a0 = n0, a1 = n1, t0 = s0, t1 = s1;
                    return true;
                };
                if (!cut(x0, x1, u0, u1, cx0, cx1) || !cut(y0, y1, v0, v1, cy0, cy1)) return;
                // The horizontal fill limit is for images, so texts pass one that never applies.
                quad(id, x0, y0, x1, y1, u0, v0, u1, v1, col, 1e30f);
            };
            if (tex) {
                // Coloured text carries its colours; it takes only the alpha from its desc.
                Color tint = t.spans.empty() ? t.color : Color(1, 1, 1, t.color.a);
                clipped(tex->id, x, y, x + tw, y + th, 0, 1, 1, 0, PackColor(tint));
            }
            if (t.caret >= 0) {
                int outline = t.outline ? TextRasterizer::OutlineWidth(px) : 0;
                // A caret index past the end is treated as the end.
                size_t at = std::min(size_t(t.caret), t.text.size());
                // Measures the text before the caret and adds the outline width, as the glyphs
                // start that far inside an outlined bitmap.
                float cxp = x + float(outline) + float(text->LineWidth(t.font, px, t.text, at));
                // Without a bitmap x says nothing about the text, so the caret goes where the
                // alignment would start it: left edge, middle or right edge.
                if (!tex) cxp = ha == HAlign::Left ? p.x : ha == HAlign::Center ? p.x + pw * 0.5f : p.x + pw;
                float cw = std::max(1.0f, std::round(2.0f * map.scale));
                // Keeps the caret inside the box when it stands at the very end of a full line.
                cxp = std::min(cxp, p.x + pw - cw);
                clipped(textures->White(), cxp, y + float(outline), cxp + cw, y + th - float(outline), 0, 0, 1, 1,
                        PackColor(t.color));
            }
            ++drawn;
        }
    }
    stats.uiElements = drawn;
    if (uiVertices.empty()) return;
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
                 GL_STREAM_DRAW);
    // Order alone decides what is on top, so the scene's depth must not interfere.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend();
    uiProgram.Use();
    uiProgram.Set("uViewport", float(w), float(h));
    uiProgram.Set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : uiBatches) {
        glBindTexture(GL_TEXTURE_2D, b.tex);
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

// Runs the frame's steps in their required order: collect, fit the shadow box, assign passes,
// build batches, then draw. The statistics start from zero on each call.
void Renderer::Impl::Render(const FrameDesc& frame, int w, int h) {
    auto start = std::chrono::steady_clock::now();
    stats = RenderStats{};
    // At least one pixel each way, so the aspect ratio never divides by zero.
    w = std::max(w, 1);
    h = std::max(h, 1);
    stats.width = w;
    stats.height = h;
    float aspect = float(w) / float(h);

    CollectItems(frame);
    const CameraDesc& cam = frame.camera;
    Matrix4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
    // The shadow pass is skipped when there is nothing to cast or when shadows would not darken
    // anything.
    bool shadows = frame.light.shadows && !items.empty() && frame.light.shadowStrength > 0;
    Matrix4 lightViewProj;
    float texelWorld = 0, depthRange = 1;
    Aabb lightBox;
    // Has to sit between collecting and sorting, as it records light-space bounds by item index
    // and supplies the box by which AssignPasses picks casters.
    if (shadows) lightViewProj = FitShadow(frame, aspect, texelWorld, depthRange, lightBox);
    AssignPasses(viewProj, shadows, lightBox);
    stats.meshInstances = int(items.size());
    BuildBatches();
    stats.triangles = int(litIndices.size() / 3);
    if (shadows) DrawShadowPass(lightViewProj);
    stats.shadows = shadows;

    // Back to the window and its full size after the shadow map; also needed when no shadow pass
    // ran, as the caller may have left other state.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    ClearForBackground(frame.background);
    // Meshes come first because billboards are tested against their depth; the UI goes last, over
    // everything else.
    DrawMeshes(frame, w, h, viewProj, lightViewProj, shadows, texelWorld, depthRange);
    DrawBillboards(frame, viewProj, h);
    DrawUi(frame, w, h);
    glBindVertexArray(0);
    // Called after the last draw of the frame that binds a cached texture.
    textures->EndFrame();

    stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ---------------------------------------------------------------- public

Renderer::Renderer() : impl(std::make_unique<Impl>()) {}
// Best destroyed while the GL context is current; without one, Impl::Shutdown frees just the CPU
// side.
Renderer::~Renderer() { Shutdown(); }

// May be called again: a renderer already started is shut down first. If the start fails, whatever
// was created is removed before false is returned.
bool Renderer::Init(const std::string& assetsRoot) {
    if (impl->created) Shutdown();
    if (!impl->Init(assetsRoot)) {
        impl->Shutdown();
        return false;
    }
    return true;
}

void Renderer::Shutdown() {
    if (impl) impl->Shutdown();
}

bool Renderer::Ready() const { return impl->ready; }

void Renderer::Render(const FrameDesc& frame) {
    int w = 0, h = 0;
    // Asks for the drawable size because on high-density displays it is larger than the window
    // size. Without a current window both stay 0, and Impl::Render raises them to 1.
    if (SDL_Window* win = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(win, &w, &h);
    Render(frame, w, h);
}

void Renderer::Render(const FrameDesc& frame, int pixelWidth, int pixelHeight) {
    if (!impl->ready) return;
    impl->Render(frame, pixelWidth, pixelHeight);
}

// A reference to live data: the next Render overwrites it, so copy it to compare frames.
const RenderStats& Renderer::Stats() const { return impl->stats; }

// Stores the clamped number without any GL call; the texture is rebuilt at the next shadow pass.
void Renderer::SetShadowMapSize(int pixels) { impl->shadowSize = std::clamp(pixels, 256, 8192); }

// Null before a successful Init and after Shutdown. The renderer keeps ownership, so the pointer
// must not be held beyond Shutdown.
TextRasterizer* Renderer::Text() { return impl->text.get(); }

}  // namespace engine::render
