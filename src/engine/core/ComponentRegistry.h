/*
 * Turns a component's Fields list into loading, copying and dumping by calling the same Fields
 * template with different visitors. JsonFieldReader looks each named field up in one json object,
 * and Read picks the conversion from the field's static type at compile time; JsonFieldWriter does
 * the reverse into out. Both recurse into lists, maps and nested structs that have their own
 * Fields. ComponentRegistrar wraps the two in type-erased functions stored under the type's name.
 * Faults collect as text in a shared error list and do not stop the read, and references are
 * settled later through RefResolver::Defer.
 */
#pragma once
// Component types register a name and one field list:
//   template <class V> void Fields(V& v) { v("moveSpeed", moveSpeed); v("level", level); }
// The same list loads scene and prefab files, copies objects on Instantiate and dumps values.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Math.h"
#include "engine/core/PrefabRef.h"

namespace engine {

using Json = nlohmann::json;
class Object;
class JsonFieldReader;
class JsonFieldWriter;

// A component without a matching Fields still registers; its read function then does nothing.
template <class T>
concept HasFields = requires(T& t, JsonFieldReader& r) { t.Fields(r); };

// Type-erased entry for one component type. read and write cast the component to the registered
// type without a check, so pass them only a component of that type.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(Component&, JsonFieldReader&)> read;
    std::function<void(Component&, JsonFieldWriter&)> write;
};

class ComponentRegistry {
public:
    static void Register(ComponentType type, std::type_index ti);
    static const ComponentType* Find(const std::string& name);
    static const std::string& NameOf(const Component& c);
    static Component* Add(Object& o, const std::string& name);
    static std::vector<std::string> Names();
};

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        ComponentType t;
        t.name = name;
        t.create = [] { return std::make_unique<T>(); };
        t.read = [](Component& c, JsonFieldReader& r) {
            if constexpr (HasFields<T>) static_cast<T&>(c).Fields(r);
        };
        t.write = [](Component& c, JsonFieldWriter& w) {
            if constexpr (requires(T & x, JsonFieldWriter & ww) { x.Fields(ww); }) static_cast<T&>(c).Fields(w);
        };
        ComponentRegistry::Register(std::move(t), std::type_index(typeid(T)));
    }
};

#define LEAPWAY_CONCAT2(a, b) a##b
#define LEAPWAY_CONCAT(a, b) LEAPWAY_CONCAT2(a, b)
// Registers a component type under its class name (use at namespace scope in the .cpp).
#define REGISTER_COMPONENT(T) \
    static ::engine::ComponentRegistrar<T> LEAPWAY_CONCAT(leapwayRegistrar_, __LINE__)(#T)
// For a type whose name in files differs from its class name.
#define REGISTER_COMPONENT_AS(T, NAME) \
    static ::engine::ComponentRegistrar<T> LEAPWAY_CONCAT(leapwayRegistrar_, __LINE__)(NAME)

// ---- reading ----

// Resolves {"ref": id} and live references once the whole file is built.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // Returns the object for a json reference, or nullptr with an error message.
    virtual Object* ResolveObject(const Json& ref, std::string& error) = 0;
    // The functions ReadHandle queues write through raw pointers to the field and the error list,
    // so they must run while both are alive and the field has not moved.
    virtual void Defer(std::function<void()> fn) = 0;
};

class JsonFieldReader {
public:
    // Keeps references to obj and errors and a plain pointer to refs, so all three must outlive
    // the reader. With a null refs only null references can be read; others become errors.
    JsonFieldReader(const Json& obj, std::string context, std::vector<std::string>& errors, RefResolver* refs)
        : json(obj), ctx(std::move(context)), errs(errors), resolver(refs) {}

    template <class T>
    void operator()(const char* name, T& field) {
        // Claimed before the value is examined, so a value of the wrong type yields its own error
        // and not an unknown-field error as well.
        used.push_back(name);
        auto it = json.find(name);
        // An absent key is no error: the field keeps the value it had.
        if (it == json.end()) return;
        Read(*it, field, ctx + "." + name);
    }
    // Names present in the json that no field claimed, cut short for messages.
    std::vector<std::string> UnknownKeys(const std::vector<std::string>& extraAllowed = {}) const;
    const std::string& Context() const { return ctx; }

    template <class T>
    void Read(const Json& j, T& out, const std::string& where);

private:
    void Error(const std::string& where, const std::string& what) { errs.push_back(where + ": " + what); }
    // Reports the numbers of a vector or colour that no float can hold; false when there are none.
    bool ReportUnfitFloats(const Json& j, const std::string& where);
    template <class T>
    void ReadHandle(const Json& j, Handle<T>& out, const std::string& where);

    const Json& json;
    std::string ctx;
    std::vector<std::string>& errs;
    RefResolver* resolver;
    // Names asked for so far. UnknownKeys subtracts these from the json's keys, so call it only
    // after Fields has run.
    std::vector<std::string> used;
};

// Finds a component of the right type on a resolved object (declared here, defined with Object).
Component* FindComponentForRef(Object* o, const std::string& typeName, const std::function<bool(Component*)>& isType);

