/*
 * Connects the main menu's controls to the game manager, the UI manager and the saved progress.
 * Start wires the buttons, the nickname field and the loading event once, while the gold event is
 * followed only between OnEnable and OnDisable. Each Show refreshes the gold, chooses between
 * season bar and bonus title, and opens the new-map pop-up if the game manager has asked for it.
 * Nicknames pass through SanitizeNickname both when stored and when read from the field.
 */
#include "game/ads/AnalyticsManager.h"
#include "game/ui/MainMenuUi.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SanitizeNickname.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/UiManagerNew.h"
#include "game/ui/WorldRecordUi.h"

REGISTER_COMPONENT_AS(GameUI::MainMenuUi, "MainMenuUi");

namespace GameUI {

namespace {
// An empty string counts as blank too, since all_of is true for an empty range.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

// Without a language control the menu counts as English, so the English bonus title is used.
bool IsEnglish() {
    MultiLanguageControl* lang = MultiLanguageControl::Instance.Get();
    return !lang || lang->CurrentLanguage() == LanguageType::EN;
}

void SetActive(engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.Get()) p->SetActive(on);
}
}  // namespace

void MainMenuUi::Awake() {
    // The first menu to wake keeps the shared handle; a later one does not replace it.
    if (!Instance) Instance = this;
}

void MainMenuUi::Start() {
    // Must be set before the CloseStore call below. Keeping the handle lets CloseStore turn on the
    // same camera that OpenStore turned off.
    mainCamera = engine::Camera::main;
    GameManager* gm = GameManager::Instance.Get();
    engine::Handle<MainMenuUi> self(this);
    if (engine::ui::InputField* field = nicknameInputField.Get()) {
        // Filling in the stored name is not an edit by the player, so the field's listeners are
        // not told.
        if (gm) field->SetTextWithoutNotify(gm->GetPlayerName());
        field->onEndEdit.Subscribe(this, [self](const std::string& text) {
            if (MainMenuUi* m = self.Get()) m->OnNicknameEdited(text);
        });
    }
    if (engine::ui::Button* b = playButton.Get())
        b->onClick.Subscribe(this, [] {
            if (GameManager* g = GameManager::Instance.Get()) g->StartSearching();
        });
    if (engine::ui::Button* b = recordButton.Get())
        b->onClick.Subscribe(this, [self] {
            if (MainMenuUi* m = self.Get()) m->OnRecordButtonClicked();
        });
    if (engine::ui::Button* b = openStoreButton.Get())
        b->onClick.Subscribe(this, [self] {
            if (MainMenuUi* m = self.Get()) m->OpenStore();
        });
    if (engine::ui::Button* b = closeStoreButton.Get())
        b->onClick.Subscribe(this, [self] {
            if (MainMenuUi* m = self.Get()) m->CloseStore();
        });
    if (engine::ui::Button* b = popupOkButton.Get())
        b->onClick.Subscribe(this, [self] {
            if (MainMenuUi* m = self.Get()) SetActive(m->popupPanel, false);
        });
    // Brings the panels and the camera to a known state, whatever the scene was saved with.
    CloseStore();
    GameManager::LoadingFinishedEvent.Subscribe(this, [self] {
        if (MainMenuUi* m = self.Get()) m->OnLoadingFinished();
    });
}

void MainMenuUi::OnEnable() {
    engine::Handle<MainMenuUi> self(this);
    GameManager::GoldCountChanged.Subscribe(this, [self](int gold) {
        if (MainMenuUi* m = self.Get()) m->OnGoldCountChanged(gold);
    });
}

void MainMenuUi::OnDisable() { GameManager::GoldCountChanged.UnsubscribeAll(this); }

void MainMenuUi::OnDestroy() {
    GameManager::LoadingFinishedEvent.UnsubscribeAll(this);
    GameManager::GoldCountChanged.UnsubscribeAll(this);
    // Only the menu that holds the shared handle clears it, so destroying a second one leaves the
    // first reachable.
    if (Instance.Get() == this) Instance = nullptr;
}

