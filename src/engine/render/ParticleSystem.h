#pragma once
// A simple particle effect (a burst or sparkles) that the renderer draws while it lives.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/FrameDesc.h"

namespace engine {

// A simple particle effect: Play starts it, IsAlive tells whether it still shows.
class ParticleSystem : public Component {
public:
    render::ParticleKind kind = render::ParticleKind::Burst;
    Color color{1, 0.9f, 0.3f, 1};
    float size = 0.2f;
    int count = 20;
    float lifetime = 1.0f;
    float speed = 3.0f;   // burst spread, world units per second
    float radius = 0.6f;  // sparkle area
    bool loop = false;
    // Plays each time the object becomes active, so effect objects shown and hidden by the game
    // replay their effect.
    bool playOnAwake = false;
    template <class V>
    void Fields(V& v) {
        v("kind", kind); v("color", color); v("size", size); v("count", count); v("lifetime", lifetime);
        v("speed", speed); v("radius", radius); v("loop", loop); v("playOnAwake", playOnAwake);
    }
    void OnEnable() override { if (playOnAwake) Play(); }
    void Play();
    void Stop() { playing = false; }
    bool IsAlive() const;
    bool isPlaying() const { return IsAlive(); }
    float Age() const;
    // Changes with every Play, so each play scatters its particles differently.
    uint32_t Seed() const { return seed; }

private:
    bool playing = false;
    double startTime = 0;
    uint32_t seed = 1;
};

}  // namespace engine
