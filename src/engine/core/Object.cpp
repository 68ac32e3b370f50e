/*
 * Derives world placement from local values by walking parent links, moves objects about the tree
 * and works out which of them are active. Two process-wide counters tie this together: one numbers
 * transform changes, the other makes kept activity answers stale. A change of activity or parent
 * compares the answer before and after, and tells the lifecycle code when it flipped on a built
 * object. Attaching a component to a built, active object runs its first callbacks on the spot.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/detail/EngineState.h"
#include "engine/core/detail/Lifecycle.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Shared by all transforms, so a later change gets a higher number than any earlier one, on
// whatever object.
uint64_t globalTransformVersion = 0;
// Starts above the 0 that a new object's activeEpoch holds, so a new object has no kept answer
// yet.
uint64_t hierarchyEpoch = 1;
}

void Object::HierarchyChanged() { ++hierarchyEpoch; }

void Transform::Touch() { version = ++globalTransformVersion; }
uint64_t Transform::ChangeCount() { return globalTransformVersion; }

// Takes the highest version on the path to the root. Versions 4 here and 7 on the parent give 7;
// touching this transform next gives it at least 8, so the result still rises.
uint64_t Transform::WorldVersion() const {
    uint64_t v = version;
    for (Object* p = owner->parentObj; p; p = p->parentObj) v = std::max(v, p->xform.version);
    return v;
}

// Applies scale, rotation and offset of each ancestor, nearest first. Local x 1 under an unrotated
// root at x 5 with scale 2 gives 5 + 2 * 1 = 7.
Vector3 Transform::position() const {
    Vector3 p = localPos;
    for (Object* o = owner->parentObj; o; o = o->parentObj) {
        const Transform& t = o->xform;
        p = t.localPos + t.localRot * Vector3::Scale(t.localScl, p);
    }
    return p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRot;
    for (Object* o = owner->parentObj; o; o = o->parentObj) q = o->xform.localRot * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScl;
    for (Object* o = owner->parentObj; o; o = o->parentObj) s = Vector3::Scale(o->xform.localScl, s);
    return s;
}

// A zero divisor gives 0 on that axis instead of infinity or NaN.
static Vector3 SafeDiv(const Vector3& a, const Vector3& b) {
    return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}

void Transform::SetPosition(const Vector3& p) {
    if (!owner->parentObj) {
        SetLocalPosition(p);
        return;
    }
    SetLocalPosition(owner->parentObj->xform.InverseTransformPoint(p));
}

void Transform::SetRotation(const Quaternion& q) {
    if (!owner->parentObj) {
        SetLocalRotation(q);
        return;
    }
    // Cancels the parent's world rotation, so that rotation() multiplies back to q.
    SetLocalRotation(Quaternion::Inverse(owner->parentObj->xform.rotation()) * q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return position() + rotation() * Vector3::Scale(lossyScale(), p); }

// Undoes offset, rotation and scale in the reverse order of TransformPoint.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return SafeDiv(Quaternion::Inverse(rotation()) * (p - position()), lossyScale());
}

Transform* Transform::parent() const { return owner->parentObj ? &owner->parentObj->xform : nullptr; }

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    Object* newParent = p ? p->owner : nullptr;
    if (newParent == owner->parentObj) return;
    // Starts at the new parent itself, so an object cannot become its own parent either. A cycle
    // would make the walks up the parent links endless.
    for (Object* a = newParent; a; a = a->parentObj)
        if (a == owner) {
            Log::Error("SetParent: '" + owner->name + "' cannot become a child of its own descendant");
            return;
        }
    // Activity and world placement must be read while the old parent link still stands.
    bool wasActive = owner->activeInHierarchy();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (owner->parentObj) {
        auto& sib = owner->parentObj->children;
        sib.erase(std::remove(sib.begin(), sib.end(), owner), sib.end());
    } else {
        detail::RemoveRoot(owner);
    }
    owner->parentObj = newParent;
    // Must come after the link changes and before activity is asked again, or the answer kept
    // under the old parent would be returned.
    Object::HierarchyChanged();
    if (newParent)
        newParent->children.push_back(owner);
    else
        detail::AddRoot(owner);
    // The world setters convert through the new parent, so the link has to be in place. World x 7
    // under an unrotated, unscaled parent at x 3 becomes local x 4.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 parentScale = newParent ? newParent->xform.lossyScale() : Vector3::one();
        SetLocalScale(SafeDiv(ws, parentScale));
    }
    // Needed even when the local values stay as they were, since the world placement moved with
    // the parent.
    Touch();
    if (owner->built) {
        bool nowActive = owner->activeInHierarchy();
        if (wasActive && !nowActive) detail::Lifecycle::OnBecameInactive(owner);
        if (!wasActive && nowActive) detail::Lifecycle::OnBecameActive(owner);
    }
}

int Transform::childCount() const { return static_cast<int>(owner->children.size()); }
Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &owner->children[i]->xform;
}

// Goes down one level per part between slashes; "A/B" finds B under A. An empty part looks for a
// child with an empty name.
Transform* Transform::Find(const std::string& path) const {
    const Object* cur = owner;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Object* next = nullptr;
        for (Object* c : cur->children)
            if (c->name == part && !c->destroyQueued) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(&cur->xform);
}

int Transform::GetSiblingIndex() const {
    const auto& sib = owner->parentObj ? owner->parentObj->children : detail::State().roots;
    auto it = std::find(sib.begin(), sib.end(), owner);
    return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

// The index counts positions after the owner is taken out: moving A to 1 in [A, B, C] gives [B, A,
// C]. Values out of range are clamped to the ends.
void Transform::SetSiblingIndex(int i) {
    auto& sib = owner->parentObj ? owner->parentObj->children : detail::State().roots;
    sib.erase(std::remove(sib.begin(), sib.end(), owner), sib.end());
    i = std::clamp(i, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + i, owner);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Object::Object(std::string n) : name(std::move(n)) {}
Object::~Object() = default;

bool Object::activeInHierarchy() const {
    if (activeEpoch == hierarchyEpoch) return activeKept;
    // Up to the nearest ancestor with a kept answer; the highest inactive object on the way decides
    // for itself and everything below it.
    const Object* known = this;
    const Object* highestInactive = nullptr;
    while (known && known->activeEpoch != hierarchyEpoch) {
        if (!known->selfActive) highestInactive = known;
        known = known->parentObj;
    }
    const bool above = known ? known->activeKept : true;
    bool below = highestInactive == nullptr && above;
    for (const Object* o = this; o != known; o = o->parentObj) {
        o->activeKept = below;
        o->activeEpoch = hierarchyEpoch;
        // Above the highest inactive object all flags met on the walk are on, so the rest take the
        // answer from above. In R > M > L with just M off, asking L keeps false for L and M, true
        // for R.
        if (o == highestInactive) below = above;
    }
    return activeKept;
}

void Object::SetActive(bool on) {
    if (selfActive == on) return;
    bool was = activeInHierarchy();
    selfActive = on;
    HierarchyChanged();
    // The new flag is stored in any case; objects not yet built or queued for destruction just get
    // no callbacks.
    if (!built || destroyQueued) return;
    bool now = activeInHierarchy();
    if (was && !now) detail::Lifecycle::OnBecameInactive(this);
    if (!was && now) detail::Lifecycle::OnBecameActive(this);
}

Component* Object::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner = this;
    if (!raw->typeName) raw->typeName = &ComponentRegistry::NameOf(*raw);
    // Stored before Awake runs, so a lookup made from Awake already finds the component.
    components.push_back(std::move(c));
    if (built) detail::Lifecycle::RegisterComponent(raw);
    if (built && !destroyQueued && activeInHierarchy()) {
        detail::Lifecycle::BeginLifecycle();
        // Ends the lifecycle section when the block is left, also when Awake or OnEnable throws.
        struct End { ~End() { detail::Lifecycle::EndLifecycle(); } } end;
        raw->awoken = true;
        raw->Awake();
        // Awake may have disabled or destroyed the component or switched the object off, so the
        // conditions are asked again.
        if (raw->isEnabled && !raw->destroyed() && !destroyQueued && activeInHierarchy()) {
            raw->enableCalled = true;
            raw->OnEnable();
            detail::Lifecycle::QueueStart(raw);
        }
    }
    return raw;
}

Component* Object::AddComponentByName(const std::string& typeName) {
    return ComponentRegistry::Add(*this, typeName);
}

Object* Object::FindChild(const std::string& childName) const {
    for (Object* c : children)
        if (c->name == childName && !c->destroyQueued) return c;
    return nullptr;
}

// Component members that need Object.
Transform& Component::transform() const { return owner->transform(); }
const std::string& Component::name() const { return owner->name; }
const std::string& Component::TypeName() const {
    static const std::string unknown = "Component";
    return typeName ? *typeName : unknown;
}
bool Component::isActiveAndEnabled() const {
    return isEnabled && !destroyed() && owner && !owner->destroyed() && owner->activeInHierarchy();
}
void Component::SetEnabled(bool on) {
    if (isEnabled == on) return;
    // Set before the lifecycle call, so code run from there sees the new state.
    isEnabled = on;
    if (on)
        detail::Lifecycle::EnableComponent(this);
    else
        detail::Lifecycle::DisableComponent(this);
}

}  // namespace engine
