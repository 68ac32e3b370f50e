/*
 * Runs coroutines on behalf of components, one step at a time, from a process-wide list. Starting
 * a routine runs its first step at once; after that the two resume passes continue it when its
 * wait is over. A wait is recorded in the promise of the innermost coroutine, and that one is
 * resumed. Stopping just marks an entry, and Compact destroys marked entries once no pass or step
 * is under way.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct Entry {
    uint64_t id;
    Handle<Component> owner;
    // Compared as an address and not dereferenced, so matching works without asking the handle.
    const Component* ownerKey;
    RoutineCoro root;
    bool stopped = false;
    // Set while the coroutine is executing; destroying it then would free the frame it runs in.
    bool running = false;
    bool isInvoke = false;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
// Starts at 1, so id 0 belongs to no entry.
uint64_t nextId = 1;
// Above 0 while entries are visited by index; Compact then does nothing, so the indices stay
// valid.
int passDepth = 0;

RoutineCoro Leaf(RoutineCoro h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

// Closes the gaps in place and keeps the order: with the second of three entries stopped, the
// third moves to index 1 and the list shrinks to 2.
void Compact() {
    if (passDepth > 0) return;
    auto& e = entries();
    size_t w = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i].stopped && !e[i].running) {
            if (e[i].root) e[i].root.destroy();
            continue;
        }
        if (w != i) e[w] = std::move(e[i]);
        ++w;
    }
    e.resize(w);
}

bool OwnerRunnable(const Entry& en) {
    Component* c = en.owner.Get();
    if (!c || c->destroyed()) return false;
    Object* o = c->gameObject();
    return o && !o->destroyed() && o->activeInHierarchy();
}

// Resumes entry i; returns after the step.
void Step(size_t i) {
    auto& e = entries();
    // While one routine awaits another, the outer one must not be resumed, so the innermost child
    // is.
    RoutineCoro leaf = Leaf(e[i].root);
    e[i].running = true;
    leaf.resume();
    // The vector may have grown during the step.
    Entry& en = entries()[i];
    en.running = false;
    if (en.root.promise().done) en.stopped = true;
}

bool Ready(const RoutinePromise& p) {
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            // At least one frame has to pass: a wait set in frame 10 is ready from frame 11.
            return Time::frameCount > p.frame;
        case WaitKind::Seconds:
            // A wait of 1.5 seconds set at time 2.0 is ready from 3.5. A wait of 0 seconds still
            // lasts until a later frame.
            return Time::frameCount > p.frame && Time::time >= p.until;
        case WaitKind::RealSeconds:
            return Time::frameCount > p.frame && Time::realtimeSinceStartup >= p.until;
        case WaitKind::Until:
            return Time::frameCount > p.frame && p.predicate && p.predicate();
        case WaitKind::EndOfFrame:
        case WaitKind::Child:
            // End-of-frame waits are left to ResumeEndOfFrame.
            return false;
    }
    return false;
}
}  // namespace

// Rethrows the current exception to learn its type, then logs and swallows it, so it does not come
// out of resume() into the pass.
void RoutinePromise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("routine failed: ") + ex.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

std::coroutine_handle<> Routine::await_suspend(RoutineCoro parent) noexcept {
    parent.promise().child = coro;
    parent.promise().wait = WaitKind::Child;
    coro.promise().parent = parent;
    // Handing back the child's handle starts it at once, without waiting for a pass.
    return coro;
}

namespace detail {
void SetWait(RoutinePromise& p, WaitKind k, double until, std::function<bool()> pred) {
    p.wait = k;
    p.until = until;
    p.frame = Time::frameCount;
    p.predicate = std::move(pred);
}
template <WaitKind K>
void SimpleWait<K>::await_suspend(RoutineCoro h) const noexcept {
    SetWait(h.promise(), K, 0, nullptr);
}
// The template body is defined here, so the kinds that other files use must be instantiated here.
template struct SimpleWait<WaitKind::NextFrame>;
template struct SimpleWait<WaitKind::EndOfFrame>;
}  // namespace detail

void Seconds::await_suspend(RoutineCoro h) const noexcept {
    detail::SetWait(h.promise(), WaitKind::Seconds, static_cast<double>(Time::time) + seconds, nullptr);
}
void RealSeconds::await_suspend(RoutineCoro h) const noexcept {
    detail::SetWait(h.promise(), WaitKind::RealSeconds, Time::realtimeSinceStartup + seconds, nullptr);
}

static RoutineId StartImpl(Component* owner, Routine r, bool isInvoke) {
    RoutineCoro coro = r.Release();
    if (!coro) return {};
    if (!owner || owner->destroyed() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("routine not started: its object '" + (owner && owner->gameObject() ? owner->gameObject()->name : std::string("?")) +
                     "' is inactive");
        // The handle was taken out of r, so the coroutine has to be destroyed here.
        coro.destroy();
        return {};
    }
    Entry en{nextId++, Handle<Component>(owner), owner, coro};
    en.isInvoke = isInvoke;
    uint64_t id = en.id;
    entries().push_back(std::move(en));
    ++passDepth;
    // Code in the step may start or stop routines; the raised depth keeps this entry in place
    // until the step returns.
    Step(entries().size() - 1);
    --passDepth;
    Compact();
    return RoutineId{id};
}

RoutineId Routines::Start(Component* owner, Routine r) { return StartImpl(owner, std::move(r), false); }

// A routine that stops itself runs on to its next wait or its end, and is not resumed after that.
void Routines::Stop(RoutineId id) {
    for (auto& e : entries())
        if (e.id == id.id) e.stopped = true;
    Compact();
}

void Routines::StopAllOf(const Component* owner) {
    for (auto& e : entries())
        if (e.ownerKey == owner) e.stopped = true;
    Compact();
}

void Routines::StopAllOnObject(const Object* obj) {
    for (auto& e : entries()) {
        Component* c = e.owner.Get();
        // Entries whose owner no longer exists are stopped along with those of obj.
        if (!c || c->gameObject() == obj) e.stopped = true;
    }
    Compact();
}

void Routines::StopOrphans() {
    for (auto& e : entries())
        if (!e.owner.Get()) e.stopped = true;
    Compact();
}

void Routines::ResumeFrameWaits() {
    ++passDepth;
    // Fixed before the loop: routines started during the pass have had their first step already
    // and wait for the next pass.
    size_t n = entries().size();
    for (size_t i = 0; i < n; ++i) {
        Entry& en = entries()[i];
        if (en.stopped || en.running) continue;
        if (!OwnerRunnable(en)) {
            // Switching an object off ends its routines at the next pass; they do not continue
            // when it is switched on again.
            en.stopped = true;
            continue;
        }
        if (Ready(Leaf(en.root).promise())) Step(i);
    }
    --passDepth;
    Compact();
}

void Routines::ResumeEndOfFrame() {
    ++passDepth;
    size_t n = entries().size();
    for (size_t i = 0; i < n; ++i) {
        Entry& en = entries()[i];
        if (en.stopped || en.running) continue;
        if (!OwnerRunnable(en)) {
            en.stopped = true;
            continue;
        }
        // No frame check is needed: a wait set earlier in the frame ends in this pass, and one set
        // by a step here waits for the next, as entries are visited once.
        if (Leaf(en.root).promise().wait == WaitKind::EndOfFrame) Step(i);
    }
    --passDepth;
    Compact();
}

void Routines::Clear() {
    for (auto& e : entries()) e.stopped = true;
    Compact();
}

size_t Routines::Count() {
    size_t n = 0;
    for (auto& e : entries())
        if (!e.stopped) ++n;
    return n;
}

bool Routines::IsRunning(RoutineId id) {
    // A stopped entry may still be listed until Compact runs, so its mark decides; an unknown id
    // gives false.
    for (auto& e : entries())
        if (e.id == id.id) return !e.stopped;
    return false;
}

// Component's routine helpers live here so that Component.cpp needs no coroutine code.
namespace {
// Takes fn by value, so the coroutine frame keeps it alive during the wait.
Routine InvokeAfter(std::function<void()> fn, float seconds) {
    co_await Seconds{seconds};
    if (fn) fn();
}
}  // namespace

RoutineId Component::StartRoutine(Routine routine) { return StartImpl(this, std::move(routine), false); }
void Component::StopRoutine(RoutineId id) { Routines::Stop(id); }
void Component::StopAllRoutines() { Routines::StopAllOf(this); }
void Component::Invoke(std::function<void()> fn, float seconds) {
    // The mark lets CancelInvoke drop delayed calls and leave other routines running, whereas
    // StopAllRoutines ends both. On an inactive object the call is dropped with a warning.
    StartImpl(this, InvokeAfter(std::move(fn), seconds), true);
}
void Component::CancelInvoke() {
    for (auto& e : entries())
        if (e.ownerKey == this && e.isInvoke) e.stopped = true;
    Compact();
}

}  // namespace engine
