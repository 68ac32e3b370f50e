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

    // Builds a fixture file; every object it makes is a root of the scene.
    static std::vector<engine::Object*> Load(const std::string& fixture) {
        std::ifstream in(std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/" + fixture);
        std::stringstream ss;
        ss << in.rdbuf();
        engine::Json doc = engine::Json::parse(ss.str(), nullptr, false);
        std::vector<std::string> errors;
        auto roots = engine::Scene::LoadJson(doc.is_object() ? doc["objects"] : engine::Json(), fixture, nullptr, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        return roots;
    }
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 60);
    }
    // Frames until pred holds (true) or the limit passes (false).
    static bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Frame();
        }
        return pred();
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
};
