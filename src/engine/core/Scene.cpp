#include "engine/core/Scene.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/detail/EngineState.h"
#include "engine/core/detail/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const Prefab>>& prefabCache() {
    static std::map<std::string, std::shared_ptr<const Prefab>> c;
    return c;
}

std::string IdText(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<int64_t>());
    return {};
}
}  // namespace

std::shared_ptr<const Prefab> Prefab::Load(const std::string& path, std::string* error) {
    auto it = prefabCache().find(path);
    if (it != prefabCache().end()) return it->second;
    auto text = Resources::ReadText(path);
    if (!text) {
        if (error) *error = path + ": file not found";
        return nullptr;
    }
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = path + ": not valid JSON";
        return nullptr;
    }
    Json objs = doc.is_array() ? doc : (doc.is_object() && doc.contains("objects") ? doc["objects"] : Json());
    if (!objs.is_array()) {
        if (error) *error = path + ": expected {\"objects\": [...]}";
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    p->path = path;
    p->objects = std::move(objs);
    prefabCache()[path] = p;
    return p;
}

void Prefab::ClearCache() { prefabCache().clear(); }

// Builds objects from file entries in two passes: objects and fields first, references after.
class SceneBuilder : public RefResolver {
public:
    std::vector<std::string>& errors;
    explicit SceneBuilder(std::vector<std::string>& e) : errors(e) {}

    std::vector<std::unique_ptr<Object>> owned;
    std::map<std::string, Object*> ids;
    std::vector<std::function<void()>> deferred;
    int depth = 0;

    Object* ResolveObject(const Json& ref, std::string& error) override {
        if (ref.contains("live")) {
            const Json& l = ref["live"];
            if (l.is_array() && l.size() == 2 && l[0].is_number_unsigned() && l[1].is_number_unsigned()) {
                uint32_t slot = l[0].get<uint32_t>(), gen = l[1].get<uint32_t>();
                if (HandleTable::Alive(slot, gen)) {
                    // Live references are written only for objects; the slot holds the HandleTarget.
                    auto* t = static_cast<HandleTarget*>(LiveTarget(slot));
                    if (auto* o = dynamic_cast<Object*>(t)) return o;
                }
            }
            error = "reference to an object that no longer exists";
            return nullptr;
        }
        std::string id = IdText(ref["ref"]);
        auto it = ids.find(scopePrefixFor(ref) + id);
        if (it == ids.end()) {
            error = "dangling reference to object '" + id + "'";
            return nullptr;
        }
        return it->second;
    }
    void Defer(std::function<void()> fn) override { deferred.push_back(std::move(fn)); }

    static void* LiveTarget(uint32_t slot);
    std::string currentPrefix;
    std::string scopePrefixFor(const Json& ref) const { return ref.value("_scope", std::string()); }

    void ReadTransform(Object* o, const Json& t, const std::string& where) {
        if (!t.is_object()) {
            errors.push_back(where + ".transform: expected an object");
            return;
        }
        std::vector<std::string> localErr;
        JsonFieldReader r(t, where + ".transform", errors, nullptr);
        Vector3 pos = o->xform.localPos, euler = o->xform.localRot.eulerAngles(), scale = o->xform.localScl;
        bool hasEuler = t.contains("euler");
        Quaternion rot = o->xform.localRot;
        bool hasRot = t.contains("rotation");
        r("position", pos);
        r("euler", euler);
        r("rotation", rot);
        r("scale", scale);
        for (auto& k : r.UnknownKeys()) errors.push_back(where + ".transform: unknown field '" + k + "'");
        o->xform.localPos = pos;
        if (hasEuler) o->xform.localRot = Quaternion::Euler(euler);
        if (hasRot) o->xform.localRot = rot;
        o->xform.localScl = scale;
    }

    // Scoped references: a ref inside a nested prefab names ids of that prefab.
    void TagScope(Json& j, const std::string& prefix) {
        if (j.is_object()) {
            if (j.contains("ref") && !j.contains("_scope")) j["_scope"] = prefix;
            for (auto& [k, v] : j.items()) TagScope(v, prefix);
        } else if (j.is_array()) {
            for (auto& v : j) TagScope(v, prefix);
        }
    }

