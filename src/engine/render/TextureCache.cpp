/*
 * Turns sprites, materials and text into GL textures on first request and hands out pointers to
 * the kept copies. A lookup builds a string key, loads or rasterises and uploads on a miss, then
 * stamps the entry with the current frame number. EndFrame deletes old entries by those stamps and
 * then advances the number, so it belongs after the frame's lookups. Uploading and deleting need
 * the GL context to be current.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace engine::render {
namespace {

// Rasterising an SVG costs far more than sampling a slightly larger bitmap, so sizes are bucketed.
int Bucket(int px) {
    // The clamp keeps zero and negative sizes from reaching the loader.
    px = std::clamp(px, 1, 4096);
    int step = px < 64 ? 4 : (px < 512 ? 16 : 64);
    // Rounds up to a multiple of the step, so the bitmap is not smaller than the clamped request:
    // 50 gives 52, 100 gives 112 and 600 gives 640.
    return (px + step - 1) / step * step;
}

}  // namespace

TextureCache::TextureCache(SpriteLoader& s, TextRasterizer& t) : spriteLoader(s), rasterizer(t) {
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Deletes through GL, so the context must still exist; if it is gone, Forget has to run first,
// which leaves nothing here to delete.
TextureCache::~TextureCache() {
    for (Map* m : {&sprites, &materials, &texts})
        for (auto& [key, e] : *m)
            if (e.tex.id) glDeleteTextures(1, &e.tex.id);
    if (white) glDeleteTextures(1, &white);
}

void TextureCache::Forget() {
    sprites.clear();
    materials.clear();
    texts.clear();
    // Zero keeps the destructor from deleting a name that belonged to the lost context.
    white = 0;
}

// Returns a texture with id 0 when there is nothing to upload or the bitmap is too large; the
// lookups store that result and report it as null.
GlTexture TextureCache::Upload(SDL_Surface* s, bool repeat) {
    GlTexture t;
    if (!s || s->w <= 0 || s->h <= 0) return t;
    GLint maxSize = 4096;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (s->w > maxSize || s->h > maxSize) {
        Log::Warning("Render: a " + std::to_string(s->w) + "x" + std::to_string(s->h) +
                     " bitmap is larger than a texture may be; it is not drawn");
        return t;
    }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length counts pixels, not bytes, hence the division by 4. It lets GL step over padding
    // at the end of each surface row, and is set back to 0 below because it is global state that
    // would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (repeat) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps; without this line a texture that has none
        // would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    t.width = s->w;
    t.height = s->h;
    // Stops at the first texel with alpha below 250, so values from 250 to 255 still count as
    // opaque.
    for (int y = 0; y < s->h && !t.translucent; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] < 250) {
                t.translucent = true;
                break;
            }
    }
    return t;
}

const GlTexture* TextureCache::Sprite(const std::string& name, int width, int height) {
    int w = Bucket(width), h = Bucket(height);
    std::string key = name + '\x1f' + std::to_string(w) + 'x' + std::to_string(h);
    auto it = sprites.find(key);
    if (it == sprites.end()) {
        SurfacePtr s = spriteLoader.Load(name, w, h);
        // A failed load is stored too, with id 0, so the file is not tried again until the entry
        // is evicted.
        it = sprites.emplace(key, Entry{Upload(s.get(), false), frame}).first;
    }
    it->second.lastUsed = frame;
    // Map elements stay in place when the map grows, so the pointer holds until the entry is
    // evicted or forgotten.
    return it->second.tex.id ? &it->second.tex : nullptr;
}

const GlTexture* TextureCache::MaterialTexture(const std::string& name) {
    auto it = materials.find(name);
    if (it == materials.end()) {
        SurfacePtr s = spriteLoader.Load(name, 512, 512);
        it = materials.emplace(name, Entry{Upload(s.get(), true), frame}).first;
    }
    it->second.lastUsed = frame;
    return it->second.tex.id ? &it->second.tex : nullptr;
}

const GlTexture* TextureCache::Text(const TextRequest& r) {
    if (r.text.empty()) return nullptr;
    std::string key = r.font + '\x1f' + std::to_string(r.pixelSize) + '\x1f' + (r.outline ? '1' : '0') + '\x1f' +
                      std::to_string(r.wrapWidth) + '\x1f' + char('0' + int(r.align)) + '\x1f';
    if (!r.spans.empty()) {
        // Coloured text carries its colours in the bitmap.
        auto hex = [&](const Color& c) {
            // Colours enter the key as rounded 8-bit values, so 0.5 becomes 128 and nearly equal
            // colours share a bitmap.
            for (float v : {c.r, c.g, c.b, c.a}) key += std::to_string(std::lround(v * 255.0f)) + ',';
        };
        hex(r.baseColor);
        for (const TextSpan& sp : r.spans) {
            key += std::to_string(sp.start) + '+' + std::to_string(sp.length) + ':';
            hex(sp.color);
        }
    }
    if (r.underlineLength > 0) key += "u" + std::to_string(r.underlineStart) + '+' + std::to_string(r.underlineLength);
    key += '\x1f';
    key += r.text;
    auto it = texts.find(key);
    if (it == texts.end()) {
        TextBitmap bmp = rasterizer.Render(r);
        Entry e{Upload(bmp.surface.get(), false), frame};
        e.tex.lineHeight = bmp.lineHeight;
        it = texts.emplace(std::move(key), e).first;
    }
    it->second.lastUsed = frame;
    return it->second.tex.id ? &it->second.tex : nullptr;
}

void TextureCache::Evict(Map& map, size_t bound, uint64_t frame) {
    if (map.size() <= bound) return;
    std::vector<std::pair<uint64_t, std::string>> order;
    order.reserve(map.size());
    // Entries stamped with the current frame are left out, so the map may stay above its bound
    // when one frame uses more than that.
    for (auto& [key, e] : map)
        if (e.lastUsed < frame) order.emplace_back(e.lastUsed, key);
    std::sort(order.begin(), order.end());
    // Evict down to three quarters of the bound so this does not run every frame.
    size_t target = bound * 3 / 4;
    // Oldest first. With a bound of 512, a map of 513 entries shrinks to 384 if enough of them are
    // idle.
    for (auto& [used, key] : order) {
        if (map.size() <= target) break;
        auto it = map.find(key);
        if (it->second.tex.id) glDeleteTextures(1, &it->second.tex.id);
        map.erase(it);
    }
}

void TextureCache::EndFrame() {
    Evict(texts, MaxTexts, frame);
    Evict(sprites, MaxSprites, frame);
    Evict(materials, MaxSprites, frame);
    ++frame;
}

}  // namespace engine::render
