#pragma once
// Calls the outside-client stand-ins owe the game: run on the main thread at the start of a later
// frame (never inside the call that asked), once the real-time delay has passed. Dropped when the
// engine is reset, so a test never receives another test's answers.
#include <functional>

namespace engine::detail {

class LaterCalls {
public:
    // Runs fn at the first frame after this one whose real time has reached now + delaySeconds.
    static void Post(std::function<void()> fn, double delaySeconds = 0);
    static int Pending();
};

}  // namespace engine::detail
