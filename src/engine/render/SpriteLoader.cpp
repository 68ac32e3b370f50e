/*
 * Looks a sprite name up under the assets root and turns the file into an RGBA32 surface that the
 * caller owns. Load asks Find for the path, decodes or rasterises the file, converts the pixels
 * and stretches them when both sides were given and the size differs. Names that failed are
 * remembered, so each is logged once per loader, whether it was missing or unreadable.
 */
#include "engine/render/SpriteLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/core/Log.h"

namespace engine::render {

SpriteLoader::SpriteLoader(std::string root) : assetsRoot(std::move(root)) {}

std::string SpriteLoader::Find(const std::string& name) const {
    if (name.empty() || name.find("..") != std::string::npos) return {};
    std::error_code ec;
    for (const char* dir : {"sprites/", "textures/"})
        for (const char* ext : {".svg", ".png"}) {
            // The folder counts before the extension: a PNG in sprites/ is taken ahead of an SVG
            // in textures/.
            std::filesystem::path p = std::filesystem::path(assetsRoot) / (std::string(dir) + name + ext);
            if (std::filesystem::is_regular_file(p, ec)) return p.string();
        }
    return {};
}

SurfacePtr SpriteLoader::Load(const std::string& name, int width, int height) {
    std::string path = Find(name);
    if (path.empty()) {
        if (warned.insert(name).second) Log::Warning("Sprite \"" + name + "\" not found under " + assetsRoot);
        return nullptr;
    }
    SDL_Surface* raw = nullptr;
    bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    bool sized = width > 0 && height > 0;
    // Each side is cut on its own, so 8192 x 1024 becomes 4096 x 1024 and the proportions change.
    width = std::min(width, 4096);
    height = std::min(height, 4096);
    auto rasterise = [&](int w, int h) -> SDL_Surface* {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return nullptr;
        SDL_Surface* out = svg && sized ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
        return out;
    };
    if (svg && sized) {
        // The rasteriser keeps the drawing's aspect ratio: draw it wide enough to cover the rect in both
        // directions, then stretch it smoothly to the rect like an image component does.
        raw = rasterise(width, 0);
        // For a 2:1 drawing in a 256 x 256 rect, the first try gives 256 x 128, too low; the
        // second gives 512 x 256, which is then squeezed to 256 x 256.
        if (raw && raw->h < height) {
            SDL_FreeSurface(raw);
            raw = rasterise(0, height);
        }
    } else {
        raw = rasterise(width, height);
    }
    if (!raw) {
        if (warned.insert(name).second)
            Log::Warning("Sprite \"" + name + "\" could not be read: " + std::string(IMG_GetError()));
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba && sized && (rgba->w != width || rgba->h != height)) {
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        // When the stretch fails, the unscaled surface is returned, so the result can differ from
        // the size asked.
        if (scaled && SDL_SoftStretchLinear(rgba, nullptr, scaled, nullptr) == 0) {
            SDL_FreeSurface(rgba);
            rgba = scaled;
        } else if (scaled) {
            SDL_FreeSurface(scaled);
        }
    }
    return SurfacePtr(rgba);
}

}  // namespace engine::render