template <class T>
void JsonFieldReader::ReadHandle(const Json& j, Handle<T>& out, const std::string& where) {
    // null clears the handle at once; other references wait, because the object they name may not
    // be built yet.
    if (j.is_null()) {
        out = Handle<T>();
        return;
    }
    if (!j.is_object() || (!j.contains("ref") && !j.contains("live"))) {
        Error(where, "expected a reference {\"ref\": \"objectId\"}");
        return;
    }
    if (!resolver) {
        Error(where, "references cannot be resolved here");
        return;
    }
    // The lambda captures copies and raw pointers but not this: the reader may be the temporary
    // one made for a nested struct and be gone when the lambda runs.
    Json copy = j;
    Handle<T>* target = &out;
    std::vector<std::string>* errors = &errs;
    RefResolver* r = resolver;
    resolver->Defer([copy, target, errors, r, where] {
        std::string err;
        Object* o = r->ResolveObject(copy, err);
        if (!o) {
            errors->push_back(where + ": " + err);
            return;
        }
        if constexpr (std::is_same_v<T, Object>) {
            *target = Handle<Object>(o);
        } else {
            std::string typeName = copy.contains("component") && copy["component"].is_string()
                                       ? copy["component"].get<std::string>()
                                       : std::string();
            // Without a "component" name, the first live component that casts to T is taken.
            Component* c = FindComponentForRef(o, typeName, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
            T* typed = c ? dynamic_cast<T*>(c) : nullptr;
            if (!typed) {
                // An id may be a number; value("ref", string) would throw on it.
                errors->push_back(where + ": object '" + (copy.contains("ref") ? ExcerptJson(copy["ref"]) : std::string("?")) +
                                  "' has no component of the referenced type" +
                                  (typeName.empty() ? std::string() : " '" + Excerpt(typeName) + "'"));
                return;
            }
            *target = Handle<T>(typed);
        }
    });
}

namespace detail {
// These traits steer Read and Write. IsMap accepts only string keys, since json object keys are
// strings.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class V>
struct IsMap<std::map<std::string, V>> : std::true_type {};
// Numbers from files go into a field only when its type holds them exactly: a cast would turn
// 3000000000 into a negative int and 1e39 into an infinite float.
template <class T>
bool ToInteger(const Json& j, T& out) {
    using L = std::numeric_limits<T>;
    // Tested before is_number_integer, which is also true for unsigned values; reading those as
    // int64_t would wrap above its maximum.
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(L::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        // Negative and non-negative values are compared separately so that no signed/unsigned
        // conversion distorts the test: -1 is refused for unsigned types, -200 for int8_t.
        if (v < 0 ? (!L::is_signed || v < static_cast<int64_t>(L::min())) : static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max()))
            return false;
        out = static_cast<T>(v);
        return true;
    }
    if (!j.is_number_float()) return false;
    const double d = j.get<double>();
    // 2^digits is exact in a double, where max() of a 64-bit type is not.
    const double hi = std::ldexp(1.0, L::digits), lo = L::is_signed ? -hi : 0.0;
    // Whole floats are accepted, so 3.0 becomes 3 and 2.5 is refused. For a 32-bit int the range
    // runs from -2147483648 up to but excluding 2147483648; NaN fails the comparison and is
    // refused too.
    if (!(d >= lo && d < hi) || std::floor(d) != d) return false;
    out = static_cast<T>(d);
    return true;
}
template <class T>
bool ToFloat(const Json& j, T& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Only finiteness and range are checked; 0.1 is accepted and rounded to what T can hold.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(d);
    return true;
}
// Why a number was refused, quoting a short excerpt of it.
std::string OutOfRange(const Json& j, const char* kind);
bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, int& count);
bool ReadVector3(const Json& j, Vector3& out);
bool ReadColor(const Json& j, Color& c);
}  // namespace detail

