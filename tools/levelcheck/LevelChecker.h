#pragma once
// Checks one level file: first what the scene loader itself refuses (unknown types, dangling
// references, wrong value types), then the rules a level must keep so that a race on it can run to
// the end: its root and standings route (in racing order), the start and a teleport finish that the
// route crosses in its counted direction, the gold paths and their coin counts, non-zero factors, the
// layer plan, AI markers at every gap and climb, and solid ground under the whole route; then, with
// the jump-path predictor, that every ride lets its racer off onto solid ground and that the best
// jump at each gap's marker reaches the far side.
// Each fault is one line "FILE: object 'NAME': message" (or "FILE: message" for the file as a whole).
#include <string>
#include <vector>

namespace engine {
class Object;
}

class LevelChecker {
public:
    // Loads the file into a fresh engine (reset first and after) and returns its faults.
    static std::vector<std::string> CheckFile(const std::string& path);

    // Search limits, in world units.
    static constexpr float kGroundSearch = 25.0f;   // solid ground must lie this close below the route
    static constexpr float kMarkerLead = 6.0f;      // an AI marker must start this close before a gap or climb
    static constexpr float kRouteStep = 0.5f;       // route sampling step
    static constexpr float kMinFinishThickness = 0.8f;
    // Coins one path may lay: every coin is a live object from the countdown on.
    static constexpr int kMaxCoinsPerPath = 500;
    // A ride within this height above a gap crosses it: a jump from the gap's edge reaches it.
    static constexpr float kRideReach = 6.0f;
    // The longest a computer racer waits, in seconds, before pressing at a min-delay or double-jump
    // marker and at a delayed one; and the window of its second press of a double jump.
    static constexpr float kFirstPressWait = 0.1f;
    static constexpr float kDelayedPressWait = 0.4f;
    static constexpr float kSecondPressFrom = 0.3f;
    static constexpr float kSecondPressTo = 0.6f;

private:
    explicit LevelChecker(std::string file) : file(std::move(file)) {}
    void Check(const std::vector<engine::Object*>& roots);
    void CheckLevelRoot(engine::Object* root);
    void CheckFinish(engine::Object* root);
    void CheckGold(engine::Object* root);
    void CheckFactors(engine::Object* root);
    void CheckLayers(engine::Object* root);
    // The level's solids, markers and rides, and the predictor run over them.
    struct World;
    void CheckRides(engine::Object* root);
    void CheckRideExits(engine::Object* root, World& world);
    void CheckCourse(engine::Object* root, World& world);
    void Fault(const engine::Object* o, const std::string& message);
    void Fault(const std::string& message);
    std::string NameOf(const engine::Object* o) const;

    std::string file;
    const engine::Object* levelRoot = nullptr;
    std::vector<std::string> faults;
};
