#include "engine/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/CanvasMapping.h"
#include "engine/render/FigureBuilder.h"
#include "engine/render/Geometry.h"
#include "engine/render/GlProgram.h"
#include "engine/render/SpriteLoader.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"

namespace engine::render {
namespace {

// ---------------------------------------------------------------- shaders

const char* MeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvScaleOffset;
uniform float uHalfHeight;
uniform float uNormalOffset;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
out float vGradT;
out float vLocalNy;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = m * vec4(aPos, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(m))) * aNormal);
    vNormal = n;
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vColor = iColor;
    vGradT = clamp(aPos.y / (2.0 * uHalfHeight) + 0.5, 0.0, 1.0);
    vLocalNy = aNormal.y;
    vLightPos = uLightViewProj * vec4(wp.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProj * wp;
}
)";

const char* MeshFS = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
in float vGradT;
in float vLocalNy;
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
    float sum = 0.0;
    // 3x3 bilinear compares at 1.5 texel spacing: a soft edge about five texels wide.
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.5, ref));
    return sum / 9.0;
}

void main() {
    vec4 base = vColor;
    if (uGradient == 1) {
        vec4 g = mix(uGradBottom, uGradTop, vGradT);
        if (vLocalNy > 0.5) g = uOverTop;
        else if (vLocalNy < -0.5) g = uBelowBottom;
        base *= g;
    }
    base *= texture(uTex, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToLight), 0.0);
    float vis = 1.0;
    if (uShadows == 1 && ndl > 0.0) vis = ShadowVisibility();
    float shade = 1.0 - uShadowStrength * (1.0 - vis);
    vec3 ambient = uAmbient * (0.92 + 0.08 * n.y);
    vec3 rgb = base.rgb * (ambient + uLightColor * ndl * shade);
    fragColor = vec4(min(rgb, vec3(1.0)), base.a);
}
)";

const char* DepthVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

const char* DepthFS = R"(#version 330 core
void main() {}
)";

const char* BackgroundVS = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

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

const char* BillboardVS = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;
layout(location = 2) in vec4 iSize;
layout(location = 3) in vec4 iColor;
layout(location = 4) in vec4 iUv;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out int vShape;
void main() {
    float c = cos(iCentre.w), s = sin(iCentre.w);
    vec2 k = vec2(aCorner.x, aCorner.y + iSize.z) * iSize.xy;
    k = vec2(c * k.x - s * k.y, s * k.x + c * k.y);
    vec3 wp = iCentre.xyz + uCamRight * k.x + uCamUp * k.y;
    vUv = mix(iUv.xy, iUv.zw, aCorner + 0.5);
    vLocal = aCorner * 2.0;
    vColor = iColor;
    vShape = int(iSize.w + 0.5);
    gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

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

const char* UiVS = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iRect;
layout(location = 2) in vec4 iUv;
layout(location = 3) in vec4 iColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec2 p = iRect.xy + aCorner * iRect.zw;
    vUv = mix(iUv.xy, iUv.zw, aCorner);
    vColor = iColor;
    gl_Position = vec4(p / uViewport * 2.0 - 1.0, 0.0, 1.0);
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

// ---------------------------------------------------------------- helpers

constexpr int MeshFloats = 20;       // mat4 + colour
constexpr int BillboardFloats = 16;  // centre+rotation, size+anchor+shape, colour, uv rect
constexpr int UiFloats = 12;         // rect, uv rect, colour

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    float halfHeight = 0.5f;
};

struct DrawItem {
    uint64_t key;
    const Material* material;
    MeshKind kind;
    bool caster;
    bool transparent;
    float data[MeshFloats];
};