void MainMenuUi::Show(bool shown) {
    UiPanelBase::Show(shown);
    GameManager* gm = GameManager::Instance.Get();
    if (gm) SetGoldText(gm->GoldCount());
    CheckForBonusLevel();
    if (!gm || !gm->showMapPopup) return;
    // The request is used up here, so the pop-up opens once per request and not at each later
    // Show.
    gm->showMapPopup = false;
    const int index = GetFirstUncompletedMapIndex();
    WorldRecordUi* records = nullptr;
    if (UiManagerNew* ui = UiManagerNew::Instance.Get()) records = ui->worldRecordUi.Get();
    if (engine::ui::Image* image = newMapPopupImage.Get()) {
        // The list of pictures comes from the scene and the map list from remote tuning: they may disagree.
        if (records && index >= 0 && index < static_cast<int>(records->mapSprites.size())) {
            image->sprite = records->mapSprites[index];
        } else {
            // Clears the picture of an earlier pop-up, which would otherwise show the wrong map.
            // The pop-up still opens, without a picture.
            image->sprite.clear();
            engine::Log::Warning("MainMenuUi: no map picture for map index " + std::to_string(index));
        }
    }
    SetActive(popupPanel, true);
}

// The season bar and the bonus titles exclude each other: a due bonus race hides the bar and shows
// the one title that fits the language, otherwise both titles are hidden.
void MainMenuUi::CheckForBonusLevel() {
    ++bonusLevelChecks;
    GameManager* gm = GameManager::Instance.Get();
    const bool bonus = gm && gm->ShouldGoBonusMode();
    const bool english = IsEnglish();
    SetActive(bonusLevelTitle, bonus && english);
    SetActive(bonusLevelTitleForeign, bonus && !english);
    if (ProgressBarScript* bar = progressBarScript.Get()) bar->gameObject()->SetActive(!bonus);
}

// Reads the field without storing anything. A blank field gives the game manager's name, or stays
// blank when there is no manager.
std::string MainMenuUi::GetUserName() const {
    const engine::ui::InputField* field = nicknameInputField.Get();
    std::string name = field ? SanitizeNickname(field->text) : std::string();
    if (IsBlank(name))
        if (GameManager* gm = GameManager::Instance.Get()) name = gm->GetPlayerName();
    return name;
}

void MainMenuUi::OnNicknameEdited(const std::string& text) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    const std::string clean = SanitizeNickname(text);
    engine::ui::InputField* field = nicknameInputField.Get();
    if (IsBlank(clean)) {
        // An empty name would leave the player nameless in the standings: keep the stored one.
        if (field) field->SetTextWithoutNotify(gm->GetPlayerName());
        return;
    }
    gm->SavePlayerName(clean);
    // Writes back only when cleaning changed the text, so the field shows exactly the name that
    // was stored.
    if (field && field->text != clean) field->SetTextWithoutNotify(clean);
}

void MainMenuUi::OpenStore() {
    SetActive(mainPanel, false);
    SetActive(storePanel, true);
    if (engine::Camera* cam = mainCamera.Get()) cam->SetEnabled(false);
}

void MainMenuUi::CloseStore() {
    SetActive(mainPanel, true);
    SetActive(storePanel, false);
    if (engine::Camera* cam = mainCamera.Get()) cam->SetEnabled(true);
}

// Map list entries count from one and completed IDs from zero, hence the entry - 1. With a list of
// 1, 2, 3 and completed ID 0, entry 1 is skipped and entry 2 gives index 1. When all are completed
// the result is the list size less one, here 2; an empty list or no manager gives -1, which Show
// treats as having no picture.
int MainMenuUi::GetFirstUncompletedMapIndex() const {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return -1;
    const std::vector<int> completed = PlayerData::GetCompletedMapIDs();
    for (int entry : gm->mapList)
        if (std::find(completed.begin(), completed.end(), entry - 1) == completed.end()) return entry - 1;
    return static_cast<int>(gm->mapList.size()) - 1;
}

void MainMenuUi::OnRecordButtonClicked() {
    if (UiManagerNew* ui = UiManagerNew::Instance.Get()) ui->ShowPanel(PanelType::WorldRecord);
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->WorldRecordButtonClicked();
}

void MainMenuUi::OnLoadingFinished() {
    // Whether the record button shows is decided when loading ends, not in Start.
    if (engine::ui::Button* b = recordButton.Get()) b->gameObject()->SetActive(WorldRecordUi::RecordButtonShown());
}

void MainMenuUi::OnGoldCountChanged(int gold) { SetGoldText(gold); }

void MainMenuUi::SetGoldText(int gold) {
    if (engine::ui::Text* t = goldText.Get()) t->SetText(std::to_string(gold));
}

}  // namespace GameUI