    void ReadComponents(Object* o, const Json& list, const std::string& where, const std::string& prefix) {
        if (!list.is_array()) {
            errors.push_back(where + ".components: expected a list");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& cj = list[i];
            std::string cwhere = where + ".components[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                errors.push_back(cwhere + ": expected {\"type\": \"Name\", ...}");
                continue;
            }
            std::string type = cj["type"].get<std::string>();
            const ComponentType* ct = ComponentRegistry::Find(type);
            if (!ct) {
                errors.push_back(cwhere + ": unknown component type '" + type + "'");
                continue;
            }
            auto comp = ct->create();
            Component* raw = comp.get();
            raw->typeName = &ct->name;
            raw->owner = o;
            o->components.push_back(std::move(comp));
            Json scoped = cj;
            TagScope(scoped, prefix);
            ReadFields(*raw, *ct, scoped, where + " " + type);
        }
    }

    void ReadFields(Component& c, const ComponentType& ct, const Json& j, const std::string& where) {
        JsonFieldReader r(j, where, errors, this);
        ct.read(c, r);
        if (j.contains("enabled")) {
            if (j["enabled"].is_boolean()) c.isEnabled = j["enabled"].get<bool>();
            else errors.push_back(where + ".enabled: expected true or false");
        }
        for (auto& k : r.UnknownKeys({"type", "enabled", "_scope"}))
            errors.push_back(where + ": unknown field '" + k + "'");
    }

    void ApplyOverrides(Object* o, const Json& ov, const std::string& where, const std::string& prefix) {
        if (!ov.is_object()) {
            errors.push_back(where + ".overrides: expected an object");
            return;
        }
        for (auto& [k, v] : ov.items()) {
            if (k == "name") {
                if (v.is_string()) o->name = v.get<std::string>();
                else errors.push_back(where + ".overrides.name: expected a string");
            } else if (k == "active") {
                if (v.is_boolean()) { o->selfActive = v.get<bool>(); Object::HierarchyChanged(); }
                else errors.push_back(where + ".overrides.active: expected true or false");
            } else if (k == "layer") {
                if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) o->layer = v.get<int>();
                else errors.push_back(where + ".overrides.layer: expected an integer 0..31");
            } else if (k == "tag") {
                if (v.is_string()) o->tag = v.get<std::string>();
                else errors.push_back(where + ".overrides.tag: expected a string");
            } else if (k == "transform") {
                ReadTransform(o, v, where + ".overrides");
            } else if (k == "components") {
                if (!v.is_object()) {
                    errors.push_back(where + ".overrides.components: expected {\"Type\": {fields}}");
                    continue;
                }
                for (auto& [type, fields] : v.items()) {
                    Component* target = nullptr;
                    for (auto& c : o->components)
                        if (c->TypeName() == type) { target = c.get(); break; }
                    const ComponentType* ct = ComponentRegistry::Find(type);
                    if (!target || !ct) {
                        errors.push_back(where + ".overrides.components: object has no component '" + type + "'");
                        continue;
                    }
                    Json scoped = fields;
                    TagScope(scoped, prefix);
                    ReadFields(*target, *ct, scoped, where + ".overrides " + type);
                }
            } else if (k == "add") {
                ReadComponents(o, v, where + ".overrides.add", prefix);
            } else if (k == "children") {
                if (!v.is_object()) {
                    errors.push_back(where + ".overrides.children: expected {\"path\": {...}}");
                    continue;
                }
                for (auto& [path, sub] : v.items()) {
                    Transform* t = o->xform.Find(path);
                    if (!t) {
                        errors.push_back(where + ".overrides.children: no child '" + path + "'");
                        continue;
                    }
                    ApplyOverrides(t->gameObject(), sub, where + "/" + path, prefix);
                }
            } else {
                errors.push_back(where + ".overrides: unknown key '" + k + "'");
            }
        }
    }

    void Link(Object* child, Object* parent) {
        child->parentObj = parent;
        Object::HierarchyChanged();
        if (parent) parent->children.push_back(child);
    }

    // Builds entries; returns the objects whose parent is outside this list, in file order.
    std::vector<Object*> Build(const Json& entries, const std::string& file, const std::string& prefix, Object* outerParent) {
        std::vector<Object*> roots;
        if (++depth > 16) {
            errors.push_back(file + ": prefabs nested too deeply (a prefab includes itself?)");
            --depth;
            return roots;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            const Json& e = entries[i];
            if (!e.is_object()) {
                errors.push_back(file + ": objects[" + std::to_string(i) + "]: expected an object");
                continue;
            }
            std::string id = e.contains("id") ? IdText(e["id"]) : std::string();
            std::string label = id.empty() ? e.value("name", "#" + std::to_string(i)) : id;
            std::string where = file + ": object '" + label + "'";
            Object* parent = outerParent;
            bool hasParent = false;
            if (e.contains("parent") && !e["parent"].is_null()) {
                std::string pid = IdText(e["parent"]);
                auto it = ids.find(prefix + pid);
                if (it == ids.end()) {
                    errors.push_back(where + ".parent: no earlier object with id '" + pid + "'");
                    continue;
                }
                parent = it->second;
                hasParent = true;
            }
            Object* o = nullptr;
            if (e.contains("prefab")) {
                if (!e["prefab"].is_string()) {
                    errors.push_back(where + ".prefab: expected a path");
                    continue;
                }
                std::string ppath = e["prefab"].get<std::string>(), err;
                auto pf = Prefab::Load(ppath, &err);
                if (!pf) {
                    errors.push_back(where + ".prefab: " + err);
                    continue;
                }
                std::string innerPrefix = prefix + (id.empty() ? "#" + std::to_string(i) : id) + "/";
                auto inner = Build(pf->objects, ppath, innerPrefix, parent);
                if (inner.size() != 1) {
                    errors.push_back(where + ".prefab: '" + ppath + "' must have exactly one root object");
                    continue;
                }
                o = inner[0];
                if (e.contains("name") && e["name"].is_string()) o->name = e["name"].get<std::string>();
                if (e.contains("active") && e["active"].is_boolean()) { o->selfActive = e["active"].get<bool>(); Object::HierarchyChanged(); }
                if (e.contains("transform")) ReadTransform(o, e["transform"], where);
                if (e.contains("overrides")) ApplyOverrides(o, e["overrides"], where, prefix);
            } else {
                auto obj = std::make_unique<Object>(e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : label);
                o = obj.get();
                obj->creationIndex = 0;
                owned.push_back(std::move(obj));
                Link(o, parent);
                for (auto& [k, v] : e.items()) {
                    if (k == "id" || k == "name" || k == "parent" || k == "components" || k == "transform") continue;
                    if (k == "active") {
                        if (v.is_boolean()) { o->selfActive = v.get<bool>(); Object::HierarchyChanged(); }
                        else errors.push_back(where + ".active: expected true or false");
                    } else if (k == "layer") {
                        if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) o->layer = v.get<int>();
                        else errors.push_back(where + ".layer: expected an integer 0..31");
                    } else if (k == "tag") {
                        if (v.is_string()) o->tag = v.get<std::string>();
                        else errors.push_back(where + ".tag: expected a string");
                    } else if (k == "_comment") {
                    } else {
                        errors.push_back(where + ": unknown key '" + k + "'");
                    }
                }
                if (e.contains("transform")) ReadTransform(o, e["transform"], where);
                if (e.contains("components")) ReadComponents(o, e["components"], where, prefix);
            }
            if (!id.empty()) {
                if (ids.count(prefix + id)) errors.push_back(where + ": duplicate id '" + id + "'");
                ids[prefix + id] = o;
            }
            if (!hasParent) roots.push_back(o);
        }
        --depth;
        return roots;
    }

    // Moves the built objects into the engine and runs their lifecycle; or drops them all on error.
    std::vector<Object*> Finish(std::vector<Object*> roots, Object* outerParent) {
        for (auto& d : deferred) d();
        deferred.clear();
        if (!errors.empty()) {
            for (Object* r : roots)
                if (outerParent) {
                    auto& ch = outerParent->children;
                    ch.erase(std::remove(ch.begin(), ch.end(), r), ch.end());
                }
            owned.clear();
            return {};
        }
        auto& st = detail::State();
        for (auto& o : owned) {
            o->built = true;
            o->creationIndex = st.nextCreationIndex++;
        }
        if (!outerParent)
            for (Object* r : roots) detail::AddRoot(r);
        // Register components in scene order so that starts run in file order.
        std::vector<Object*> order;
        std::function<void(Object*)> walk = [&](Object* o) {
            order.push_back(o);
            for (Object* c : o->children) walk(c);
        };
        for (Object* r : roots) walk(r);
        for (auto& o : owned) st.objects.push_back(std::move(o));
        owned.clear();
        for (Object* o : order)
            for (auto& c : o->components) detail::Lifecycle::RegisterComponent(c.get());
        for (Object* r : roots) detail::Lifecycle::Activate(r);
        return roots;
    }
};

