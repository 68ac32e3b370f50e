#pragma once
// The platform's store-review service, as a local stand-in: nothing leaves the machine. "May request
// now" follows the "analytics" setting "storeReviewAllowed" (true); a request shows the dialog the game
// installed (its rate-us panel) on a later frame, never inside the call. The engine knows no game
// screen, so the game hands its dialog over with SetDialog.
#include <functional>

namespace engine {

class StoreReview {
public:
    static bool CanRequestReview();
    static void RequestReview();
    static void SetDialog(std::function<void()> show);

    static int Requests();         // requests made since the start (or the last engine reset)
    static int DialogsShown();
};

}  // namespace engine
