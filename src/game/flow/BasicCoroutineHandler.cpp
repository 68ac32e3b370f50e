/*
 * Runs callbacks later, as routines of the runner's object. Each public method hands its callback
 * to one of three coroutines; WaitUntil and UpdateForSeconds share EachFrameWhile, which knows
 * only a test and a completion. Awake fills Instance, through which other classes reach the
 * runner, so the handle can be empty before that.
 */
#include "game/flow/BasicCoroutineHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(BasicCoroutineHandler);

namespace {

// Coroutine parameters are copied into the frame, so the callbacks outlive the call.
engine::Routine AfterEndOfFrame(std::function<void()> callback) {
    co_await engine::EndOfFrame{};
    if (callback) callback();
}

engine::Routine AfterSeconds(float seconds, std::function<void()> callback) {
    co_await engine::Seconds{seconds};
    if (callback) callback();
}

// Calls test(elapsed) once per frame from the next frame until it returns false, then the completion.
engine::Routine EachFrameWhile(std::function<bool(float)> test, std::function<void()> completion) {
    float elapsed = 0.0f;
    // Waiting first keeps the test out of the caller's own frame; the first elapsed value is then
    // one frame's delta, not 0.
    co_await engine::NextFrame{};
    for (;;) {
        elapsed += engine::Time::deltaTime;
        if (!test(elapsed)) break;
        co_await engine::NextFrame{};
    }
    if (completion) completion();
}

}  // namespace

void BasicCoroutineHandler::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Engine::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void BasicCoroutineHandler::WaitForEndOfFrame(std::function<void()> callback) {
    StartRoutine(AfterEndOfFrame(std::move(callback)));
}

void BasicCoroutineHandler::WaitForSeconds(float seconds, std::function<void()> callback) {
    StartRoutine(AfterSeconds(seconds, std::move(callback)));
}

void BasicCoroutineHandler::WaitUntil(WaitCondition condition, std::function<void()> callback) {
    if (!condition) {
        engine::Log::Warning("WaitUntil without a condition: request dropped");
        return;
    }
    // The condition ignores the elapsed time, so this wait has no limit of its own.
    StartRoutine(EachFrameWhile([condition = std::move(condition)](float) { return condition(); }, std::move(callback)));
}

void BasicCoroutineHandler::UpdateForSeconds(float duration, std::function<void(float)> update,
                                             std::function<void()> completion) {
    if (!update) {
        engine::Log::Warning("UpdateForSeconds without an update: request dropped");
        return;
    }
    // A negative duration would make the clamp range empty; it runs like a duration of 0.
    if (!(duration > 0.0f)) duration = 0.0f;
    // The update runs before the check, so the end value is delivered: duration 1 with frames of
    // 0.4 passes 0.4, 0.8 and 1.0, then stops because elapsed is 1.2. A duration of 0 gives one
    // update(0).
    auto test = [duration, update = std::move(update)](float elapsed) {
        update(engine::Mathf::Clamp(elapsed, 0.0f, duration));
        return duration > elapsed;
    };
    StartRoutine(EachFrameWhile(std::move(test), std::move(completion)));
}
