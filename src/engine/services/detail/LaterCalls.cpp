/*
 * Keeps posted calls in one queue and runs the ripe ones from a system in the input phase. Post
 * adds that system on first use and again after an engine reset, which empties the queue and
 * clears the installed flag.
 */
#include "engine/services/detail/LaterCalls.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine::detail {
namespace {

struct Call {
    uint64_t afterFrame;
    double due;
    std::function<void()> fn;
};

std::vector<Call>& Queue() {
    static std::vector<Call> q;
    return q;
}
bool installed = false;

void Pump() {
    // Calls posted while running are kept for a later frame: the frame number keeps them back.
    std::vector<Call> due;
    // Ripe calls leave the queue before any of them runs, because a running call may Post and grow
    // the vector, which would invalidate the iterator.
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        // A call posted in frame 10 without a delay waits for frame 11; the 1e-9 absorbs rounding
        // in the time sum.
        if (Time::frameCount > it->afterFrame && Time::realtimeSinceStartup + 1e-9 >= it->due) {
            due.push_back(std::move(*it));
            it = q.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& c : due)
        if (c.fn) c.fn();
}

void Install() {
    // The static registers the reset hook only once, however often the system itself is added
    // again.
    static const bool hooked = (Engine::OnReset([] {
                                    installed = false;
                                    Queue().clear();
                                }),
                                true);
    (void)hooked;
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::Input, [](float) { Pump(); });
}

}  // namespace

void LaterCalls::Post(std::function<void()> fn, double delaySeconds) {
    Install();
    Queue().push_back({Time::frameCount, Time::realtimeSinceStartup + (delaySeconds > 0 ? delaySeconds : 0), std::move(fn)});
}

int LaterCalls::Pending() { return static_cast<int>(Queue().size()); }

}  // namespace engine::detail