void* SceneBuilder::LiveTarget(uint32_t slot) { return HandleTable::Target(slot); }

std::vector<Object*> Scene::LoadJson(const Json& doc, const std::string& context, Object* parent,
                                     std::vector<std::string>& errors) {
    Json objs = doc.is_array() ? doc : (doc.is_object() && doc.contains("objects") ? doc["objects"] : Json());
    if (!objs.is_array()) {
        errors.push_back(context + ": expected {\"objects\": [...]}");
        return {};
    }
    size_t before = errors.size();
    std::vector<std::string> local;
    SceneBuilder b(local);
    auto roots = b.Build(objs, context, "", parent);
    auto result = b.Finish(roots, parent);
    errors.insert(errors.end(), local.begin(), local.end());
    (void)before;
    return result;
}

std::vector<Object*> Scene::LoadFile(const std::string& path, Object* parent, std::vector<std::string>& errors) {
    std::string err;
    auto pf = Prefab::Load(path, &err);
    if (!pf) {
        errors.push_back(err);
        return {};
    }
    return LoadJson(pf->objects, path, parent, errors);
}

std::vector<Object*> Scene::LoadDiskFile(const std::filesystem::path& file, Object* parent,
                                         std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(file.string() + ": file not found");
        return {};
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json doc = Json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded()) {
        errors.push_back(file.string() + ": not valid JSON");
        return {};
    }
    return LoadJson(doc, file.string(), parent, errors);
}

