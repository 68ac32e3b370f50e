#pragma once
// Switches the five full-screen panels (exactly one shown at a time) and answers the race flow's
// screen requests. Hidden panels stay active: they keep running and keep their subscriptions.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/common/Enums.h"
#include "game/ui/BonusFinishUi.h"
#include "game/ui/BonusLoadingUi.h"
#include "game/ui/FinishUi.h"
#include "game/ui/GamePlayUi.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/SearchUi.h"
#include "game/ui/WorldRecordUi.h"

class Level;

namespace GameUI {

class UiManagerNew : public engine::Component {
public:
    // The live manager; empty once it is destroyed.
    static inline engine::Handle<UiManagerNew> Instance;

    engine::Handle<engine::Camera> uiCamera;
    engine::Handle<MainMenuUi> mainMenuUi;
    engine::Handle<FinishUi> finishUi;
    engine::Handle<SearchUi> searchUi;
    engine::Handle<GamePlayUi> gamePlayUi;
    engine::Handle<engine::Object> rateusPanel;
    engine::Handle<BonusLoadingUi> bonusLoadingUi;
    engine::Handle<BonusFinishUi> bonusFinishUi;
    engine::Handle<WorldRecordUi> worldRecordUi;
    engine::Handle<engine::Object> searchPlatform;
    // In PanelType order; built when the manager wakes.
    std::array<engine::Handle<UiPanelBase>, 5> panels;

    // Last calls, read by the racers' tests.
    int lapIndex = 0, lapTotal = 0, lapCalls = 0;
    int eliminateId = -1, eliminateCalls = 0;
    std::string eliminateName;

    // The store addresses GoToStorePage opens on the phone platforms; values of the build.
    static inline std::string androidPackageId;
    static inline std::string iosAppId;

    template <class V>
    void Fields(V& v) {
        v("uiCamera", uiCamera);
        v("mainMenuUi", mainMenuUi);
        v("finishUi", finishUi);
        v("searchUi", searchUi);
        v("gamePlayUi", gamePlayUi);
        v("rateusPanel", rateusPanel);
        v("bonusLoadingUi", bonusLoadingUi);
        v("bonusFinishUi", bonusFinishUi);
        v("worldRecordUi", worldRecordUi);
        v("searchPlatform", searchPlatform);
    }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ShowPanel(PanelType panel);
    void SetLapCount(int lap, int laps);
    void SetEliminatePlayer(int id, const std::string& name, const engine::Color& color);
    void GoToStorePage();
    void ShowRateUsPanel();
    void HideRateUsPanel();

    void HandleGameStarted(Level* level);
    void HandleGameFinished(GameMode mode, int rank);
    void HandleStartSearching();
    void HandleSearchFinished();

    // True when this manager gave way to an earlier live one.
    bool IsDuplicate() const { return isDuplicate; }

private:
    void BindFlowScreens();
    void BuildPanels();
    bool isDuplicate = false;
    bool subscribed = false;
};

}  // namespace GameUI
