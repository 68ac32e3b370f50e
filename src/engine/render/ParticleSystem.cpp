/*
 * Keeps a flag, a start time and a seed, and derives age and liveness from the clock on demand;
 * expiry leaves the flag set.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

namespace engine {

REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Play() {
    playing = true;
    startTime = Time::time;
    ++seed;
}

float ParticleSystem::Age() const { return static_cast<float>(Time::time - startTime); }

bool ParticleSystem::IsAlive() const {
    if (!playing || !isActiveAndEnabled()) return false;
    return loop || Age() < lifetime;
}

}  // namespace engine
