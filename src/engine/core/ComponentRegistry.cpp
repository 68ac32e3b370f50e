/*
 * Keeps the process-wide table of component types and does the non-template half of moving fields
 * between components and json. Registrars fill the table through Register; Add then creates a
 * component by name, and DumpFields runs a type's stored write function. The parsing helpers
 * return false on bad json and leave the error text to their callers.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Object.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, ComponentType> byName;
    std::unordered_map<std::type_index, std::string> names;
};
// Built on first use, because registrars run during static initialisation, in no fixed order
// against a global defined here.
Registry& reg() {
    static Registry r;
    return r;
}
}  // namespace

void ComponentRegistry::Register(ComponentType type, std::type_index ti) {
    auto& r = reg();
    r.names[ti] = type.name;
    std::string n = type.name;
    // A repeated name overwrites the entry in place, and map nodes do not move, so pointers from
    // Find and stored typeName pointers stay valid as more types register.
    r.byName[n] = std::move(type);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto& r = reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &it->second;
}

const std::string& ComponentRegistry::NameOf(const Component& c) {
    auto& r = reg();
    // typeid on a polymorphic reference gives the most derived type, so a Component& is enough to
    // find the registered name.
    auto it = r.names.find(std::type_index(typeid(c)));
    if (it != r.names.end()) {
        auto f = r.byName.find(it->second);
        if (f != r.byName.end()) return f->second.name;
    }
    static const std::string unknown = "Component";
    return unknown;
}

Component* ComponentRegistry::Add(Object& o, const std::string& name) {
    const ComponentType* t = Find(name);
    if (!t) return nullptr;
    auto c = t->create();
    // Points at the registry's own string, and is set before the object takes the component over.
    c->typeName = &t->name;
    return o.AddComponentPtr(std::move(c));
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : reg().byName) out.push_back(k);
    return out;
}

std::vector<std::string> JsonFieldReader::UnknownKeys(const std::vector<std::string>& extraAllowed) const {
    std::vector<std::string> out;
    if (!json.is_object()) return out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& k = it.key();
        if (k == "_comment") continue;
        if (std::find(used.begin(), used.end(), k) != used.end()) continue;
        if (std::find(extraAllowed.begin(), extraAllowed.end(), k) != extraAllowed.end()) continue;
        out.push_back(Excerpt(k));
    }
    return out;
}

// True means each offending number already has its own error, so the caller skips its general
// message: [0, 1e39, 0] for a vector reports only element [1].
bool JsonFieldReader::ReportUnfitFloats(const Json& j, const std::string& where) {
    bool reported = false;
    auto check = [&](const Json& v, const std::string& at) {
        float f = 0;
        if (v.is_number() && !detail::ToFloat(v, f)) {
            Error(at, detail::OutOfRange(v, "a number"));
            reported = true;
        }
    };
    if (j.is_array() && j.size() <= 4) {
        for (size_t i = 0; i < j.size(); ++i) check(j[i], where + "[" + std::to_string(i) + "]");
    } else if (j.is_object()) {
        for (const char* axis : {"x", "y", "z"})
            if (j.contains(axis)) check(j[axis], where + "." + axis);
    }
    return reported;
}

namespace detail {
std::string OutOfRange(const Json& j, const char* kind) {
    if (j.is_number_float() && !std::isfinite(j.get<double>())) return "not a finite number";
    return ExcerptJson(j) + " is out of range for " + kind;
}

// out needs room for maxCount values and may be partly filled on failure; callers pass a local
// array, so a refused value leaves the field untouched.
bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, int& count) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!ToFloat(j[i], out[i])) return false;
    count = static_cast<int>(j.size());
    return true;
}

bool ReadVector3(const Json& j, Vector3& out) {
    float v[3] = {0, 0, 0};
    int n = 0;
    // An object needs x, while y and z default to 0: {"x": 1, "z": 3} gives (1, 0, 3). A
    // two-number list also leaves z at 0.
    if (j.is_object() && j.contains("x")) {
        const char* axes[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i)
            if (j.contains(axes[i]) && !ToFloat(j[axes[i]], v[i])) return false;
    } else if (!ReadFloats(j, v, 2, 3, n)) {
        return false;
    }
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const Json& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        float v[4] = {1, 1, 1, 1};
        // Each pair of digits after '#' is one channel: "#FF8000" gives 255/255, 128/255 and 0,
        // and alpha keeps its 1 unless a fourth pair is present.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        c = Color(v[0], v[1], v[2], v[3]);
        return true;
    }
    float v[4] = {1, 1, 1, 1};
    int n = 0;
    if (!ReadFloats(j, v, 3, 4, n)) return false;
    c = Color(v[0], v[1], v[2], v[3]);
    return true;
}
}  // namespace detail

Object* OwnerOf(const Component* c) { return c ? c->gameObject() : nullptr; }

Json JsonFieldWriter::WriteRef(const Object* o, const Component* c) {
    if (!o) return Json(nullptr);
    Json r;
    // Without a mapping, or with an empty id from it, the object is written by its handle slot and
    // generation instead.
    std::string id = idOf ? idOf(o) : std::string();
    if (!id.empty())
        r["ref"] = id;
    else
        r["live"] = Json::array({o->HandleSlot(), o->HandleGeneration()});
    if (c) r["component"] = c->TypeName();
    return r;
}

Component* FindComponentForRef(Object* o, const std::string& typeName, const std::function<bool(Component*)>& isType) {
    for (auto& c : o->Components()) {
        // A destroyed component can still be in the list and must not become the target of a
        // reference.
        if (c->destroyed()) continue;
        if (!typeName.empty() && c->TypeName() != typeName) continue;
        if (isType(c.get())) return c.get();
    }
    return nullptr;
}

Json DumpFields(Component& c) {
    const ComponentType* ct = ComponentRegistry::Find(c.TypeName());
    if (!ct) return Json::object();
    // No id mapping is given, so object references in a dump take the live form.
    JsonFieldWriter w;
    ct->write(c, w);
    return w.out;
}

}  // namespace engine
