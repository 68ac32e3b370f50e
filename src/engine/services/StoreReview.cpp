/*
 * Counts each review request at once and leaves the dialog to a posted call. That call looks the
 * state up when it runs, so a dialog installed after the request but before that later frame is
 * still shown.
 */
#include "engine/services/StoreReview.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/detail/LaterCalls.h"

namespace engine {
namespace {

struct State {
    std::function<void()> dialog;
    int requests = 0;
    int shown = 0;
};

State& S() { return Engine::StateResetWithEngine<State>(); }

}  // namespace

bool StoreReview::CanRequestReview() { return ServiceSettings::Bool("analytics", "storeReviewAllowed", true); }

void StoreReview::RequestReview() {
    ++S().requests;
    detail::LaterCalls::Post([] {
        State& s = S();
        if (!s.dialog) {
            Log::Info("store review: requested, but the game has no rating dialog");
            return;
        }
        // Counted before the dialog runs, so a dialog that reads DialogsShown finds itself
        // included.
        ++s.shown;
        s.dialog();
    });
}

void StoreReview::SetDialog(std::function<void()> show) { S().dialog = std::move(show); }
int StoreReview::Requests() { return S().requests; }
int StoreReview::DialogsShown() { return S().shown; }

}  // namespace engine
