/*
 * Counts completed seasons and asks the store-review service for its dialog once enough have
 * passed. GameManager calls ShowRatingDialog when a season is completed; the dialog registered in
 * Awake looks up the panel manager each time it is shown.
 */
#include "game/ads/ZarnRatingController.h"

#include <climits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/StoreReview.h"
#include "game/common/PersistentInstance.h"
#include "game/ui/UiManagerNew.h"

REGISTER_COMPONENT(ZarnRatingController);

void ZarnRatingController::Awake() {
    if (!ClaimPersistentInstance(instance, this)) {
        isDuplicate = true;
        return;
    }
    // The service's dialog is the game's rate-us panel, in whichever scene is loaded when it shows.
    engine::StoreReview::SetDialog([] {
        if (GameUI::UiManagerNew* ui = GameUI::UiManagerNew::Instance.Get()) ui->ShowRateUsPanel();
        else engine::Log::Warning("rating: no panel manager to show the rate-us panel");
    });
}

void ZarnRatingController::OnDestroy() {
    // A duplicate was never the instance, so its destruction must not remove the dialog that the
    // live controller registered.
    if (instance.Get() != this) return;
    instance = nullptr;
    engine::StoreReview::SetDialog(nullptr);
}

void ZarnRatingController::ShowRatingDialog() {
    if (RatingRequestCounter::count < INT_MAX) ++RatingRequestCounter::count;
    // With ratingFreq 2 the first season leaves the count at 1 and the second asks. While the
    // service refuses, the count stays, so the next season tries again.
    if (RatingRequestCounter::count >= ratingFreq && engine::StoreReview::CanRequestReview()) {
        engine::Log::Info("rating: requesting the rating dialog after " + std::to_string(RatingRequestCounter::count) + " seasons");
        engine::StoreReview::RequestReview();
        RatingRequestCounter::count = 0;
    }
}

void ZarnRatingController::RatingBtnClicked() { engine::StoreReview::RequestReview(); }
