/*
 * Reads materials.json into one process-wide map of shared materials and hands them out by name.
 * Get loads the file on first use and returns the stored pointer, so an edit shows for everyone
 * holding that material. Clear empties the map and lets the next Get read the file again.
 */
#include "engine/core/JsonLimits.h"
#include "engine/render/MaterialLibrary.h"

#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<render::Material>>& library() {
    static std::map<std::string, std::shared_ptr<render::Material>> m;
    return m;
}
bool loaded = false;
}  // namespace

void MaterialLibrary::Load() {
    if (loaded) return;
    // Set before the read, so a missing or malformed file is not tried again until Clear.
    loaded = true;
    auto text = Resources::ReadText("materials.json");
    if (!text) return;
    Json doc = ParseJsonBounded(*text).value_or(Json());
    if (!doc.is_object()) {
        Log::Warning("materials.json: not a JSON object; every material is plain white");
        return;
    }
    for (auto& [name, m] : doc.items()) {
        // A leading underscore keeps an entry out of the library.
        if (name.rfind("_", 0) == 0) continue;
        auto mat = std::make_shared<render::Material>();
        mat->name = name;
        if (!m.is_object()) continue;
        if (m.contains("color")) detail::ReadColor(m["color"], mat->color);
        mat->mainTexture = m.value("mainTexture", std::string());
        if (m.contains("textureScale") && m["textureScale"].is_array() && m["textureScale"].size() == 2)
            mat->textureScale = {m["textureScale"][0].get<float>(), m["textureScale"][1].get<float>()};
        if (m.contains("colors") && m["colors"].is_object())
            for (auto& [slot, c] : m["colors"].items()) {
                Color col;
                if (detail::ReadColor(c, col)) mat->namedColors[slot] = col;
            }
        library()[name] = mat;
    }
}

std::shared_ptr<render::Material> MaterialLibrary::Get(const std::string& name) {
    Load();
    auto& lib = library();
    auto it = lib.find(name);
    if (it != lib.end()) return it->second;
    auto m = std::make_shared<render::Material>();
    m->name = name;
    // The new default material is stored as well, so later calls with this name share it.
    lib[name] = m;
    return m;
}

void MaterialLibrary::Clear() {
    // Pointers handed out earlier stay valid, but Get no longer returns those objects.
    library().clear();
    loaded = false;
}

}  // namespace engine
