#pragma once
// Asks the store-review service for its rating dialog every few completed seasons.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

// Rating occasions since the last request; starts at 0 with every run and is never stored.
struct RatingRequestCounter {
    static inline int count = 0;
};

class ZarnRatingController : public engine::Component {
public:
    // The live controller (kept across scene loads); a copy in a reloaded scene removes itself.
    static inline engine::Handle<ZarnRatingController> instance;

    // Occasions that make one request; 0 or 1 ask at every occasion.
    int ratingFreq = 2;

    template <class V>
    void Fields(V& v) {
        v("ratingFreq", ratingFreq);
    }

    void Awake() override;
    void OnDestroy() override;

    // One rating occasion (a completed season): asks when enough have passed and the service allows it.
    void ShowRatingDialog();
    // Asks at once, without counting or asking the service whether it may.
    void RatingBtnClicked();

    bool IsDuplicate() const { return isDuplicate; }

private:
    bool isDuplicate = false;
};