struct Aabb {
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool Empty() const { return lo.x > hi.x; }
    void Add(const Vector3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    void Add(const Aabb& b) {
        if (b.Empty()) return;
        Add(b.lo);
        Add(b.hi);
    }
};

// Bounds of a transformed local box (centre 0, half extents e) in the space of m.
Aabb TransformedBounds(const Matrix4& m, const Vector3& e) {
    Aabb b;
    Vector3 c{m.m[12], m.m[13], m.m[14]};
    Vector3 r;
    for (int row = 0; row < 3; ++row)
        r[row] = std::fabs(m.m[row]) * e.x + std::fabs(m.m[4 + row]) * e.y + std::fabs(m.m[8 + row]) * e.z;
    b.lo = c - r;
    b.hi = c + r;
    return b;
}

Vector3 LocalExtents(MeshKind kind) {
    switch (kind) {
        case MeshKind::Capsule:
        case MeshKind::Cylinder: return {0.5f, 1.0f, 0.5f};
        case MeshKind::Quad: return {0.5f, 0.5f, 0.01f};
        default: return {0.5f, 0.5f, 0.5f};
    }
}

bool Finite(const Matrix4& m) {
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float Rand01(uint32_t seed, uint32_t i, uint32_t salt) {
    return float(Hash(seed * 9781u + i * 6271u + salt * 2654435761u) & 0xFFFFFF) / float(0xFFFFFF);
}

}  // namespace

// ---------------------------------------------------------------- implementation

struct Renderer::Impl {
    bool ready = false;
    bool created = false;  // GL objects exist (possibly only some, after a failed start)
    std::string assetsRoot;
    RenderStats stats;

    std::array<GpuMesh, MeshKindCount> meshes{};
    GLuint instanceVbo = 0, billboardVbo = 0, uiVbo = 0, cornerVbo = 0, cornerVbo01 = 0;
    GLuint billboardVao = 0, uiVao = 0, emptyVao = 0;
    size_t instanceCapacity = 0, billboardCapacity = 0, uiCapacity = 0;
    GlProgram meshProgram, depthProgram, backgroundProgram, billboardProgram, uiProgram;

    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 1024;
    int builtShadowSize = 0;

    std::unique_ptr<TextRasterizer> text;
    std::unique_ptr<SpriteLoader> sprites;
    std::unique_ptr<TextureCache> textures;

    Material white;
    Material figureMaterial;
    std::unordered_map<std::string, std::shared_ptr<Material>> shirtMaterials;

    // Scratch, reused across frames.
    std::vector<DrawItem> items;
    std::vector<float> instanceData;
    std::vector<FigurePart> parts;
    std::vector<float> billboardData;
    std::vector<float> uiData;
    std::unordered_map<const Material*, uint32_t> materialIds;

    bool Init(const std::string& root);
    void Shutdown();
    void BuildShadowTarget();
    void Render(const FrameDesc& frame, int w, int h);

    void CollectItems(const FrameDesc& frame);
    void AddItem(MeshKind kind, const Matrix4& model, const Material* mat, const Color& tint, bool caster);
    void UploadInstances();
    void BindInstanceAttributes(MeshKind kind, size_t firstInstance);
    Matrix4 FitShadow(const FrameDesc& frame, float aspect, float& texelWorld, float& depthRange);
    void DrawShadowPass(const Matrix4& lightViewProj);
    void DrawBackground(const BackgroundDesc& bg, int w, int h);
    void DrawMeshes(const FrameDesc& frame, const Matrix4& viewProj, const Matrix4& lightViewProj, bool shadows,
                    float texelWorld, float depthRange);
    void DrawBillboards(const FrameDesc& frame, const Matrix4& viewProj, int h);
    void DrawUi(const FrameDesc& frame, int w, int h);
    void SetMaterial(const Material& m);
    static void EnsureBuffer(GLuint vbo, size_t bytes, size_t& capacity);
};

bool Renderer::Impl::Init(const std::string& root) {
    assetsRoot = root;
    if (!SDL_GL_GetCurrentContext()) {
        Log::Error("Render: no GL context is current; the renderer stays off");
        return false;
    }
    int version = epoxy_gl_version();
    if (version < 33) {
        Log::Error("Render: OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
                   std::to_string(version % 10));
        return false;
    }
    created = true;
    if (!meshProgram.Build("mesh", MeshVS, MeshFS) || !depthProgram.Build("depth", DepthVS, DepthFS) ||
        !backgroundProgram.Build("background", BackgroundVS, BackgroundFS) ||
        !billboardProgram.Build("billboard", BillboardVS, BillboardFS) || !uiProgram.Build("ui", UiVS, UiFS))
        return false;

    glGenBuffers(1, &instanceVbo);
    glGenBuffers(1, &billboardVbo);
    glGenBuffers(1, &uiVbo);
    for (int k = 0; k < MeshKindCount; ++k) {
        MeshData data = Geometry::Build(MeshKind(k));
        GpuMesh& g = meshes[size_t(k)];
        g.halfHeight = data.halfHeight;
        g.indexCount = GLsizei(data.indices.size());
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, px));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, nx));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, u));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    const float corners01[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &cornerVbo);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glGenBuffers(1, &cornerVbo01);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo01);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners01), corners01, GL_STATIC_DRAW);

    glGenVertexArrays(1, &billboardVao);
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo01);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glGenVertexArrays(1, &emptyVao);
    glBindVertexArray(0);

    text = std::make_unique<TextRasterizer>();
    sprites = std::make_unique<SpriteLoader>(root);
    textures = std::make_unique<TextureCache>(*sprites, *text);
    BuildShadowTarget();

    white.name = "white";
    figureMaterial.name = "figure";
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) Log::Warning("Render: GL error " + std::to_string(err) + " while starting");
    ready = true;
    return true;
}

