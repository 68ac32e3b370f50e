#pragma once
// One pooled coin. The coin manager owns every coin it makes and moves it between its pool
// (inactive) and the coins laid in the level (active); the visible child spins.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

enum class CoinType { type1 = 0, type2 = 1, type3 = 2 };

class Coin : public engine::Component {
public:
    CoinType type = CoinType::type1;
    // The visible coin (the object's first child, or the coin itself when it has none); it spins.
    engine::Handle<engine::Object> goldTransform;

    // Saved as "coinType": "type" names the component in scene files.
    template <class V>
    void Fields(V& v) { v("coinType", type); }

    void Awake() override;

    // Collected by the player's racer: hands the coin back to the manager.
    void PoolCoin();
    engine::Transform* GoldTransform() const;
};
