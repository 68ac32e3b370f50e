// A nickname is outside input (typed, pasted or read back from a damaged store). Whatever the store
// holds, every place that shows the name shows the same cleaned text, literally, and drawing it is safe.
#include <gtest/gtest.h>

#include "ShippedSceneTest.h"
#include "engine/core/Utf8.h"
#include "engine/render/FrameDesc.h"
#include "engine/render/SceneRenderer.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "engine/ui/RichText.h"
#include "game/flow/GameManager.h"
#include "game/progress/SanitizeNickname.h"
#include "game/racers/Controller.h"
#include "game/standings/RankItem.h"
#include "game/standings/RankingManager.h"
#include "game/ui/FinishUi.h"
#include "game/ui/GamePlayUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SearchUi.h"
#include "game/ui/SearchingPlayer.h"
#include "game/ui/UiManagerNew.h"

namespace {

int Occurrences(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
    return n;
}

using HostileNicknameTest = ShippedSceneTest;

TEST_F(HostileNicknameTest, EveryPlaceShowsTheCleanedNameLiterally) {
    struct Case {
        const char* what;
        std::string stored;
    };
    const Case cases[] = {
        {"markup", "<color=#FF0000>Red</color>&lt;b"},
        {"control characters", std::string("a\tb\nc\r\x01\x7f") + "\xC2\x85" + "d"},
        {"invalid UTF-8", "\xFF\xFEok\xC3\x28\xE2\x82"},
        {"placeholder", "a*b"},
        {"placeholders and a tag", "*#<i>*"},
        {"ten thousand characters", std::string(10000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        ResetGameStatics();
        engine::Prefs::DeleteAll();
        engine::Prefs::SetString("nickname", c.stored);
        const std::string name = SanitizeNickname(c.stored);
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(engine::utf8::IsValid(name));

        GameUI::UiManagerNew* ui = LoadMain();
        ASSERT_TRUE(ui);
        GameManager* gm = GameManager::Instance.Get();
        ASSERT_TRUE(gm);
        EXPECT_EQ(ui->mainMenuUi->nicknameInputField->text, name);

        ui->mainMenuUi->playButton->Click();
        ASSERT_TRUE(RunUntil([&] { return ui->gamePlayUi->IsShown(); }, 5 * 60));
        Controller* player = gm->players[0].Get();
        ASSERT_TRUE(player);
        EXPECT_EQ(ui->searchUi->players[0]->playerName->text, name);
        EXPECT_EQ(player->GetPlayerName(), name);
        EXPECT_EQ(player->nameField->text, name);

        // The one rich text that carries the name: it appears once, as written, in its own colour.
        ui->SetEliminatePlayer(player->playerID, player->GetPlayerName(), engine::Color(1, 0.5f, 0));
        const std::string& markup = ui->gamePlayUi->eliminateText->text;
        const auto runs = engine::ui::RichText::Parse(markup);
        EXPECT_EQ(Occurrences(engine::ui::RichText::Plain(markup), name), 1) << markup.substr(0, 120);
        int colouredRuns = 0;
        for (const auto& r : runs)
            if (r.colored) {
                ++colouredRuns;
                EXPECT_EQ(r.text, name);
            }
        EXPECT_EQ(colouredRuns, 1);

        Frame(30);
        bool inStandings = false;
        for (auto& row : RankingManager::Instance->rankItems)
            if (row && row->playerName && row->playerName->text.size() >= name.size() &&
                row->playerName->text.compare(row->playerName->text.size() - name.size(), name.size(), name) == 0)
                inStandings = true;
        EXPECT_TRUE(inStandings);

        // What the renderer is handed holds the name as it is shown, on screen and over the racer.
        engine::render::FrameDesc frame;
        engine::SceneRenderer::Build(frame);
        bool onScreen = false, overRacer = false;
        for (const auto& e : frame.ui)
            if (e.type == engine::render::UiElement::Type::Text && e.text.text.find(name) != std::string::npos) onScreen = true;
        for (const auto& t : frame.worldTexts)
            if (t.text == name) overRacer = true;
        EXPECT_TRUE(onScreen);
        EXPECT_TRUE(overRacer);

        // Nobody taps, so the player's race ends early; the leaderboard then lists the name.
        ASSERT_TRUE(RunUntil([&] { return ui->finishUi->IsShown(); }, 200 * 60));
        bool onBoard = false;
        for (auto& item : ui->finishUi->leaderBoardPanel.leaderBoardItems)
            if (item && item->playerNameText && item->playerNameText->text == name) onBoard = true;
        EXPECT_TRUE(onBoard);
    }
}

}  // namespace