void Renderer::Impl::BuildShadowTarget() {
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Warning("Render: the shadow map framebuffer is incomplete; shadows stay off");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    builtShadowSize = shadowSize;
}

void Renderer::Impl::Shutdown() {
    if (!created) return;
    created = false;
    ready = false;
    if (!SDL_GL_GetCurrentContext()) {
        // The context died first and took its objects with it; only the CPU side is left to free.
        if (textures) textures->Forget();
        textures.reset();
        sprites.reset();
        text.reset();
        meshes = {};
        instanceCapacity = billboardCapacity = uiCapacity = 0;
        return;
    }
    textures.reset();
    for (GpuMesh& g : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
        g = GpuMesh{};
    }
    GLuint buffers[] = {instanceVbo, billboardVbo, uiVbo, cornerVbo, cornerVbo01};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {billboardVao, uiVao, emptyVao};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &shadowFbo);
    shadowTex = shadowFbo = 0;
    for (GlProgram* p : {&meshProgram, &depthProgram, &backgroundProgram, &billboardProgram, &uiProgram})
        p->Release();
    sprites.reset();
    text.reset();
    instanceCapacity = billboardCapacity = uiCapacity = 0;
    instanceVbo = billboardVbo = uiVbo = cornerVbo = cornerVbo01 = 0;
    billboardVao = uiVao = emptyVao = 0;
}

void Renderer::Impl::EnsureBuffer(GLuint vbo, size_t bytes, size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
}

// ---------------------------------------------------------------- gathering

void Renderer::Impl::AddItem(MeshKind kind, const Matrix4& model, const Material* mat, const Color& tint,
                             bool caster) {
    if (!Finite(model)) return;
    DrawItem it;
    it.material = mat;
    it.kind = kind;
    it.caster = caster;
    Color c{mat->color.r * tint.r, mat->color.g * tint.g, mat->color.b * tint.b, mat->color.a * tint.a};
    it.transparent = c.a < 0.999f;
    std::memcpy(it.data, model.m, sizeof(model.m));
    it.data[16] = c.r;
    it.data[17] = c.g;
    it.data[18] = c.b;
    it.data[19] = c.a;
    auto [mid, inserted] = materialIds.emplace(mat, uint32_t(materialIds.size()));
    it.key = (uint64_t(it.transparent) << 40) | (uint64_t(kind) << 36) | (uint64_t(!caster) << 35) |
             uint64_t(mid->second);
    items.push_back(it);
}

