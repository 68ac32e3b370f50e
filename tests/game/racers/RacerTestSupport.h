#pragma once
// Racer tests run the real thing: a fixture level from tests/fixtures loaded into the scene, the
// racer prefab, the Bullet world, stepped one 60 Hz frame at a time.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/racers/Controller.h"

class RacerTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
    }

    static Level* TheLevel() { return engine::Engine::FindObjectOfType<Level>(); }
    static Controller* Racer(const std::string& name = "Player") {
        engine::Object* o = engine::Engine::Find(name);
        return o ? o->GetComponent<Controller>() : nullptr;
    }
    // The race events as the flow raises them: set-up frame, level created, race started.
    static void StartRace() {
        Frame();
        for (Controller* c : engine::Engine::FindObjectsOfType<Controller>()) c->SetActivePlayer();
        GameManager::LevelCreatedEvent.Invoke(TheLevel());
        GameManager::GameStartedEvent.Invoke(TheLevel());
    }
    static void Tap() { engine::Input::QueueTap({100, 100}); }
    static engine::Vector3 Velocity(Controller* c) { return c->GetRigidbody()->velocity(); }
    static engine::Vector3 Position(Controller* c) { return c->transform().position(); }
    // Racing, free in the given state at p, still, with no last platform remembered.
    static void PlaceFree(Controller* c, const engine::Vector3& p, PlayerState s = PlayerState::OnAir,
                          const engine::Vector3& dir = {1, 0, 0}) {
        c->ResetRacer();
        c->ResetLastPlatform();
        c->isGamePlaying = true;
        c->PlaceAt(p);
        c->UpdateState(s);
        c->SetMoveDirection(dir);
    }
};
