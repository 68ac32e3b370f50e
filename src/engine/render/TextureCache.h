#pragma once
// GL textures for sprites, material textures and text, each cache bounded (least recently used
// entries go first). Missing files are remembered so they are not searched every frame.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/SpriteLoader.h"
#include "engine/render/TextRasterizer.h"

namespace engine::render {

struct GlTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    int lineHeight = 0;        // text only
    bool translucent = false;  // some texel is not fully opaque
};

class TextureCache {
public:
    TextureCache(SpriteLoader& sprites, TextRasterizer& text);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // A UI sprite rasterised at about the pixel size asked; null when it cannot be loaded.
    const GlTexture* Sprite(const std::string& name, int width, int height);
    // A repeating, mipmapped texture for materials and the background.
    const GlTexture* MaterialTexture(const std::string& name);
    const GlTexture* Text(const TextRequest& request);
    GLuint White() const { return white; }
    // Lets go of every texture without deleting it (its context is gone).
    void Forget();

    // Drops what has not been used lately once a cache is over its bound.
    void EndFrame();
    size_t TextEntries() const { return texts.size(); }
    size_t SpriteEntries() const { return sprites.size(); }

    static constexpr size_t MaxTexts = 512;
    static constexpr size_t MaxSprites = 256;

private:
    struct Entry {
        GlTexture tex;
        uint64_t lastUsed = 0;
    };
    using Map = std::unordered_map<std::string, Entry>;
    static void Evict(Map& map, size_t bound, uint64_t frame);
    static GlTexture Upload(SDL_Surface* s, bool repeat);

    SpriteLoader& spriteLoader;
    TextRasterizer& rasterizer;
    Map sprites, materials, texts;
    GLuint white = 0;
    uint64_t frame = 1;
};

}  // namespace engine::render
