#pragma once
// Scenes and prefabs from JSON: building object trees, resolving references, instantiating copies.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace engine {

// A scene or prefab file: {"objects": [ {id, name, parent, active, layer, tag, transform, components | prefab, overrides} ]}.
class Prefab {
public:
    // Cached by path; nullptr with an error when the file is missing or not JSON.
    static std::shared_ptr<const Prefab> Load(const std::string& path, std::string* error = nullptr);
    static void ClearCache();
    std::string path;
    Json objects;  // array
};

class Scene {
public:
    // Builds every object of a file under parent (or as roots). On any fault nothing is built: the
    // errors name the file, the object and the field, and the result is empty.
    static std::vector<Object*> LoadFile(const std::string& path, Object* parent, std::vector<std::string>& errors);
    // Builds objects from an in-memory description (tests, tools).
    static std::vector<Object*> LoadJson(const Json& doc, const std::string& context, Object* parent,
                                         std::vector<std::string>& errors);
    // Builds the objects of a file anywhere on disk (test fixtures, tools), with the same checks.
    static std::vector<Object*> LoadDiskFile(const std::filesystem::path& file, Object* parent,
                                             std::vector<std::string>& errors);
    // Checks a file without keeping anything (levelcheck).
    static bool Validate(const std::string& path, std::vector<std::string>& errors);
};

// Copies: Awake and OnEnable of the copy run inside the call; references inside the copied tree
// point into the copy. nullptr (with a logged error) when the prefab is refused.
Object* Instantiate(const PrefabRef& prefab, Object* parent = nullptr);
Object* Instantiate(const Object* original, Object* parent = nullptr);
Object* Instantiate(const Object* original, const Vector3& position, const Quaternion& rotation, Object* parent = nullptr);
template <class T>
T* Instantiate(const T* originalComponent, Object* parent = nullptr) {
    if (!originalComponent) return nullptr;
    Object* o = Instantiate(originalComponent->gameObject(), parent);
    return o ? o->template GetComponent<T>() : nullptr;
}

// Serialises an object tree the way Instantiate copies it (dumps, tests).
Json SerializeTree(const Object* root);

}  // namespace engine
