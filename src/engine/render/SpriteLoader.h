#pragma once
// Finds sprite files under the assets root and rasterises them (SVG at the size asked, PNG as is).
// Needs no window.
#include <set>
#include <string>

#include "engine/render/TextRasterizer.h"

namespace engine::render {

class SpriteLoader {
public:
    explicit SpriteLoader(std::string assetsRoot = {});
    void SetAssetsRoot(const std::string& root) { assetsRoot = root; }
    const std::string& AssetsRoot() const { return assetsRoot; }

    // The file for a sprite name: assets/sprites/NAME.svg, then .png; empty when there is none.
    std::string Find(const std::string& name) const;
    // RGBA32 pixels at width x height (0 keeps the file's own size). Null, with one log line per
    // name, when the sprite is missing or unreadable.
    SurfacePtr Load(const std::string& name, int width, int height);

private:
    std::string assetsRoot;
    std::set<std::string> warned;
};

}  // namespace engine::render
