#include "game/props/CoinPath.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(CoinPath);

void CoinPath::Awake() { spline = GetComponent<engine::Spline>(); }

engine::Spline* CoinPath::GetComputer() const {
    if (engine::Spline* s = spline.Get()) return s;
    // A path asked before it was woken (or whose spline was added later) still finds its spline.
    return GetComponent<engine::Spline>();
}