void Renderer::Impl::CollectItems(const FrameDesc& frame) {
    items.clear();
    materialIds.clear();
    for (const MeshDesc& m : frame.meshes) {
        if (int(m.kind) >= MeshKindCount) continue;
        const Material* mat = m.material ? m.material.get() : &white;
        AddItem(m.kind, m.model, mat, m.tint, m.castShadows);
    }
    parts.clear();
    for (const FigureDesc& f : frame.figures) {
        size_t first = parts.size();
        FigureBuilder::Build(f, parts);
        const Material* shirt = &figureMaterial;
        if (!f.style.shirtTexture.empty()) {
            auto& slot = shirtMaterials[f.style.shirtTexture];
            if (!slot) {
                slot = std::make_shared<Material>();
                slot->name = "shirt " + f.style.shirtTexture;
                slot->mainTexture = f.style.shirtTexture;
            }
            shirt = slot.get();
        }
        for (size_t i = first; i < parts.size(); ++i) {
            const FigurePart& p = parts[i];
            AddItem(p.kind, p.model, p.torso ? shirt : &figureMaterial, p.color, f.castShadows);
        }
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
}

void Renderer::Impl::UploadInstances() {
    instanceData.resize(items.size() * MeshFloats);
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(&instanceData[i * MeshFloats], items[i].data, sizeof(float) * MeshFloats);
    size_t bytes = std::max<size_t>(instanceData.size() * sizeof(float), 64);
    EnsureBuffer(instanceVbo, bytes, instanceCapacity);
    if (!instanceData.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instanceData.size() * sizeof(float)), instanceData.data());
}

void Renderer::Impl::BindInstanceAttributes(MeshKind kind, size_t firstInstance) {
    glBindVertexArray(meshes[size_t(kind)].vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = MeshFloats * sizeof(float);
    size_t base = firstInstance * size_t(stride);
    for (GLuint a = 0; a < 5; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + a * 4 * sizeof(float)));
}

// ---------------------------------------------------------------- shadows

Matrix4 Renderer::Impl::FitShadow(const FrameDesc& frame, float aspect, float& texelWorld, float& depthRange) {
    Vector3 dir = frame.light.direction.normalized();
    if (dir.sqrMagnitude() < 0.5f) dir = Vector3{0.35f, -0.8f, 0.45f}.normalized();
    Vector3 upHint = std::fabs(dir.y) > 0.95f ? Vector3::forward() : Vector3::up();
    Matrix4 lightView = Matrix4::LookAt(Vector3::zero(), dir, upHint);

    // The part of the view that can show shadows: the camera frustum up to a shadow distance.
    const CameraDesc& cam = frame.camera;
    Vector3 f = cam.Forward(), u = cam.Up(), r = cam.Right();
    float nearD = std::max(cam.nearClip, 0.01f);
    float farD = std::min(cam.farClip, 80.0f);
    Aabb view;
    for (float d : {nearD, farD}) {
        float hh = cam.orthographic ? cam.orthographicSize
                                    : d * std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        float hw = hh * aspect;
        Vector3 c = cam.position + f * d;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) view.Add(lightView.MultiplyPoint(c + r * (hw * sx) + u * (hh * sy)));
    }
    Aabb scene;
    for (const DrawItem& it : items) {
        Matrix4 m;
        std::memcpy(m.m, it.data, sizeof(m.m));
        scene.Add(TransformedBounds(lightView * m, LocalExtents(it.kind)));
    }
    Aabb box = view;
    if (!scene.Empty()) {
        // Only what is both seen and filled matters across the map; depth must reach every caster.
        box.lo.x = std::max(view.lo.x, scene.lo.x);
        box.lo.y = std::max(view.lo.y, scene.lo.y);
        box.hi.x = std::min(view.hi.x, scene.hi.x);
        box.hi.y = std::min(view.hi.y, scene.hi.y);
        if (box.lo.x >= box.hi.x || box.lo.y >= box.hi.y) box = view;
        box.lo.z = scene.lo.z;
        box.hi.z = scene.hi.z;
    }
    float size = std::max(box.hi.x - box.lo.x, box.hi.y - box.lo.y);
    size = std::max(size, 1.0f);
    texelWorld = size / float(shadowSize);
    // Square and snapped to texels, so the shadows do not crawl as the camera follows.
    float cx = std::floor((box.lo.x + box.hi.x) * 0.5f / texelWorld) * texelWorld;
    float cy = std::floor((box.lo.y + box.hi.y) * 0.5f / texelWorld) * texelWorld;
    float half = size * 0.5f + texelWorld * 2;
    float zNear = -box.hi.z - 1.0f, zFar = -box.lo.z + 1.0f;
    depthRange = std::max(zFar - zNear, 0.1f);
    return Matrix4::Orthographic(cx - half, cx + half, cy - half, cy + half, zNear, zFar) * lightView;
}

