/*
 * Lays coins along the level's paths, spins them and recycles them. A coin's handle moves between
 * activeCoins and coinPool, and its object is switched on or off along with the move.
 * CreateLevelCoins first takes back the coins still lying about, then has PlaceCoinsAlongPath
 * fetch coins through GetCoin, which makes a copy when the pool has no match. PoolCoin is the way
 * back for a collected coin and adds the gold through CollectCoinAt.
 */
#include "game/props/CoinManager.h"

#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Spline.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/progress/SaturatingAdd.h"
#include "game/props/CoinPath.h"

REGISTER_COMPONENT(CoinManager);

namespace {
// The last step may land a hair short of the end through rounding; that is the end, not a coin.
constexpr double kEndFraction = 1.0 - 1e-9;

std::string TypeText(CoinType t) { return std::to_string(static_cast<int>(t)); }

// Starts the collect effect. Effects are drawn by the renderer from the active object; there is no
// particle simulation to restart here.
void PlayEffect(engine::Object& effect) {
    if (auto* ps = effect.GetComponent<engine::ParticleSystem>()) ps->Play();
}
}  // namespace

void CoinManager::Awake() { instance = this; }

void CoinManager::Update() {
    // One angle serves all coins, so a newly laid coin turns in step with the others. At 120
    // degrees per second a turn takes 3 seconds, and the wrap at 360 keeps the float small enough
    // to stay precise.
    spinAngle = std::fmod(spinAngle + engine::Time::deltaTime * kSpinSpeed, 360.0f);
    for (const auto& h : activeCoins)
        if (Coin* c = h.Get()) c->GoldTransform()->SetLocalEulerAngles({0, spinAngle, 0});
}

void CoinManager::CreateLevelCoins() {
    collectedCoinCountInOneLevel = 0;
    // Pooling comes before laying, so the last level's coins are reused instead of copied.
    PoolAllCoins();
    for (CoinPath* path : engine::Engine::FindObjectsOfType<CoinPath>()) PlaceCoinsAlongPath(path);
}

void CoinManager::PoolAllCoins() {
    for (const auto& h : activeCoins) {
        // Handles whose coin no longer exists are not pooled and vanish with the clear below.
        if (Coin* c = h.Get()) {
            c->gameObject()->SetActive(false);
            coinPool.push_back(h);
        }
    }
    activeCoins.clear();
}

Coin* CoinManager::GetCoin(CoinType type) {
    for (auto it = coinPool.begin(); it != coinPool.end(); ++it) {
        Coin* c = it->Get();
        if (!c || c->type != type) continue;
        // The handle is copied out first, because erase invalidates the iterator and the element
        // it points to.
        engine::Handle<Coin> h = *it;
        coinPool.erase(it);
        c->gameObject()->SetActive(true);
        activeCoins.push_back(h);
        return c;
    }
    const Coin* original = nullptr;
    for (const auto& t : coinTemplates)
        if (t && t->type == type) {
            original = t.Get();
            break;
        }
    if (!original) {
        engine::Log::Error("CoinManager: no coin template of type " + TypeText(type) + "; no coin laid");
        return nullptr;
    }
    Coin* copy = engine::Instantiate(original);
    if (!copy) return nullptr;
    // Switched on explicitly, so the result is active like a pooled coin even if the template is
    // kept inactive.
    copy->gameObject()->SetActive(true);
    activeCoins.push_back(copy);
    return copy;
}

void CoinManager::PlaceCoinsAlongPath(CoinPath* path) {
    if (!path) return;
    engine::Spline* spline = path->GetComputer();
    const std::string where = "coin path '" + path->name() + "'";
    if (!spline) {
        engine::Log::Error("CoinManager: " + where + " has no spline; skipped");
        return;
    }
    const double spacing = path->GetCoinDistance();
    // Written as a negated test so that NaN is turned away as well. A spacing of 0 would never
    // move along the path.
    if (!(spacing > 0)) {
        engine::Log::Error("CoinManager: " + where + " has a coin distance that is not positive; skipped");
        return;
    }
    double fraction = 0;
    // The coin is laid before the step, so a path shorter than the spacing still gets one at its
    // start. On a path of length 10 with spacing 2 the coins lie at 0, 2, 4, 6 and 8; the end
    // itself gets none.
    for (int laid = 0;; ++laid) {
        if (laid == kMaxCoinsPerPath) {
            engine::Log::Error("CoinManager: " + where + " stops at " + std::to_string(kMaxCoinsPerPath) + " coins");
            return;
        }
        Coin* coin = GetCoin(path->GetPathType());
        if (!coin) return;
        coin->transform().SetPosition(spline->PointAt(fraction));
        fraction = spline->Travel(fraction, spacing);
        if (fraction >= kEndFraction) return;
    }
}

void CoinManager::PoolCoin(Coin* coin) {
    if (!coin) return;
    auto it = std::find_if(activeCoins.begin(), activeCoins.end(),
                           [coin](const engine::Handle<Coin>& h) { return h.Get() == coin; });
    // Two contacts in one step can hand over the same coin; only the first counts.
    if (it == activeCoins.end()) return;
    // The effect needs the coin's position, so it is read before the coin is switched off. The
    // iterator stays valid, as CollectCoinAt does not touch activeCoins.
    CollectCoinAt(coin->GoldTransform()->position());
    engine::Handle<Coin> h = *it;
    activeCoins.erase(it);
    coin->gameObject()->SetActive(false);
    coinPool.push_back(h);
}

void CoinManager::CollectCoinAt(const engine::Vector3& point) {
    // Counts the coin even when there is no game manager to take the gold.
    ++collectedCoinCountInOneLevel;
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->SetGoldCount(SaturatingAdd(gm->GoldCount(), 1));
    } else {
        engine::Log::Warning("CoinManager: no game manager; a collected coin adds no gold");
    }
    if (!coinCollectedParticles.empty()) {
        // Effects take turns: with 3 of them, index 4 picks number 1. The index moves on even if
        // the chosen effect is gone, so one dead handle does not block the rest.
        const size_t i = static_cast<size_t>(collectEffectIndex) % coinCollectedParticles.size();
        if (engine::Object* effect = coinCollectedParticles[i].Get()) {
            effect->SetActive(true);
            effect->transform().SetPosition(point);
            PlayEffect(*effect);
            currentCollectEffect = effect;
        }
    }
    ++collectEffectIndex;
}
