#pragma once
// The shared runner of timed callbacks for plain objects and for components that want a one-off delay.
// Every request is a routine of the runner's object: it stops, without calling back, when that object
// is destroyed or deactivated.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

// A still-waiting test: the wait goes on while it returns true.
using WaitCondition = std::function<bool()>;

class BasicCoroutineHandler : public engine::Component {
public:
    static inline engine::Handle<BasicCoroutineHandler> Instance;

    void Awake() override;

    // Once, after the current frame has been rendered.
    void WaitForEndOfFrame(std::function<void()> callback);
    // Once, at the first frame update after that many seconds of scaled game time.
    void WaitForSeconds(float seconds, std::function<void()> callback);
    // Tests the condition once per frame from the frame after the call; calls back at the first false.
    void WaitUntil(WaitCondition condition, std::function<void()> callback);
    // Once per frame from the frame after the call: update(elapsed clamped to 0 .. duration) while
    // duration > elapsed, the last call receiving the duration itself; then the completion.
    void UpdateForSeconds(float duration, std::function<void(float)> update, std::function<void()> completion);
};