// The order of the branches counts: bool must come before the integral branch, which would also
// match it. A refused number, string, vector or colour leaves the field as it was.
template <class T>
void JsonFieldReader::Read(const Json& j, T& out, const std::string& where) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) out = j.get<int64_t>() == 1;
        else Error(where, "expected true or false");
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> v{};
        // The number must fit the underlying type but is not compared with the enumerators. A
        // float is refused even when whole, unlike for integer fields.
        if (!j.is_number_integer()) Error(where, "expected an integer (enum value)");
        else if (!detail::ToInteger(j, v)) Error(where, detail::OutOfRange(j, "an enum value"));
        else out = static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
        // Separates the two messages: 2.5 is not an integer at all, while 3000000000 for a 32-bit
        // int is one that does not fit.
        if (!j.is_number() || (j.is_number_float() && std::floor(j.get<double>()) != j.get<double>()))
            Error(where, "expected an integer");
        else if (!detail::ToInteger(j, out))
            Error(where, detail::OutOfRange(j, "an integer"));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) Error(where, "expected a number");
        else if (!detail::ToFloat(j, out)) Error(where, detail::OutOfRange(j, "a number"));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) out = j.get<std::string>();
        else Error(where, "expected a string");
    } else if constexpr (std::is_same_v<T, PrefabRef>) {
        if (j.is_string()) out.path = j.get<std::string>();
        else if (j.is_null()) out.path.clear();
        else Error(where, "expected a prefab path");
    } else if constexpr (std::is_same_v<T, Vector3>) {
        if (!detail::ReadVector3(j, out) && !ReportUnfitFloats(j, where)) Error(where, "expected a vector [x, y, z]");
    } else if constexpr (std::is_same_v<T, Vector2>) {
        float v[2] = {0, 0};
        int n = 0;
        if (detail::ReadFloats(j, v, 2, 2, n)) out = Vector2(v[0], v[1]);
        else if (!ReportUnfitFloats(j, where)) Error(where, "expected a vector [x, y]");
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        float v[4] = {0, 0, 0, 1};
        int n = 0;
        // Three numbers are Euler angles, four are the raw x, y, z, w. The writer emits four, so a
        // copy does not pass through angles.
        if (detail::ReadFloats(j, v, 3, 4, n)) out = n == 3 ? Quaternion::Euler(v[0], v[1], v[2]) : Quaternion(v[0], v[1], v[2], v[3]);
        else if (!ReportUnfitFloats(j, where)) Error(where, "expected euler angles [x, y, z]");
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!detail::ReadColor(j, out) && !ReportUnfitFloats(j, where))
            Error(where, "expected a colour [r, g, b(, a)] or \"#RRGGBB\"");
    } else if constexpr (detail::IsHandle<T>::value) {
        ReadHandle(j, out, where);
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) {
            Error(where, "expected a list");
            return;
        }
        out.clear();
        // Sized once before the elements are read, because ReadHandle keeps an element's address
        // until references resolve and later growth could move it. A bad element keeps its
        // default: [1, "x", 3] into a vector of int gives 1, 0, 3 and one error.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) Read(j[i], out[i], where + "[" + std::to_string(i) + "]");
    } else if constexpr (detail::IsMap<T>::value) {
        if (!j.is_object()) {
            Error(where, "expected an object");
            return;
        }
        out.clear();
        // Map nodes do not move on insertion, so handles stored as values can still be filled in
        // later.
        for (auto it = j.begin(); it != j.end(); ++it) Read(it.value(), out[it.key()], where + "." + Excerpt(it.key()));
    } else if constexpr (HasFields<T>) {
        if (!j.is_object()) {
            Error(where, "expected an object");
            return;
        }
        // The nested reader has its own used list but shares the error list and resolver. Its
        // unknown keys are reported here; for the outermost object that is left to the caller.
        JsonFieldReader sub(j, where, errs, resolver);
        out.Fields(sub);
        for (auto& k : sub.UnknownKeys()) Error(where, "unknown field '" + k + "'");
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the scene reader");
    }
}

// ---- writing (dumps and Instantiate copies) ----

class JsonFieldWriter {
public:
    // idOf maps an object inside the copied tree to its local id; others are written as live references.
    explicit JsonFieldWriter(std::function<std::string(const Object*)> idOf = nullptr) : idOf(std::move(idOf)) {}
    template <class T>
    void operator()(const char* name, T& field) {
        out[name] = Write(field);
    }
    Json out = Json::object();

    template <class T>
    Json Write(const T& v);

private:
    Json WriteRef(const Object* o, const Component* c);
    std::function<std::string(const Object*)> idOf;
};

Object* OwnerOf(const Component* c);

template <class T>
Json JsonFieldWriter::Write(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_floating_point_v<T> ||
                  std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        // Stored as a number, the form the reader expects for enums.
        return Json(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, PrefabRef>) {
        return Json(v.path);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Json::array({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return Json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return Json::array({v.x, v.y, v.z, v.w});
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (detail::IsHandle<T>::value) {
        // An empty handle becomes null, which ReadHandle turns back into an empty handle.
        auto* p = v.Get();
        if (!p) return Json(nullptr);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*p)>, Object>) {
            return WriteRef(p, nullptr);
        } else {
            const Component* c = dynamic_cast<const Component*>(p);
            return c ? WriteRef(OwnerOf(c), c) : Json(nullptr);
        }
    } else if constexpr (detail::IsVector<T>::value) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Write(e));
        return a;
    } else if constexpr (detail::IsMap<T>::value) {
        Json o = Json::object();
        for (auto& [k, e] : v) o[k] = Write(e);
        return o;
    } else if constexpr (requires(T& x, JsonFieldWriter& w) { x.Fields(w); }) {
        // The id mapping is passed down so that references inside nested structs are written in
        // the same form.
        JsonFieldWriter sub(idOf);
        // Fields is non-const because the reader assigns through it; the writer's visitor only
        // reads the fields it is given.
        const_cast<T&>(v).Fields(sub);
        return sub.out;
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the scene writer");
    }
}

// Dumps a component's fields (debug, tester panel).
Json DumpFields(Component& c);

}  // namespace engine
