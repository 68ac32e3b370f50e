#pragma once
// Racers that stand still where a test puts them, a game manager holding them, and the fixture files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/racers/CharacterBase.h"
#include "game/racers/Controller.h"

class StandingsTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
        gm = engine::Engine::CreateObject("gm")->AddComponent<GameManager>();
        // The manager numbers its racers when it starts; let that happen before the test adds any.
        Frame();
    }

    // A racer in the race, standing at a place. Its own updates are off: the test moves it and sets
    // its laps. It wears a model with a crown and a skull, both hidden.
    Controller* Racer(const std::string& name, engine::Vector3 at, int laps = 0, bool ai = true) {
        engine::LogCapture quiet;  // a bare racer has no body; its complaints are not the subject here
        engine::Object* o = engine::Engine::CreateObject(name);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<Controller>();
        c->SetEnabled(false);
        c->playerName = name;
        c->isAIPlayer = ai;
        c->isGamePlaying = true;
        c->isPlayerActive = true;
        c->lapCount = laps;
        c->playerRank = 0;
        c->playerID = static_cast<int>(gm->players.size());
        engine::Object* model = engine::Engine::CreateObject("Model", o);
        auto* cb = model->AddComponent<CharacterBase>();
        cb->crown = engine::Engine::CreateObject("Crown", model);
        cb->skull = engine::Engine::CreateObject("Skull", model);
        cb->crown->SetActive(false);
        cb->skull->SetActive(false);
        c->activeCharacter = cb;
        gm->players.push_back(c);
        gm->activePlayerCount = static_cast<int>(gm->players.size());
        return c;
    }
    static bool Crown(const Controller* c) { return c->activeCharacter->crown->activeSelf(); }
    static bool Skull(const Controller* c) { return c->activeCharacter->skull->activeSelf(); }

    GameManager* gm = nullptr;
};
