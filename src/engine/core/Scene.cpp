/*
 * Loads scenes and prefabs from JSON, and copies live objects by writing them to the same JSON and
 * loading that. The load entry points lead to one builder, which creates objects and fields in
 * file order, queues work that needs the full set of ids, and runs that queue once everything
 * exists. A load is all or nothing: a single error drops the built objects, and otherwise they
 * move into the engine state, register their components and are activated. Parsed files are kept
 * in a shared cache, which prefab instances and scene loads by path both read. Validation does the
 * same building but stops before the engine takes anything over.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/detail/EngineState.h"
#include "engine/core/detail/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
// The map is a function static, so it is constructed on first use and does not depend on the
// initialisation order of other files.
std::map<std::string, std::shared_ptr<const Prefab>>& prefabCache() {
    static std::map<std::string, std::shared_ptr<const Prefab>> c;
    return c;
}

// Much of the engine walks object trees recursively; no level comes near this.
constexpr int kMaxObjectDepth = 64;
// A prefab that nests this many prefabs (directly or through others) is refused.
constexpr int kMaxPrefabDepth = 16;
// Prefabs that each hold many instances of the next multiply; a load stops here instead of
// exhausting memory. Shipped levels build a few hundred objects.
constexpr size_t kMaxObjects = 100000;

// The number 7 and the string "7" give the same id. Unsigned is tested first because the JSON
// library also counts unsigned values as integers, and one above the int64 range would come out
// wrong from the signed read. Any other type gives an empty string, which Build reports for an
// "id".
std::string IdText(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_unsigned()) return std::to_string(j.get<uint64_t>());
    if (j.is_number_integer()) return std::to_string(j.get<int64_t>());
    return {};
}

std::string TooDeep(const std::string& file) {
    return file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

// Parses a scene or prefab file's text; nullopt with an error naming the file.
std::optional<Json> ParseFile(const std::string& text, const std::string& file, std::string& error) {
    // A depth failure is recognised by the start of the parser's message and reworded by TooDeep,
    // so it reads the same here as in LoadJson. Other parser messages are cut to an excerpt.
    std::string why;
    auto doc = ParseJsonBounded(text, &why);
    if (!doc) error = why.rfind("nested deeper", 0) == 0 ? TooDeep(file) : file + ": not valid JSON (" + Excerpt(why, 160) + ")";
    return doc;
}

// The object and its ancestors, counted no further than the limit.
int Depth(const Object* o) {
    // Null counts 0 and a root counts 1. The loop stops at kMaxObjectDepth + 1, so the result is
    // at most 65 however long the parent chain is.
    int n = 0;
    for (; o && n <= kMaxObjectDepth; o = o->parent()) ++n;
    return n;
}

// Scoped references: a ref inside a nested prefab names ids of that prefab. Iterative: the value
// comes from a file.
void TagScope(Json& root, const std::string& prefix) {
    // The pointers stay valid because "_scope" is inserted into an object before pointers to its
    // values are collected, and nothing is added to that object afterwards.
    std::vector<Json*> pending{&root};
    while (!pending.empty()) {
        Json* j = pending.back();
        pending.pop_back();
        if (j->is_object()) {
            // A scope that is already present is kept, so tagging a value again cannot move its
            // reference to another file's ids.
            if (j->contains("ref") && !j->contains("_scope")) (*j)["_scope"] = prefix;
            for (auto& [k, v] : j->items()) pending.push_back(&v);
        } else if (j->is_array()) {
            for (auto& v : *j) pending.push_back(&v);
        }
    }
}
}  // namespace

// Returns the cached prefab if there is one, so a file changed on disk is not seen until
// ClearCache. Failures are not cached, and the next call tries the file again. The result is
// shared and const: code that needs to alter an entry has to copy it first, as ReadComponents
// does.
std::shared_ptr<const Prefab> Prefab::Load(const std::string& path, std::string* error) {
    auto it = prefabCache().find(path);
    if (it != prefabCache().end()) return it->second;
    auto text = Resources::ReadText(path);
    if (!text) {
        if (error) *error = path + ": file not found";
        return nullptr;
    }
    std::string why;
    auto doc = ParseFile(*text, path, why);
    if (!doc) {
        if (error) *error = why;
        return nullptr;
    }
    // Accepts a bare list or an object with an "objects" key. Anything else becomes a null value,
    // which the array test below turns into the error.
    Json objs = doc->is_array() ? std::move(*doc) : (doc->is_object() && doc->contains("objects") ? std::move((*doc)["objects"]) : Json());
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

// A caller that still holds a shared_ptr keeps its prefab alive; only the cache's own references
// go.
void Prefab::ClearCache() { prefabCache().clear(); }

// Builds objects from file entries in two passes: objects and fields first, references after.
class SceneBuilder : public RefResolver {
public:
    std::vector<std::string>& errors;
    explicit SceneBuilder(std::vector<std::string>& e) : errors(e) {}

    // Owns every object built so far. Finish moves them to the engine; if it is not called, as in
    // Validate, they are freed with the builder. The other members refer to them by raw pointer.
    std::vector<std::unique_ptr<Object>> owned;
    // Keys are the scope prefix plus the id: "knob" inside the prefab instance "door" is stored as
    // "door/knob", so two instances of one prefab do not clash.
    std::map<std::string, Object*> ids;
    // Run only after the whole build, so a reference may name an object that comes later in the
    // file. A "parent" has no such freedom and must name an earlier one.
    std::vector<std::function<void()>> deferred;
    std::vector<std::string> prefabsOpen;  // the prefab files being built, outermost first
    std::set<std::string> tooDeep;         // ids refused for their depth; their children go unmentioned
    size_t objectCount = 0;
    // Set when kMaxObjects is passed. It ends the loops of all nested Build calls, so the limit is
    // reported once.
    bool full = false;

    // Handles two forms: {"live": [slot, generation]} points at an object already in the engine,
    // and {"ref": id} at one built by this load. A value without "live" must contain "ref". On
    // failure it fills the error and returns null.
    Object* ResolveObject(const Json& ref, std::string& error) override {
        if (ref.contains("live")) {
            const Json& l = ref["live"];
            uint32_t slot = 0, gen = 0;
            // The size test comes before the element reads, so a short list is never indexed. The
            // generation lets Alive reject a slot that has since been reused for something else.
            if (l.is_array() && l.size() == 2 && l[0].is_number_unsigned() && l[1].is_number_unsigned() &&
                detail::ToInteger(l[0], slot) && detail::ToInteger(l[1], gen)) {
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
        // Looks only in the scope tagged on the reference. With no "_scope" the prefix is empty,
        // which is the scope of the outermost file.
        auto it = ids.find(scopePrefixFor(ref) + id);
        if (it == ids.end()) {
            error = "dangling reference to object '" + Excerpt(id) + "'";
            return nullptr;
        }
        return it->second;
    }
    void Defer(std::function<void()> fn) override { deferred.push_back(std::move(fn)); }

    static void* LiveTarget(uint32_t slot);
    std::string currentPrefix;
    std::string scopePrefixFor(const Json& ref) const {
        auto it = ref.find("_scope");
        return it != ref.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    void ReadLayer(Object* o, const Json& v, const std::string& where) {
        // Read wide: a narrowing read would take 4294967297 for layer 1.
        const bool ok = v.is_number_unsigned() ? v.get<uint64_t>() < 32
                                               : v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32;
        // The range is already checked, so the cast cannot lose anything. Fractional numbers, even
        // 3.0, are neither unsigned nor integer to the JSON library and are refused.
        if (ok) o->layer = static_cast<int>(v.get<int64_t>());
        else errors.push_back(where + ": expected an integer 0..31");
    }

    // The keys a plain object and a prefab instance share, and the refusal of any other.
    void ReadEntryKeys(Object* o, const Json& e, const std::string& where, bool isPrefab) {
        for (auto& [k, v] : e.items()) {
            // These keys are read by Build or deliberately ignored; they are listed so that they
            // are not reported as unknown.
            if (k == "id" || k == "parent" || k == "transform" || k == "_comment") continue;
            // The allowed keys depend on the kind of entry: "components" on a prefab instance is
            // an unknown key, since components are added there through "overrides", and
            // "overrides" on a plain object is unknown too.
            if (isPrefab ? (k == "prefab" || k == "overrides") : k == "components") continue;
            if (k == "name") {
                // Only the type is checked here, because Build has already applied the name.
                if (!v.is_string()) errors.push_back(where + ".name: expected a string");
            } else if (k == "active") {
                if (v.is_boolean()) { o->selfActive = v.get<bool>(); Object::HierarchyChanged(); }
                else errors.push_back(where + ".active: expected true or false");
            } else if (k == "layer") {
                ReadLayer(o, v, where + ".layer");
            } else if (k == "tag") {
                if (v.is_string()) o->tag = v.get<std::string>();
                else errors.push_back(where + ".tag: expected a string");
            } else {
                errors.push_back(where + ": unknown key '" + Excerpt(k) + "'");
            }
        }
    }

    void ReadTransform(Object* o, const Json& t, const std::string& where) {
        if (!t.is_object()) {
            errors.push_back(where + ".transform: expected an object");
            return;
        }
        std::vector<std::string> localErr;
        JsonFieldReader r(t, where + ".transform", errors, nullptr);
        // Starting from the current values means that a missing key changes nothing. A prefab
        // instance that gives only "position" keeps the rotation and scale of the prefab's root.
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
        // Euler angles are written back only when the file gave them, so an untouched rotation
        // does not go through a conversion and back. If both keys are present, "rotation" is
        // applied last and wins.
        if (hasEuler) o->xform.localRot = Quaternion::Euler(euler);
        if (hasRot) o->xform.localRot = rot;
        o->xform.localScl = scale;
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
                errors.push_back(cwhere + ": unknown component type '" + Excerpt(type) + "'");
                continue;
            }
            // The type name and owner are set before the fields are read. A component with bad
            // fields stays attached for now; the recorded error makes Finish drop the whole load.
            auto comp = ct->create();
            Component* raw = comp.get();
            raw->typeName = &ct->name;
            raw->owner = o;
            o->components.push_back(std::move(comp));
            // Tagging writes into the value, and the list may belong to a cached prefab that other
            // instances share, so a copy is tagged.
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
        // These three keys are not fields of the component, so they are named here to keep them
        // from being reported.
        for (auto& k : r.UnknownKeys({"type", "enabled", "_scope"}))
            errors.push_back(where + ": unknown field '" + k + "'");
    }

    // Changes a built prefab instance in place and recurses through "children". The prefix is that
    // of the file that wrote the override, so references in it name that file's ids and not the
    // ids inside the prefab.
    void ApplyOverrides(Object* o, const Json& ov, const std::string& where, const std::string& prefix, int level = 0) {
        if (level > kMaxJsonDepth) {
            errors.push_back(where + ".overrides: children nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            return;
        }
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
                ReadLayer(o, v, where + ".overrides.layer");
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
                    // The first component of that type is taken. If an object has two of one type,
                    // the second cannot be reached by an override.
                    for (auto& c : o->components)
                        if (c->TypeName() == type) { target = c.get(); break; }
                    const ComponentType* ct = ComponentRegistry::Find(type);
                    if (!target || !ct) {
                        errors.push_back(where + ".overrides.components: object has no component '" + Excerpt(type) + "'");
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
                    // The path is looked up from the object being overridden, so in nested
                    // "children" blocks each path is relative to the enclosing one.
                    Transform* t = o->xform.Find(path);
                    if (!t) {
                        errors.push_back(where + ".overrides.children: no child '" + Excerpt(path) + "'");
                        continue;
                    }
                    ApplyOverrides(t->gameObject(), sub, where + "/" + Excerpt(path), prefix, level + 1);
                }
            } else {
                errors.push_back(where + ".overrides: unknown key '" + Excerpt(k) + "'");
            }
        }
    }

    // Sets both directions of the relation. With a null parent the object is a root, and Finish
    // adds it to the engine's root list.
    void Link(Object* child, Object* parent) {
        child->parentObj = parent;
        Object::HierarchyChanged();
        if (parent) parent->children.push_back(child);
    }

    // Builds entries; returns the objects whose parent is outside this list, in file order.
    std::vector<Object*> Build(const Json& entries, const std::string& file, const std::string& prefix, Object* outerParent) {
        std::vector<Object*> roots;
        for (size_t i = 0; i < entries.size() && !full; ++i) {
            const Json& e = entries[i];
            if (!e.is_object()) {
                errors.push_back(file + ": objects[" + std::to_string(i) + "]: expected an object");
                continue;
            }
            std::string id = e.contains("id") ? IdText(e["id"]) : std::string();
            const bool named = e.contains("name") && e["name"].is_string();
            // The label for messages is the id, else the name, else the position: the third entry
            // with neither is "#2". It also becomes the name of an unnamed plain object.
            std::string label = !id.empty() ? id : named ? e["name"].get<std::string>() : "#" + std::to_string(i);
            std::string where = file + ": object '" + Excerpt(label) + "'";
            if (e.contains("id") && id.empty()) errors.push_back(where + ".id: expected a string or an integer");
            Object* parent = outerParent;
            bool hasParent = false;
            if (e.contains("parent") && !e["parent"].is_null()) {
                std::string pid = IdText(e["parent"]);
                // A child of an object refused for its depth is skipped silently and marked in
                // turn, so one overlong chain gives one error and not one for each descendant.
                if (tooDeep.count(prefix + pid)) {
                    if (!id.empty()) tooDeep.insert(prefix + id);
                    continue;
                }
                auto it = ids.find(prefix + pid);
                if (it == ids.end()) {
                    errors.push_back(where + ".parent: no earlier object with id '" + Excerpt(pid) + "'");
                    continue;
                }
                parent = it->second;
                hasParent = true;
            }
            // A parent at depth 64 can take no child, so 64 is the deepest level an object can
            // have. The live ancestors above outerParent count too.
            if (Depth(parent) >= kMaxObjectDepth) {
                errors.push_back(where + ".parent: objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
                if (!id.empty()) tooDeep.insert(prefix + id);
                continue;
            }
            const bool isPrefab = e.contains("prefab");
            Object* o = nullptr;
            if (isPrefab) {
                if (!e["prefab"].is_string()) {
                    errors.push_back(where + ".prefab: expected a path");
                    continue;
                }
                std::string ppath = e["prefab"].get<std::string>(), err;
                // Catches indirect cycles as well: with A open and B open inside it, an entry in B
                // naming A is refused. The outermost file is in the list because the callers push
                // it first.
                if (std::find(prefabsOpen.begin(), prefabsOpen.end(), ppath) != prefabsOpen.end()) {
                    errors.push_back(where + ".prefab: '" + Excerpt(ppath) + "' includes itself");
                    continue;
                }
                // The outermost file counts as one of the 16, so at most 15 prefabs can be open
                // below it.
                if (static_cast<int>(prefabsOpen.size()) >= kMaxPrefabDepth) {
                    errors.push_back(where + ".prefab: prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " levels");
                    continue;
                }
                auto pf = Prefab::Load(ppath, &err);
                if (!pf) {
                    errors.push_back(where + ".prefab: " + err);
                    continue;
                }
                // Gives each instance its own id scope. An instance "door" inside an instance
                // "house" gets "house/door/", and a third entry without an id gets "#2/".
                std::string innerPrefix = prefix + (id.empty() ? "#" + std::to_string(i) : id) + "/";
                prefabsOpen.push_back(ppath);
                auto inner = Build(pf->objects, ppath, innerPrefix, parent);
                prefabsOpen.pop_back();
                if (full) break;
                if (inner.size() != 1) {
                    errors.push_back(where + ".prefab: '" + Excerpt(ppath) + "' must have exactly one root object");
                    continue;
                }
                // The prefab's root becomes the instance itself; no wrapper object is made, and it
                // was already counted and linked by the inner Build.
                o = inner[0];
                if (named) o->name = e["name"].get<std::string>();
            } else {
                if (++objectCount > kMaxObjects) {
                    errors.push_back(file + ": more than " + std::to_string(kMaxObjects) + " objects (prefabs included)");
                    full = true;
                    break;
                }
                auto obj = std::make_unique<Object>(named ? e["name"].get<std::string>() : label);
                o = obj.get();
                obj->creationIndex = 0;
                owned.push_back(std::move(obj));
                Link(o, parent);
            }
            // The order decides which value wins: the entry's own keys and transform replace those
            // of the prefab, and "overrides" comes last and replaces both.
            ReadEntryKeys(o, e, where, isPrefab);
            if (e.contains("transform")) ReadTransform(o, e["transform"], where);
            if (isPrefab && e.contains("overrides")) ApplyOverrides(o, e["overrides"], where, prefix);
            if (!isPrefab && e.contains("components")) ReadComponents(o, e["components"], where, prefix);
            // For an instance this makes the outer id name the prefab's root, which can also be
            // found under its own id in the inner scope.
            if (!id.empty()) {
                if (ids.count(prefix + id)) errors.push_back(where + ": duplicate id '" + Excerpt(id) + "'");
                ids[prefix + id] = o;
            }
            if (!hasParent) roots.push_back(o);
        }
        return roots;
    }

    // Moves the built objects into the engine and runs their lifecycle; or drops them all on error.
    std::vector<Object*> Finish(std::vector<Object*> roots, Object* outerParent) {
        // These calls can still add errors, for instance for dangling references, so the error
        // test has to come after them. A deferred call must not defer another one, as growing the
        // vector would invalidate this loop.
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
        // Creation indexes are handed out only once the load has succeeded, so a failed load uses
        // none up.
        for (auto& o : owned) {
            o->built = true;
            o->creationIndex = st.nextCreationIndex++;
        }
        // Under a parent the roots are already in its child list through Link.
        if (!outerParent)
            for (Object* r : roots) detail::AddRoot(r);
        // Register components in scene order so that starts run in file order.
        std::vector<Object*> order, pending(roots.rbegin(), roots.rend());
        // A depth-first walk with a stack; pushing in reverse makes the first child come off
        // first. For roots A (children B and C) and D the order is A, B, C, D, even if the file
        // lists D before B.
        while (!pending.empty()) {
            Object* o = pending.back();
            pending.pop_back();
            order.push_back(o);
            pending.insert(pending.end(), o->children.rbegin(), o->children.rend());
        }
        // Moving the unique_ptrs leaves the objects where they are, so the raw pointers in order
        // and roots stay valid.
        for (auto& o : owned) st.objects.push_back(std::move(o));
        owned.clear();
        // Every component of the load is registered before the first root is activated below.
        for (Object* o : order)
            for (auto& c : o->components) detail::Lifecycle::RegisterComponent(c.get());
        for (Object* r : roots) detail::Lifecycle::Activate(r);
        return roots;
    }
};

void* SceneBuilder::LiveTarget(uint32_t slot) { return HandleTable::Target(slot); }

std::vector<Object*> Scene::LoadJson(const Json& doc, const std::string& context, Object* parent,
                                     std::vector<std::string>& errors) {
    // Before anything copies or walks it: both recurse in the JSON library.
    if (JsonDepth(doc) > kMaxJsonDepth) {
        errors.push_back(TooDeep(context));
        return {};
    }
    Json objs = doc.is_array() ? doc : (doc.is_object() && doc.contains("objects") ? doc["objects"] : Json());
    if (!objs.is_array()) {
        errors.push_back(context + ": expected {\"objects\": [...]}");
        return {};
    }
    size_t before = errors.size();
    // Finish drops the load if its error list is not empty, and the caller's list may already hold
    // errors from elsewhere. A separate list keeps those from failing this load.
    std::vector<std::string> local;
    SceneBuilder b(local);
    b.prefabsOpen.push_back(context);
    auto roots = b.Build(objs, context, "", parent);
    auto result = b.Finish(roots, parent);
    errors.insert(errors.end(), local.begin(), local.end());
    (void)before;
    return result;
}

// Reads through the prefab cache, so loading the same path twice parses it once. LoadDiskFile
// reads and parses its file on every call.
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
    std::string why;
    auto doc = ParseFile(ss.str(), file.string(), why);
    if (!doc) {
        errors.push_back(why);
        return {};
    }
    return LoadJson(*doc, file.string(), parent, errors);
}

// Builds everything and runs the deferred work, so dangling references are found too, but skips
// Finish: no component is registered and no object activated. The result depends only on the
// errors found here, not on those already in the list.
bool Scene::Validate(const std::string& path, std::vector<std::string>& errors) {
    std::string err;
    auto pf = Prefab::Load(path, &err);
    if (!pf) {
        errors.push_back(err);
        return false;
    }
    std::vector<std::string> local;
    SceneBuilder b(local);
    b.prefabsOpen.push_back(path);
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
        // A load can succeed with no root or with several. In the second case the objects are
        // already live in the engine, so they are destroyed there.
        if (errors.empty()) errors.push_back(prefab.path + ": a prefab must have exactly one root object");
        LogErrors(errors);
        for (Object* r : roots) Engine::Destroy(r);
        return nullptr;
    }
    return roots[0];
}

// Writes the tree in the form that LoadJson reads. The walk puts parents before their children,
// which Build requires, and numbers the objects "#0", "#1" and so on. A destroyed object is left
// out with its whole subtree.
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
    // Gives the field writer the id of an object within the tree, and an empty string for one
    // outside it.
    auto idOf = [&](const Object* o) -> std::string {
        auto it = ids.find(o);
        return it == ids.end() ? std::string() : it->second;
    };
    Json arr = Json::array();
    for (const Object* o : order) {
        Json e;
        e["id"] = ids[o];
        e["name"] = o->name;
        // The root gets no "parent" even if it has one, so the copy attaches to the parent that
        // the caller passes.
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
            // A component whose type is not registered could not be created again by
            // ReadComponents, so it is left out of the copy.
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

// The copy goes through JSON, so it carries over what the component types write and not other
// runtime state. A null or destroyed original gives null without a log entry.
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
        // The copy has already been activated at this point, so code run by activation still sees
        // the original's local transform, applied under the new parent.
        o->transform().SetPosition(position);
        o->transform().SetRotation(rotation);
    }
    return o;
}

}  // namespace engine
