#pragma once
// Lays the level's coins along its coin paths at each countdown, pools them, spins them all in step
// and turns a collected coin into gold.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/props/Coin.h"

class CoinPath;

class CoinManager : public engine::Component {
public:
    std::vector<engine::Handle<Coin>> coinTemplates;  // one per type
    std::vector<engine::Handle<Coin>> coinPool;       // inactive, ready for reuse
    std::vector<engine::Handle<Coin>> activeCoins;    // laid in the current level
    // Collect effects, used in turn. Drawing them comes with the renderer; here they are placed and shown.
    std::vector<engine::Handle<engine::Object>> coinCollectedParticles;
    int collectEffectIndex = 0;
    int collectedCoinCountInOneLevel = 0;
    float spinAngle = 0;
    engine::Handle<engine::Object> currentCollectEffect;

    static inline engine::Handle<CoinManager> instance;

    template <class V>
    void Fields(V& v) {
        v("coinTemplates", coinTemplates);
        v("coinCollectedParticles", coinCollectedParticles);
    }

    void Awake() override;
    void Update() override;

    // Re-lays every coin path on an active object, from the pool first.
    void CreateLevelCoins();
    // Collects a laid coin: gold, effect, back to the pool. A coin that is not laid is ignored.
    void PoolCoin(Coin* coin);
    void PoolAllCoins();
    // An active coin of the type, from the pool or a new copy of its template; nullptr without a template.
    Coin* GetCoin(CoinType type);
    void CollectCoinAt(const engine::Vector3& point);
    void PlaceCoinsAlongPath(CoinPath* path);

    // Degrees per second of the shared spin.
    static constexpr float kSpinSpeed = 120.0f;
    // A path never lays more coins than this (a tiny spacing in data would otherwise stall the countdown).
    static constexpr int kMaxCoinsPerPath = 5000;
};
