#pragma once
// The clocks: scaled and unscaled frame time, the fixed-step clock, the time scale.
#include <cstdint>

namespace engine {

// The engine's clocks. The engine advances them; game code reads them.
struct Time {
    static inline float time = 0;                 // scaled; inside a fixed step, that step's own time
    static inline float deltaTime = 0;            // scaled; fixedDeltaTime inside fixed steps
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;
    static inline float unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline float timeSinceLevelLoad = 0;
    static inline float timeScale = 1;
    static inline uint64_t frameCount = 0;
    static inline int targetFrameRate = 60;
    static inline bool inFixedStep = false;
    static inline int maxFixedStepsPerFrame = 5;
    static inline float maximumDeltaTime = 0.3333f;
    static void Reset() {
        time = deltaTime = unscaledDeltaTime = fixedTime = unscaledTime = timeSinceLevelLoad = 0;
        realtimeSinceStartup = 0;
        timeScale = 1;
        frameCount = 0;
        targetFrameRate = 60;
        inFixedStep = false;
    }
};

}  // namespace engine
