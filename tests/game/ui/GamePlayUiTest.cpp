// The race HUD as shipped (prefabs/ui/GamePlay.json) in the scene fixture, stepped by frames.
#include <gtest/gtest.h>

#include <string>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/RecordManager.h"
#include "game/standings/RankingManager.h"
#include "game/ui/GamePlayUi.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/common/TextFormat.h"

using GameUI::GamePlayUi;
using GameUI::MultiLanguageControl;

// Drives the race HUD from the scene fixture and checks the lap line, the visible panels, the
// elimination line, the record clock, the gold counter and the growing final-lap word. Each test
// calls Load first, since that fills hud and gm and runs the frame in which the word builds its
// tween. A test then sets race state on the game manager and the static switches of
// FirebaseController, calls Show or a setter, and reads the result back from the HUD's own
// objects. Checks that depend on time move the engine on with Frame or RunUntil and measure
// against engine time.
class GamePlayUiTest : public GameTestBase {
protected:
    GamePlayUi* hud = nullptr;
    GameManager* gm = nullptr;
    void Load(LanguageType lang = LanguageType::EN) {
        LoadFixture("ui/hud-finish-scene.json");
        ASSERT_TRUE(MultiLanguageControl::Instance);
        // The language has to be set before the first frame below, because the tween made there
        // depends on it: eight letter tracks for English, a single track for the translated word.
        MultiLanguageControl::Instance->SetCurrentLanguage(lang);
        hud = engine::Engine::FindObjectOfType<GamePlayUi>(true);
        gm = GameManager::Instance.Get();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(gm, nullptr);
        Frame();  // starts: the final-lap word makes its tween
    }
    // Tells whether the word's tween is running now, so a tween left over from an earlier step
    // would also count. Callers that want to know whether one call started it must reset the
    // animation first.
    bool Animating() const { return hud->finalLapTextAnim->animationScript->isPlaying; }
    // The width the screen draws an element at: the UI draws rects, so a scale must reach the rect.
    static float DrawnWidth(const engine::Handle<engine::Object>& o) {
        return o->GetComponent<engine::ui::RectTransform>()->rect().width;
    }
    std::string LapText() const { return hud->lapText->text; }
};

// A graphic with raycastTarget set can catch pointer input, so every graphic below the HUD must
// have it off, including any added to the prefab later.
TEST_F(GamePlayUiTest, NothingOnTheHudTakesThePointer) {
    Load();
    int graphics = 0;
    for (auto* g : hud->gameObject()->GetComponentsInChildren<engine::ui::Graphic>(true)) {
        ++graphics;
        EXPECT_FALSE(g->raycastTarget) << g->gameObject()->name;
    }
    // Keeps the loop above from passing on an empty or half-loaded HUD, where there would be few
    // graphics to check.
    EXPECT_GT(graphics, 20);
    // The standings rows come with the HUD: five rows, each with its text and markers.
    ASSERT_TRUE(RankingManager::Instance);
    ASSERT_EQ(RankingManager::Instance->rankItems.size(), 5u);
    for (auto& row : RankingManager::Instance->rankItems) {
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->playerName && row->lastPlayerImage && row->eliminatedRed && row->outlineGo);
    }
}

