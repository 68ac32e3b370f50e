#pragma once
// Routines: resumable sequences written as C++20 coroutines.
//   engine::Routine Countdown() { co_await engine::Seconds{1}; ... }
// A routine belongs to its component's object and stops, without running further, when that
// object is destroyed or deactivated.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, Child };

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double until = 0;                       // target time for Seconds / RealSeconds
    uint64_t frame = 0;                     // frame on which the wait began
    std::function<bool()> predicate;        // Until
    RoutineCoro parent;                     // the routine awaiting this one
    RoutineCoro child;                      // the routine this one awaits
    bool done = false;

    class Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(RoutineCoro h) noexcept {
            auto& p = h.promise();
            p.done = true;
            if (p.parent) {
                p.parent.promise().child = nullptr;
                p.parent.promise().wait = WaitKind::None;
                return p.parent;  // the parent carries on in the same step
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// Owns a coroutine frame until it is handed to the scheduler.
class Routine {
public:
    using promise_type = RoutinePromise;
    Routine() = default;
    explicit Routine(RoutineCoro h) : coro(h) {}
    Routine(Routine&& o) noexcept : coro(std::exchange(o.coro, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (coro) coro.destroy();
            coro = std::exchange(o.coro, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (coro) coro.destroy();
    }
    RoutineCoro Release() { return std::exchange(coro, nullptr); }
    explicit operator bool() const { return static_cast<bool>(coro); }

    // co_await AnotherRoutine(): runs it to completion inside this one.
    bool await_ready() const noexcept { return !coro; }
    std::coroutine_handle<> await_suspend(RoutineCoro parent) noexcept;
    void await_resume() noexcept {}

private:
    RoutineCoro coro;
};

inline Routine RoutinePromise::get_return_object() { return Routine(RoutineCoro::from_promise(*this)); }

namespace detail {
template <WaitKind K>
struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro h) const noexcept;
    void await_resume() const noexcept {}
};
void SetWait(RoutinePromise& p, WaitKind k, double until, std::function<bool()> pred);
}  // namespace detail

struct NextFrame : detail::SimpleWait<WaitKind::NextFrame> {};
struct EndOfFrame : detail::SimpleWait<WaitKind::EndOfFrame> {};

// Scaled game seconds; resumes at the first frame update after they have passed.
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro h) const noexcept;
    void await_resume() const noexcept {}
};
// Real seconds, unaffected by the time scale.
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro h) const noexcept;
    void await_resume() const noexcept {}
};
// g++ 12 destroys the temporaries of a co_await expression twice (when the wait ends and again when
// the routine is dropped mid-wait). So every awaitable is trivially destructible, and a predicate
// handed to Until as a temporary must own nothing: capture pointers, handles and plain values. A
// predicate that owns something (a string, a shared_ptr) goes in a named variable first; Until then
// copies it when the wait begins.
template <class F>
concept OwnsNothingOrNamed = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<F>;

// Resumes once pred() is true, first tested on the next frame.
template <class F>
    requires OwnsNothingOrNamed<F>
struct Until {
    F pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro h) { detail::SetWait(h.promise(), WaitKind::Until, 0, std::function<bool()>(pred)); }
    void await_resume() const noexcept {}
};
template <class F>
Until(F&&) -> Until<std::conditional_t<std::is_lvalue_reference_v<F>, F, std::remove_cvref_t<F>>>;

static_assert(std::is_trivially_destructible_v<NextFrame> && std::is_trivially_destructible_v<EndOfFrame> &&
              std::is_trivially_destructible_v<Seconds> && std::is_trivially_destructible_v<RealSeconds>);

// The scheduler behind StartRoutine; the engine drives it.
class Routines {
public:
    static RoutineId Start(Component* owner, Routine r);
    static void Stop(RoutineId id);
    static void StopAllOf(const Component* owner);
    static void StopAllOnObject(const class Object* obj);
    // Stops the routines whose component has been destroyed (one pass for a whole destroy batch).
    static void StopOrphans();
    // Frame phases.
    static void ResumeFrameWaits();  // next frame, seconds, real seconds, conditions
    static void ResumeEndOfFrame();
    static void Clear();
    static size_t Count();
    static bool IsRunning(RoutineId id);
};

}  // namespace engine
