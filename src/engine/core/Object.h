/*
 * Keeps the scene tree as objects that hold their transform by value and own their components,
 * while parent and child links are plain pointers. Transforms store local values; world values are
 * computed from the parent chain when asked, and the world setters convert and end in the local
 * ones. Local setters go through Touch, which numbers the change for WorldVersion and ChangeCount.
 * Component lookups go by dynamic type and skip destroyed components, and the searches down the
 * tree leave out inactive branches unless told otherwise.
 */
#pragma once
// Objects in the scene tree: name, layer, activity, parent and children, transform, components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
namespace detail {
// Declared ahead because Object names these as friends by qualified name, which needs an earlier
// declaration.
void RemoveRoot(Object* o);
void AddRoot(Object* o, int index);
}  // namespace detail

// Holds no links of its own: parent and children are read through the owner. A Transform pointer
// is valid as long as the object that contains it.
class Transform {
public:
    explicit Transform(Object* o) : owner(o) {}
    Object* gameObject() const { return owner; }

    Vector3 localPosition() const { return localPos; }
    Quaternion localRotation() const { return localRot; }
    Vector3 localScale() const { return localScl; }
    // Counts as a change even when the new value equals the old one; the same goes for the next
    // two setters.
    void SetLocalPosition(const Vector3& p) { localPos = p; Touch(); }
    void SetLocalRotation(const Quaternion& q) { localRot = q; Touch(); }
    void SetLocalScale(const Vector3& s) { localScl = s; Touch(); }
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    // Either order gives the same result, because world position does not depend on the object's
    // own rotation.
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) { SetPosition(p); SetRotation(q); }

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    // Replaces the whole world rotation, so an earlier roll about the x axis is lost.
    void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::right(), r)); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    // Moves along world axes, whatever way the object is turned.
    void Translate(const Vector3& d) { SetPosition(position() + d); }
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    void Rotate(const Vector3& euler) { SetLocalRotation(localRot * Quaternion::Euler(euler)); }

    Transform* parent() const;
    // Keeps the world placement unless worldPositionStays is false.
    void SetParent(Transform* p, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int i) const;
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling();

    // Bumps on every change of this transform or any ancestor's (for physics sync).
    uint64_t WorldVersion() const;
    // Counts every transform change in the process (physics skips re-syncing when nothing moved).
    static uint64_t ChangeCount();

private:
    friend class SceneBuilder;
    void Touch();
    Object* owner;
    Vector3 localPos{};
    Quaternion localRot{};
    // Starts at one, since a zero scale would collapse all children onto this point.
    Vector3 localScl{1, 1, 1};
    // 0 means not touched yet, as Touch hands out numbers from 1 upwards.
    uint64_t version = 0;
};

class Object : public HandleTarget {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    // Kept across scene loads.
    bool dontDestroyOnLoad = false;

    Transform& transform() { return xform; }
    const Transform& transform() const { return xform; }

    bool activeSelf() const { return selfActive; }
    // Kept between changes, so that walks down deep trees stay linear.
    bool activeInHierarchy() const;
    // Any change of an object's own activity or of a parent link; forgets the kept answers.
    static void HierarchyChanged();
    void SetActive(bool on);
    // True from the moment destruction is queued, so callers can treat the object as gone while
    // its memory still exists.
    bool destroyed() const { return isDestroyed || destroyQueued; }
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... A>
    T* AddComponent(A&&... args);
    Component* AddComponentPtr(std::unique_ptr<Component> c) { return Attach(std::move(c)); }
    // Adds a registered component by type name; nullptr if unknown.
    Component* AddComponentByName(const std::string& typeName);

    // Returns the first match in the order of attachment. The dynamic_cast lets T be a base class
    // of the attached component.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (!c->destroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    // Fills a separate list, so a caller may add components while walking the result.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (!c->destroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // Searches depth first, own components before those of children. Without includeInactive, an
    // inactive starting object gives nullptr even if it holds a T itself.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (auto* ch : children)
            if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Starts with this object and does not look at activity on the way up.
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parentObj)
            if (auto* p = o->GetComponent<T>()) return p;
        return nullptr;
    }
    Object* FindChild(const std::string& childName) const;
    Object* parent() const { return parentObj; }
    // This is the live list: SetParent or SetSiblingIndex on a child changes it, so copy it before
    // a walk that may do so.
    const std::vector<Object*>& Children() const { return children; }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    // Passes one vector down the recursion, which gives the same order as GetComponentInChildren:
    // an object first, then its children's branches.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* p : GetComponents<T>()) out.push_back(p);
        for (auto* ch : children) ch->CollectInChildren<T>(out, includeInactive);
    }
    Component* Attach(std::unique_ptr<Component> c);

    friend class Transform;
    friend class Engine;
    friend class SceneBuilder;
    friend void detail::RemoveRoot(Object* o);
    friend void detail::AddRoot(Object* o, int index);
    Transform xform{this};
    // Null for an object without a parent. It must agree with the parent's children list, which is
    // why SetParent changes both.
    Object* parentObj = nullptr;
    // Not owning; the order is the sibling order that GetSiblingIndex reports.
    std::vector<Object*> children;
    std::vector<std::unique_ptr<Component>> components;
    // The object's own switch; an inactive ancestor leaves it unchanged, so the object comes back
    // when the ancestor does.
    bool selfActive = true;
    bool isDestroyed = false;
    bool destroyQueued = false;
    bool built = false;  // lifecycle runs only after the object is fully built (fields and refs set)
    bool isRoot = false;       // in the engine's root list
    bool inDestroyBatch = false;
    uint64_t creationIndex = 0;
    // The answer in activeKept counts while this equals the current hierarchy epoch. Both are
    // mutable because the const activeInHierarchy fills them in.
    mutable uint64_t activeEpoch = 0;
    mutable bool activeKept = true;
};

// The constructor of T runs before Attach sets the owner, so it cannot reach the object yet. On a
// built, active object Awake has already run when the pointer is returned.
template <class T, class... A>
T* Object::AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    return static_cast<T*>(Attach(std::move(c)));
}

// Defined here because it needs the complete Object; gives nullptr while the component has no
// owner.
template <class T>
T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}

}  // namespace engine