bool Scene::Validate(const std::string& path, std::vector<std::string>& errors) {
    std::string err;
    auto pf = Prefab::Load(path, &err);
    if (!pf) {
        errors.push_back(err);
        return false;
    }
    std::vector<std::string> local;
    SceneBuilder b(local);
    b.Build(pf->objects, path, "", nullptr);
    for (auto& d : b.deferred) d();
    errors.insert(errors.end(), local.begin(), local.end());
    return local.empty();
}

static void LogErrors(const std::vector<std::string>& errors) {
    for (auto& e : errors) Log::Error(e);
}

Object* Instantiate(const PrefabRef& prefab, Object* parent) {
    std::vector<std::string> errors;
    auto roots = Scene::LoadFile(prefab.path, parent, errors);
    if (!errors.empty() || roots.size() != 1) {
        if (errors.empty()) errors.push_back(prefab.path + ": a prefab must have exactly one root object");
        LogErrors(errors);
        for (Object* r : roots) Engine::Destroy(r);
        return nullptr;
    }
    return roots[0];
}

Json SerializeTree(const Object* root) {
    std::map<const Object*, std::string> ids;
    std::vector<const Object*> order;
    std::function<void(const Object*)> walk = [&](const Object* o) {
        if (o->destroyed()) return;
        ids[o] = "#" + std::to_string(order.size());
        order.push_back(o);
        for (const Object* c : o->Children()) walk(c);
    };
    walk(root);
    auto idOf = [&](const Object* o) -> std::string {
        auto it = ids.find(o);
        return it == ids.end() ? std::string() : it->second;
    };
    Json arr = Json::array();
    for (const Object* o : order) {
        Json e;
        e["id"] = ids[o];
        e["name"] = o->name;
        if (o != root && o->parent()) e["parent"] = ids[o->parent()];
        e["active"] = o->activeSelf();
        e["layer"] = o->layer;
        e["tag"] = o->tag;
        const Transform& t = o->transform();
        Vector3 p = t.localPosition(), s = t.localScale();
        Quaternion q = t.localRotation();
        e["transform"] = {{"position", {p.x, p.y, p.z}}, {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", {s.x, s.y, s.z}}};
        Json comps = Json::array();
        for (auto& c : o->Components()) {
            if (c->destroyed()) continue;
            const ComponentType* ct = ComponentRegistry::Find(c->TypeName());
            if (!ct) continue;
            JsonFieldWriter w(idOf);
            ct->write(*c, w);
            Json cj = w.out;
            cj["type"] = ct->name;
            if (!c->enabled()) cj["enabled"] = false;
            comps.push_back(cj);
        }
        e["components"] = comps;
        arr.push_back(e);
    }
    return arr;
}

Object* Instantiate(const Object* original, Object* parent) {
    if (!original || original->destroyed()) return nullptr;
    Json arr = SerializeTree(original);
    std::vector<std::string> errors;
    auto roots = Scene::LoadJson(arr, "copy of '" + original->name + "'", parent, errors);
    if (!errors.empty() || roots.size() != 1) {
        LogErrors(errors);
        return nullptr;
    }
    return roots[0];
}

Object* Instantiate(const Object* original, const Vector3& position, const Quaternion& rotation, Object* parent) {
    Object* o = Instantiate(original, parent);
    if (o) {
        o->transform().SetPosition(position);
        o->transform().SetRotation(rotation);
    }
    return o;
}

}  // namespace engine
