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
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw) {
        if (svg && width > 0 && height > 0)
            raw = IMG_LoadSizedSVG_RW(rw, std::min(width, 4096), std::min(height, 4096));
        else
            raw = IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!raw) {
        if (warned.insert(name).second)
            Log::Warning("Sprite \"" + name + "\" could not be read: " + std::string(IMG_GetError()));
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba && width > 0 && height > 0 && (rgba->w != width || rgba->h != height)) {
        // The rasteriser keeps the aspect ratio; stretch to the rect like an image component does.
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (scaled) {
            SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(rgba, nullptr, scaled, nullptr);
            SDL_FreeSurface(rgba);
            rgba = scaled;
        }
    }
    return SurfacePtr(rgba);
}

}  // namespace engine::render
