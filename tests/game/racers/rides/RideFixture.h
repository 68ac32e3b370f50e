#pragma once
// The rides course (start, zipline, air boots, finish) with a player and one computer racer.
#include "engine/core/Engine.h"
#include "game/props/AirBootsPlatform.h"
#include "game/props/Zipline.h"
#include "game/racers/RacerTestSupport.h"
#include "game/racers/rides/AirBootsControl.h"
#include "game/racers/rides/ZiplineControl.h"

class RideCourseTest : public RacerTest {
protected:
    Controller* racer = nullptr;
    Zipline* rail = nullptr;
    AirBootsPlatform* pad = nullptr;

    void Race() {
        LoadFixture("rides/zipline-airboots.json");
        StartRace();
        racer = Racer("Player");
        ASSERT_NE(racer, nullptr);
        rail = engine::Engine::FindObjectOfType<Zipline>();
        pad = engine::Engine::FindObjectOfType<AirBootsPlatform>();
        ASSERT_NE(rail, nullptr);
        ASSERT_NE(pad, nullptr);
    }
    // Racing, in the air at a point, still, nothing ridden last.
    void Park(const engine::Vector3& at, PlayerState s = PlayerState::OnAir) {
        PlaceFree(racer, at, s);
        racer->GetRigidbody()->SetKinematic(false);
    }
};
