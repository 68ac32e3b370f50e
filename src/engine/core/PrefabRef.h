#pragma once
// A reference to a prefab asset by path, light enough for any component header to hold.
#include <string>

namespace engine {

// A prefab asset referenced by path (relative to assets/); instantiated on demand.
struct PrefabRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const PrefabRef& o) const { return path == o.path; }
};

}  // namespace engine
