#pragma once
// The root of a level: where racers start and which way they run, where the finish is, which gold
// path shows, and whether its race is running (it then asks for a standings pass every frame).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/common/Enums.h"

class Controller;
class NavMeshManager;

class Level : public engine::Component {
public:
    engine::Handle<engine::Object> startPosition;
    engine::Handle<engine::Object> finishPosition;
    engine::Vector3 startDirection{1, 0, 0};
    engine::Handle<NavMeshManager> navMesh;
    engine::Handle<engine::Object> props;
    std::vector<engine::Handle<Controller>> players;
    bool isGamePlaying = false;
    engine::Handle<engine::Object> normalGoldPath;
    engine::Handle<engine::Object> bonusGoldPath;

    template <class V>
    void Fields(V& v) {
        v("startPosition", startPosition);
        v("finishPosition", finishPosition);
        v("startDirection", startDirection);
        v("navMesh", navMesh);
        v("props", props);
        v("normalGoldPath", normalGoldPath);
        v("bonusGoldPath", bonusGoldPath);
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The start object's world position (the level's own position when it has none).
    engine::Vector3 GetStartPosition() const;
    void SetGoldType(GoldType type);
    void OnGameStarted(Level* level);
    void OnGameFinished(GameMode mode, int rank);
};
