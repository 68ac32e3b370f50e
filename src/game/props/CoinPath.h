#pragma once
// A run of coins along the spline on the same object, one every coinDisance.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Spline.h"
#include "game/props/Coin.h"

class CoinPath : public engine::Component {
public:
    CoinType coinType = CoinType::type1;
    float coinDisance = 1;  // along the spline; must be positive
    engine::Handle<engine::Spline> spline;

    template <class V>
    void Fields(V& v) {
        v("coinType", coinType);
        v("coinDisance", coinDisance);
    }

    void Awake() override;

    engine::Spline* GetComputer() const;
    CoinType GetPathType() const { return coinType; }
    float GetCoinDistance() const { return coinDisance; }
};
