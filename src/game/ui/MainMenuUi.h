#pragma once
// The main menu panel: nickname, play, gold, the record button, the season bar (or the bonus title
// when a bonus race is due) and the new-map pop-up shown after a bonus race.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ui/ProgressBarScript.h"
#include "game/ui/UiPanelBase.h"

namespace GameUI {

class MainMenuUi : public UiPanelBase {
public:
    static inline engine::Handle<MainMenuUi> Instance;

    engine::Handle<ProgressBarScript> progressBarScript;
    engine::Handle<engine::ui::InputField> nicknameInputField;
    engine::Handle<engine::ui::Button> playButton;
    engine::Handle<engine::Object> mainPanel;
    engine::Handle<engine::Object> popupPanel;
    engine::Handle<engine::ui::Image> newMapPopupImage;
    engine::Handle<engine::ui::Button> popupOkButton;
    engine::Handle<engine::ui::Button> openStoreButton, closeStoreButton;
    engine::Handle<engine::ui::Button> recordButton;
    engine::Handle<engine::Object> storePanel;
    engine::Handle<engine::Object> bonusLevelTitle;
    engine::Handle<engine::Object> bonusLevelTitleForeign;
    engine::Handle<engine::ui::Text> goldText;
    engine::Handle<engine::Camera> mainCamera;

    // How often the menu was asked whether a bonus race is due.
    int bonusLevelChecks = 0;

    template <class V>
    void Fields(V& v) {
        v("progressBarScript", progressBarScript);
        v("nicknameInputField", nicknameInputField);
        v("playButton", playButton);
        v("mainPanel", mainPanel);
        v("popupPanel", popupPanel);
        v("newMapPopupImage", newMapPopupImage);
        v("popupOkButton", popupOkButton);
        v("openStoreButton", openStoreButton);
        v("closeStoreButton", closeStoreButton);
        v("recordButton", recordButton);
        v("storePanel", storePanel);
        v("bonusLevelTitle", bonusLevelTitle);
        v("bonusLevelTitleForeign", bonusLevelTitleForeign);
        v("goldText", goldText);
    }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Show(bool shown) override;
    void CheckForBonusLevel();
    // The nickname field's current text, stored or not.
    std::string GetUserName() const;
    void OpenStore();
    void CloseStore();
    int GetFirstUncompletedMapIndex() const;
    void OnRecordButtonClicked();
    void OnLoadingFinished();
    void OnGoldCountChanged(int gold);
    // End of the nickname edit: stores the cleaned name; a blank one brings the stored name back.
    void OnNicknameEdited(const std::string& text);

private:
    void SetGoldText(int gold);
};

}  // namespace GameUI