void Renderer::Impl::DrawShadowPass(const Matrix4& lightViewProj) {
    if (builtShadowSize != shadowSize) BuildShadowTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depthProgram.Use();
    depthProgram.Set("uLightViewProj", lightViewProj);
    size_t i = 0;
    while (i < items.size()) {
        size_t j = i;
        while (j < items.size() && items[j].kind == items[i].kind && items[j].caster == items[i].caster &&
               items[j].transparent == items[i].transparent)
            ++j;
        if (items[i].caster) {
            BindInstanceAttributes(items[i].kind, i);
            glDrawElementsInstanced(GL_TRIANGLES, meshes[size_t(items[i].kind)].indexCount, GL_UNSIGNED_INT, nullptr,
                                    GLsizei(j - i));
            ++stats.drawCalls;
        }
        i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---------------------------------------------------------------- passes

void Renderer::Impl::DrawBackground(const BackgroundDesc& bg, int w, int h) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    backgroundProgram.Use();
    int kind = bg.kind == BackgroundKind::SolidColor ? 0 : bg.kind == BackgroundKind::Gradient ? 1 : 2;
    glActiveTexture(GL_TEXTURE0);
    GLuint tex = textures->White();
    if (kind == 2) {
        const GlTexture* t = bg.texture.empty() ? nullptr : textures->MaterialTexture(bg.texture);
        if (t) tex = t->id;
        else kind = 0;  // a missing tile texture falls back to the plain colour
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    backgroundProgram.Set("uTex", 0);
    backgroundProgram.Set("uKind", kind);
    backgroundProgram.Set("uColor", kind == 2 ? bg.tint : bg.color);
    backgroundProgram.Set("uTop", bg.topColor);
    backgroundProgram.Set("uBottom", bg.bottomColor);
    backgroundProgram.Set("uViewport", float(w), float(h));
    backgroundProgram.Set("uTileScale", bg.tileScale > 0 ? bg.tileScale : 1.0f);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void Renderer::Impl::SetMaterial(const Material& m) {
    GLuint tex = textures->White();
    if (!m.mainTexture.empty())
        if (const GlTexture* t = textures->MaterialTexture(m.mainTexture)) tex = t->id;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    Vector2 sc = m.textureScale, off = m.textureOffset;
    meshProgram.Set("uUvScaleOffset", sc.x, sc.y, off.x, off.y);
    bool gradient = m.HasGradient();
    meshProgram.Set("uGradient", gradient ? 1 : 0);
    if (gradient) {
        Color top = m.NamedColor("_GradientTopColor", Color::white());
        Color bottom = m.NamedColor("_GradientBottomColor", Color::white());
        meshProgram.Set("uGradTop", top);
        meshProgram.Set("uGradBottom", bottom);
        meshProgram.Set("uOverTop", m.NamedColor("_OverTopColor", top));
        meshProgram.Set("uBelowBottom", m.NamedColor("_BelowBottomColor", bottom));
    }
}

void Renderer::Impl::DrawMeshes(const FrameDesc& frame, const Matrix4& viewProj, const Matrix4& lightViewProj,
                                bool shadows, float texelWorld, float depthRange) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Our view matrix mirrors z (left-handed world, OpenGL eye space), so outward faces wind clockwise.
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
    float in = std::isfinite(l.intensity) ? std::max(l.intensity, 0.0f) : 1.0f;
    meshProgram.Set("uToLight", toLight);
    meshProgram.Set("uLightColor", Vector3{l.color.r * in, l.color.g * in, l.color.b * in});
    meshProgram.Set("uAmbient", Vector3{l.ambient.r, l.ambient.g, l.ambient.b});
    meshProgram.Set("uShadows", shadows ? 1 : 0);
    meshProgram.Set("uShadowStrength", Mathf::Clamp01(l.shadowStrength));
    meshProgram.Set("uShadowTexel", 1.0f / float(shadowSize));
    meshProgram.Set("uNormalOffset", shadows ? texelWorld * 1.5f : 0.0f);
    meshProgram.Set("uDepthBias", shadows ? 0.02f / depthRange : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);

    bool blending = false;
    size_t i = 0;
    while (i < items.size()) {
        size_t j = i + 1;
        while (j < items.size() && items[j].key == items[i].key) ++j;
        const DrawItem& first = items[i];
        if (first.transparent && !blending) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        if (first.kind == MeshKind::Quad) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        SetMaterial(*first.material);
        meshProgram.Set("uHalfHeight", meshes[size_t(first.kind)].halfHeight);
        BindInstanceAttributes(first.kind, i);
        glDrawElementsInstanced(GL_TRIANGLES, meshes[size_t(first.kind)].indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(j - i));
        ++stats.drawCalls;
        i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::Impl::DrawBillboards(const FrameDesc& frame, const Matrix4& viewProj, int h) {
    const CameraDesc& cam = frame.camera;
    Vector3 right = cam.Right(), up = cam.Up(), fwd = cam.Forward();
    billboardData.clear();
    auto push = [this](const Vector3& c, float rot, float w, float hgt, float anchorY, float shape, const Color& col,
                       float u0, float v0, float u1, float v1) {
        float d[BillboardFloats] = {c.x, c.y, c.z, rot, w, hgt, anchorY, shape, col.r, col.g, col.b, col.a,
                                    u0,  v0,  u1,  v1};
        billboardData.insert(billboardData.end(), d, d + BillboardFloats);
    };

    // Particles: positions come from the seed and the age, so the scene keeps no per-particle state.
    int particleCount = 0;
    for (const ParticleSystemDesc& p : frame.particles) {
        if (!(p.lifetime > 0) || !(p.age >= 0) || p.age > p.lifetime) continue;
        int count = std::clamp(p.count, 0, 2000);
        float t = p.age / p.lifetime;
        for (int i = 0; i < count; ++i) {
            uint32_t ui = uint32_t(i);
            float a = Rand01(p.seed, ui, 1) * 2.0f * Mathf::PI;
            float zc = Rand01(p.seed, ui, 2) * 2.0f - 1.0f;
            float rr = std::sqrt(std::max(0.0f, 1.0f - zc * zc));
            Vector3 dir{rr * std::cos(a), std::fabs(zc) * 0.8f + 0.2f, rr * std::sin(a) * 0.6f};
            float sp = 0.4f + 0.6f * Rand01(p.seed, ui, 3);
            Vector3 pos;
            Color col = p.color;
            float size = p.size;
            if (p.kind == ParticleKind::Burst) {
                float age = p.age;
                pos = p.position + dir * (p.speed * sp * age * (1.0f - 0.35f * t)) +
                      Vector3{0, -2.5f * age * age, 0};
                col.a *= 1.0f - t * t;
                size *= 1.0f - 0.5f * t;
            } else {
                pos = p.position + Vector3{dir.x, (dir.y - 0.6f) * 1.6f, dir.z} * (p.radius * sp);
                float tw = 0.5f + 0.5f * std::sin(p.age * 9.0f + Rand01(p.seed, ui, 4) * 6.283f);
                col.a *= tw * (1.0f - t);
                size *= 0.6f + 0.6f * tw;
            }
            if (col.a <= 0.004f) continue;
            push(pos, Rand01(p.seed, ui, 5) * 1.5f, size, size, 0.0f, p.kind == ParticleKind::Burst ? 1.0f : 2.0f,
                 col, 0, 0, 1, 1);
            ++particleCount;
        }
    }
    stats.particles = particleCount;

    // World texts, far to near so their edges blend over each other correctly.
    struct TextDraw {
        float depth;
        const WorldTextDesc* desc;
    };
    std::vector<TextDraw> order;
    for (const WorldTextDesc& t : frame.worldTexts) {
        if (t.text.empty() || !(t.size > 0)) continue;
        float depth = Vector3::Dot(t.position - cam.position, fwd);
        if (!cam.orthographic && depth <= cam.nearClip) continue;
        order.push_back({depth, &t});
    }
    std::sort(order.begin(), order.end(), [](const TextDraw& a, const TextDraw& b) { return a.depth > b.depth; });
    float halfTan = std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    struct TextBatch {
        GLuint tex;
        size_t index;
    };
    std::vector<TextBatch> textBatches;
    for (const TextDraw& d : order) {
        const WorldTextDesc& t = *d.desc;
        float viewHeight = cam.orthographic ? 2.0f * cam.orthographicSize : 2.0f * d.depth * halfTan;
        int px = int(std::ceil(t.size / std::max(viewHeight, 1e-3f) * float(h)));
        px = std::clamp((px + 3) / 4 * 4, 12, 160);
        const GlTexture* tex = textures->Text(t.font, px, t.text, t.outline, 0, HAlign::Center);
        if (!tex) continue;
        float lineH = float(std::max(tex->lineHeight, 1));
        float qh = t.size * float(tex->height) / lineH;
        float qw = qh * float(tex->width) / float(tex->height);
        textBatches.push_back({tex->id, billboardData.size() / BillboardFloats});
        push(t.position, 0, qw, qh, 0.5f, 0.0f, t.color, 0, 1, 1, 0);
    }
    stats.worldTexts = int(textBatches.size());
    size_t total = billboardData.size() / BillboardFloats;
    if (total == 0) return;

    EnsureBuffer(billboardVbo, billboardData.size() * sizeof(float), billboardCapacity);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(billboardData.size() * sizeof(float)), billboardData.data());
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    billboardProgram.Use();
    billboardProgram.Set("uViewProj", viewProj);
    billboardProgram.Set("uCamRight", right);
    billboardProgram.Set("uCamUp", up);
    billboardProgram.Set("uTex", 0);
    glBindVertexArray(billboardVao);
    auto bind = [this](size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
        const GLsizei stride = BillboardFloats * sizeof(float);
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(first * size_t(stride) + a * 4 * sizeof(float)));
    };
    glActiveTexture(GL_TEXTURE0);
    if (particleCount > 0) {
        glBindTexture(GL_TEXTURE_2D, textures->White());
        bind(0);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, particleCount);
        ++stats.drawCalls;
    }
    for (const TextBatch& b : textBatches) {
        glBindTexture(GL_TEXTURE_2D, b.tex);
        bind(b.index);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawUi(const FrameDesc& frame, int w, int h) {
    if (frame.ui.empty()) return;
    CanvasMapping map = CanvasMapping::ForWindow(w, h);
    uiData.clear();
    struct Batch {
        GLuint tex;
        size_t first, count;
    };
    std::vector<Batch> batches;
    auto push = [&](GLuint tex, float x, float y, float rw, float rh, float u0, float v0, float u1, float v1,
                    const Color& c) {
        float d[UiFloats] = {x, y, rw, rh, u0, v0, u1, v1, c.r, c.g, c.b, c.a};
        size_t index = uiData.size() / UiFloats;
        uiData.insert(uiData.end(), d, d + UiFloats);
        if (!batches.empty() && batches.back().tex == tex) ++batches.back().count;
        else batches.push_back({tex, index, 1});
    };
    int drawn = 0;
    for (const UiElement& e : frame.ui) {
        if (e.type == UiElement::Type::Image) {
            const UiImageDesc& img = e.image;
            float fill = std::isfinite(img.fillAmount) ? Mathf::Clamp01(img.fillAmount) : 1.0f;
            if (img.rect.w <= 0 || img.rect.h <= 0 || fill <= 0 || img.color.a <= 0) continue;
            Vector2 p = map.ToPixels({img.rect.x, img.rect.y});
            float pw = map.LengthToPixels(img.rect.w), ph = map.LengthToPixels(img.rect.h);
            GLuint tex = textures->White();
            if (!img.sprite.empty())
                if (const GlTexture* t = textures->Sprite(img.sprite, int(std::ceil(pw)), int(std::ceil(ph))))
                    tex = t->id;
            push(tex, p.x, p.y, pw * fill, ph, 0, 1, fill, 0, img.color);
            ++drawn;
        } else {
            const UiTextDesc& t = e.text;
            if (t.text.empty() || !(t.size > 0) || t.color.a <= 0) continue;
            int px = std::clamp(int(std::lround(t.size * map.scale)), 4, 400);
            float pw = map.LengthToPixels(t.rect.w), ph = map.LengthToPixels(t.rect.h);
            int wrap = t.wrap && pw >= 1 ? int(pw) : 0;
            const GlTexture* tex = textures->Text(t.font, px, t.text, t.outline, wrap, t.hAlign);
            if (!tex) continue;
            Vector2 p = map.ToPixels({t.rect.x, t.rect.y});
            float tw = float(tex->width), th = float(tex->height);
            float x = t.hAlign == HAlign::Left ? p.x : t.hAlign == HAlign::Center ? p.x + (pw - tw) * 0.5f : p.x + pw - tw;
            float y = t.vAlign == VAlign::Bottom ? p.y : t.vAlign == VAlign::Middle ? p.y + (ph - th) * 0.5f : p.y + ph - th;
            push(tex->id, std::round(x), std::round(y), tw, th, 0, 1, 1, 0, t.color);
            ++drawn;
        }
    }
    stats.uiElements = drawn;
    if (uiData.empty()) return;
    EnsureBuffer(uiVbo, uiData.size() * sizeof(float), uiCapacity);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(uiData.size() * sizeof(float)), uiData.data());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uiProgram.Use();
    uiProgram.Set("uViewport", float(w), float(h));
    uiProgram.Set("uTex", 0);
    glBindVertexArray(uiVao);
    glActiveTexture(GL_TEXTURE0);
    const GLsizei stride = UiFloats * sizeof(float);
    for (const Batch& b : batches) {
        glBindTexture(GL_TEXTURE_2D, b.tex);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        for (GLuint a = 0; a < 3; ++a)
            glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(b.first * size_t(stride) + a * 4 * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(b.count));
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::Render(const FrameDesc& frame, int w, int h) {
    auto start = std::chrono::steady_clock::now();
    stats = RenderStats{};
    w = std::max(w, 1);
    h = std::max(h, 1);
    stats.width = w;
    stats.height = h;
    float aspect = float(w) / float(h);

    CollectItems(frame);
    stats.meshInstances = int(items.size());
    UploadInstances();

    const CameraDesc& cam = frame.camera;
    Matrix4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
    bool shadows = frame.light.shadows && !items.empty() && frame.light.shadowStrength > 0;
    Matrix4 lightViewProj;
    float texelWorld = 0, depthRange = 1;
    static bool prof = std::getenv("RPROF") != nullptr;
    auto mark = [&](const char* what) {
        if (!prof) return;
        glFinish();
        static auto last = std::chrono::steady_clock::now();
        auto now = std::chrono::steady_clock::now();
        std::fprintf(stderr, "%s %.2f  ", what, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    mark("start");
    if (shadows) {
        lightViewProj = FitShadow(frame, aspect, texelWorld, depthRange);
        DrawShadowPass(lightViewProj);
    }
    mark("shadow");
    stats.shadows = shadows;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawBackground(frame.background, w, h);
    mark("bg");
    DrawMeshes(frame, viewProj, lightViewProj, shadows, texelWorld, depthRange);
    mark("meshes");
    DrawBillboards(frame, viewProj, h);
    mark("bb");
    DrawUi(frame, w, h);
    mark("ui\n");
    glBindVertexArray(0);
    textures->EndFrame();

    stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ---------------------------------------------------------------- public

Renderer::Renderer() : impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init(const std::string& assetsRoot) {
    if (impl->ready) Shutdown();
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
    if (SDL_Window* win = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(win, &w, &h);
    Render(frame, w, h);
}

void Renderer::Render(const FrameDesc& frame, int pixelWidth, int pixelHeight) {
    if (!impl->ready) return;
    impl->Render(frame, pixelWidth, pixelHeight);
}

const RenderStats& Renderer::Stats() const { return impl->stats; }

void Renderer::SetShadowMapSize(int pixels) { impl->shadowSize = std::clamp(pixels, 256, 8192); }

TextRasterizer* Renderer::Text() { return impl->text.get(); }

}  // namespace engine::render