// The line shows lap index + 1 over the lap count, so index 1 of 3 reads "2/3". From index count -
// 1 on it shows the final-lap word instead. The word animates only on the step that reaches that
// index: with three laps, index 2 starts it and index 3 keeps the text without starting it again.
TEST_F(GamePlayUiTest, LapLineCountsUpToTheFinalLapWord) {
    Load();
    struct Step {
        int lapIndex;
        const char* text;
        bool animates;
    };
    struct Case {
        const char* name;
        int lapCount;
        bool bonus;
        int lapCountOnBonus;
        bool lapShown;
        std::vector<Step> steps;  // the first is the Show itself (lap index 0)
    } cases[] = {
        {"three laps", 3, false, 1, true, {{0, "1/3", false}, {1, "2/3", false}, {2, "FINAL LAP", true}, {3, "FINAL LAP", false}}},
        {"one lap", 1, false, 1, true, {{0, "FINAL LAP", true}, {1, "FINAL LAP", false}}},
        {"one-lap bonus", 1, true, 1, false, {{0, "FINAL LAP", false}}},
        {"two-lap bonus", 2, true, 2, true, {{0, "1/2", false}, {1, "FINAL LAP", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->gameMode = GameMode::fixedLap;
        gm->lapCount = c.lapCount;
        gm->isBonusMode = c.bonus;
        FirebaseController::LapCountOnBonus = c.lapCountOnBonus;
        hud->finalLapTextAnim->ResetAnimation();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // Stops the tween of the previous step, so that Animating reports only what the next
            // call starts.
            hud->finalLapTextAnim->ResetAnimation();
            // Show takes the lap count from the game manager and starts at index 0. With a single
            // lap that is already the final one, so Show itself has to start the animation.
            if (i == 0) hud->Show(true);
            else hud->SetLapCount(s.lapIndex, c.lapCount);
            // The text is set even when the lap line is hidden: the one-lap bonus race holds
            // "FINAL LAP" but neither shows nor animates it.
            EXPECT_EQ(LapText(), s.text) << "lap index " << s.lapIndex;
            EXPECT_EQ(Animating(), s.animates) << "lap index " << s.lapIndex;
        }
        EXPECT_EQ(hud->lapGo->activeSelf(), c.lapShown);
        // 200 frames at 60 a second are about 3.3 seconds, longer than the 2.84 second removal
        // delay of the English word, so no removal from this case can fire during the next one.
        Frame(200);  // the scheduled removals run out
    }
}

// The lap line shows in a fixed-lap race, follows ShowLapOnBR in battle royale, and in a bonus
// race needs more than one bonus lap, so 0 and 1 hide it and 3 shows it. Gold shows in a bonus
// race or with InGameGold on, and the time panel in a record run. Each row sets every switch,
// because the values carry over from the row before.
TEST_F(GamePlayUiTest, ShowDecidesWhichHudPartsAreVisible) {
    Load();
    struct Case {
        GameMode mode;
        bool showLapOnBR, bonus;
        int lapCountOnBonus;
        bool record, inGameGold;
        bool lap, gold, time;
    } cases[] = {
        {GameMode::fixedLap, false, false, 1, false, false, true, false, false},
        {GameMode::battleRoyale, true, false, 1, false, false, true, false, false},
        {GameMode::battleRoyale, false, false, 1, false, false, false, false, false},
        {GameMode::fixedLap, false, true, 1, false, false, false, true, false},   // one-lap bonus
        {GameMode::fixedLap, false, true, 0, false, false, false, true, false},
        {GameMode::fixedLap, false, true, 3, false, false, true, true, false},
        {GameMode::fixedLap, false, false, 1, true, false, true, false, true},    // world-record run
        {GameMode::battleRoyale, true, false, 1, false, true, true, true, false}, // gold switched on
    };
    for (const Case& c : cases) {
        gm->gameMode = c.mode;
        gm->lapCount = 3;
        FirebaseController::ShowLapOnBR = c.showLapOnBR;
        gm->isBonusMode = c.bonus;
        FirebaseController::LapCountOnBonus = c.lapCountOnBonus;
        gm->isRecordMode = c.record;
        FirebaseController::InGameGold = c.inGameGold;
        // Switched on beforehand so that the check below proves Show hides the line, rather than
        // finding it already hidden.
        hud->eliminateGo->SetActive(true);
        hud->Show(true);
        SCOPED_TRACE(std::string("mode ") + ToString(c.mode) + " bonus " + std::to_string(c.bonus) + " laps on bonus " +
                     std::to_string(c.lapCountOnBonus) + " record " + std::to_string(c.record));
        EXPECT_EQ(hud->lapGo->activeSelf(), c.lap);
        EXPECT_EQ(hud->goldPanel->activeSelf(), c.gold);
        EXPECT_EQ(hud->timePanel->activeSelf(), c.time);
        EXPECT_FALSE(hud->eliminateGo->activeSelf());
        EXPECT_TRUE(hud->IsShown());
    }
    hud->Show(false);
    EXPECT_FALSE(hud->IsShown());
}

// The name goes into rich text, so its "<" is escaped to "&lt;" and "<i>" stays plain text. The
// "*" inside the name must survive too: only the template's own "*" is a placeholder. The colour
// is written as hex per channel, where 0.5 * 255 = 127.5 rounds up to 128, or 80.
TEST_F(GamePlayUiTest, EliminationLineColoursTheNameAndShowsHostileNamesLiterally) {
    Load();
    hud->SetEliminateInfo(3, "a*b<i>", engine::Color(1, 0.5f, 0));
    EXPECT_TRUE(hud->eliminateGo->activeSelf());
    EXPECT_TRUE(hud->eliminateText->richText);
    EXPECT_EQ(hud->eliminateText->text, "<color=#FF8000>a*b&lt;i></color> is about to be eliminated!");
    // Parsing the markup back shows what is drawn: one coloured run with the name exactly as
    // given, then the rest of the sentence.
    auto runs = engine::ui::RichText::Parse(hud->eliminateText->text);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "a*b<i>");
    EXPECT_TRUE(runs[0].colored);
    EXPECT_EQ(runs[1].text, " is about to be eliminated!");
    // Every "*" of the template takes the name; a template without one shows no name.
    EXPECT_EQ(GamePlayUi::EliminateSentence("* and *", "x", engine::Color(0.2f, 0.4f, 0.6f)),
              "<color=#336699>x</color> and <color=#336699>x</color>");
    EXPECT_EQ(GamePlayUi::EliminateSentence("Watch out!", "x", engine::Color(1, 0, 0)), "Watch out!");
    // The next Show hides the line again.
    hud->Show(true);
    EXPECT_FALSE(hud->eliminateGo->activeSelf());
}

TEST_F(GamePlayUiTest, RecordClockShowsZeroUntilTheFirstTickAndIsFollowedOnce) {
    Load();
    auto& clock = RecordManager::Instance().ClockTicked;
    gm->isRecordMode = true;
    // A record run switches panels several times with the record flag set.
    for (int i = 0; i < 5; ++i) hud->Show(i == 1);
    EXPECT_EQ(hud->timeText->text, "00.00");
    EXPECT_EQ(clock.Count(), 1u);
    // The last Show above was a hide, yet the tick still reaches the text: following the clock
    // depends on the record flag, not on the HUD being visible.
    clock.Invoke(7.5f);
    EXPECT_EQ(hud->timeText->text, "07.50");
    clock.Invoke(123.456f);
    EXPECT_EQ(hud->timeText->text, "123.46");
    // The race clock, run by the game manager's frames.
    RecordManager::Instance().StartClock();
    Frame(30);
    EXPECT_EQ(hud->timeText->text, TextFormat::Time00(RecordManager::Instance().GetElapsedTime()));
    gm->isRecordMode = false;
    // The listener is dropped by the next Show call after the flag is cleared, and a hiding call
    // is enough.
    hud->Show(false);
    EXPECT_EQ(clock.Count(), 0u);
}

TEST_F(GamePlayUiTest, GoldCollectedDuringTheRaceShowsAtOnce) {
    Load();
    FirebaseController::InGameGold = true;
    hud->Show(true);
    EXPECT_EQ(hud->goldText->text, std::to_string(gm->GoldCount()));
    // No frame and no Show comes between the change and the check, so the new count must reach the
    // text within SetGoldCount itself.
    gm->SetGoldCount(gm->GoldCount() + 7);
    EXPECT_EQ(hud->goldText->text, std::to_string(gm->GoldCount()));
}

TEST_F(GamePlayUiTest, EnglishLettersGrowInTurnAndAreGoneAt284Seconds) {
    Load(LanguageType::EN);
    auto* anim = hud->finalLapTextAnim.Get();
    ASSERT_TRUE(anim->isEnglish);
    ASSERT_EQ(anim->letters.size(), 8u);
    EXPECT_FLOAT_EQ(anim->RemoveDelay(), 2.84f);
    auto& tracks = anim->animationScript->animations;
    ASSERT_EQ(tracks.size(), 8u);
    // Delays run from 0.2 for the first letter to 3.7 for the eighth. They count in tween time,
    // which the speed factor of 5 shortens: the last letter starts after 3.7 / 5 = 0.74 seconds,
    // which is why all of them can be past half size at 1.5 seconds.
    for (size_t i = 0; i < tracks.size(); ++i) EXPECT_FLOAT_EQ(tracks[i].delayOnStart, i * 0.5f + 0.2f);
    EXPECT_FLOAT_EQ(anim->animationScript->speedFactor, 5);
    for (auto& l : anim->letters) EXPECT_EQ(l->transform().localScale(), engine::Vector3(0, 0, 0));
    // Nothing of either word is drawn during the race before the final lap.
    for (auto& l : anim->letters) EXPECT_FLOAT_EQ(DrawnWidth(l), 0) << l->name;
    for (auto* t : anim->finalLapTextForeign->GetComponentsInChildren<engine::ui::Text>(true)) EXPECT_FALSE(t->enabled());

    const float start = engine::Time::time;
    anim->StartAnimation();
    RunUntil([&] { return engine::Time::time - start >= 1.5f; });
    for (auto& l : anim->letters) EXPECT_GT(l->transform().localScale().x, 0.5f) << l->name;
    // A letter is 90 wide at full size, so a scale of 0.5 must draw it 45 wide. This catches a
    // scale that changes on the transform but never reaches the drawn rect.
    for (auto& l : anim->letters) EXPECT_NEAR(DrawnWidth(l), 90 * l->transform().localScale().x, 0.01f) << l->name;
    // Just short of the 2.84 second removal, the last letter must still be up. The next wait ends
    // two frames after the removal time, which leaves room for it to land on a frame boundary.
    RunUntil([&] { return engine::Time::time - start >= 2.80f; });
    EXPECT_GT(anim->letters.back()->transform().localScale().x, 0.5f);
    RunUntil([&] { return engine::Time::time - start >= 2.84f + 2.0f / 60; });
    for (auto& l : anim->letters) EXPECT_EQ(l->transform().localScale(), engine::Vector3(0, 0, 0)) << l->name;
    for (auto& l : anim->letters) EXPECT_FLOAT_EQ(DrawnWidth(l), 0) << l->name;
    EXPECT_FALSE(anim->animationScript->isPlaying);
}

TEST_F(GamePlayUiTest, OtherLanguagesGrowTheTranslatedWordAtHalfSpeed) {
    Load(LanguageType::RU);
    auto* anim = hud->finalLapTextAnim.Get();
    ASSERT_FALSE(anim->isEnglish);
    auto& tracks = anim->animationScript->animations;
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].transform.Get(), anim->finalLapTextForeign.Get());
    EXPECT_FLOAT_EQ(tracks[0].delayOnStart, 0.5f);
    EXPECT_FLOAT_EQ(anim->animationScript->speedFactor, 2.5f);
    EXPECT_FLOAT_EQ(anim->RemoveDelay(), 2.1f);
    gm->gameMode = GameMode::fixedLap;
    gm->lapCount = 2;
    hud->Show(true);
    // Index 1 of 2 is the final lap, so the word is started here through the lap line, as in a
    // race, and not by calling StartAnimation directly.
    hud->SetLapCount(1, 2);
    EXPECT_EQ(LapText(), "ПОСЛЕДНИЙ КРУГ");
    const float start = engine::Time::time;
    RunUntil([&] { return engine::Time::time - start >= 1.0f; });
    EXPECT_GT(anim->finalLapTextForeign->transform().localScale().x, 0.5f);
    EXPECT_GT(DrawnWidth(anim->finalLapTextForeign), 470);
    for (auto* t : anim->finalLapTextForeign->GetComponentsInChildren<engine::ui::Text>(true)) EXPECT_TRUE(t->enabled());
    // The English letters stay at zero width while the translated word is up, so the two words
    // never overlap.
    for (auto& l : anim->letters) EXPECT_FLOAT_EQ(DrawnWidth(l), 0);
    RunUntil([&] { return engine::Time::time - start >= 2.1f + 2.0f / 60; });
    EXPECT_EQ(anim->finalLapTextForeign->transform().localScale(), engine::Vector3(0, 0, 0));
}
