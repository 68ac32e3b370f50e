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
// Resumes once pred() is true, first tested on the next frame.
// The awaitable is trivially destructible on purpose: g++ 12 can destroy a co_await temporary twice
// when the routine is destroyed mid-wait, so the predicate lives on the heap until the routine owns it.
struct Until {
    std::function<bool()>* pred;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Until>)
    Until(F&& f) : pred(new std::function<bool()>(std::forward<F>(f))) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro h) noexcept {
        detail::SetWait(h.promise(), WaitKind::Until, 0, std::move(*pred));
        delete pred;
        pred = nullptr;
    }
    void await_resume() const noexcept {}
};

// The scheduler behind StartRoutine; the engine drives it.
class Routines {
public:
    static RoutineId Start(Component* owner, Routine r);
    static void Stop(RoutineId id);
    static void StopAllOf(const Component* owner);
    static void StopAllOnObject(const class Object* obj);
    // Frame phases.
    static void ResumeFrameWaits();  // next frame, seconds, real seconds, conditions
    static void ResumeEndOfFrame();
    static void Clear();
    static size_t Count();
    static bool IsRunning(RoutineId id);
};

}  // namespace engine
