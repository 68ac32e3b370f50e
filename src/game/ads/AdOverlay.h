#pragma once
// The placeholder the ad networks' stand-ins show: a full-screen, modal ad drawn above every other
// screen (which kind and network, a countdown, a close button once it may close, a skip button for
// interstitials), and the primary banner's band at the bottom centre. While the ad is on screen the
// engine blocks game input; the presses it swallows are routed here, to the ad's own buttons.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class AdOverlay : public engine::Component {
public:
    static inline engine::Handle<AdOverlay> instance;
    static constexpr int kSortingOrder = 1000;

    // The overlay on its own canvas under parent (the mediator's object, kept across scene loads).
    static AdOverlay* Create(engine::Object* parent);

    engine::Handle<engine::Object> screen;
    engine::Handle<engine::ui::Text> title;
    engine::Handle<engine::ui::Text> countdown;
    engine::Handle<engine::ui::Button> closeButton;
    engine::Handle<engine::ui::Button> skipButton;
    engine::Handle<engine::Object> banner;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    bool AdShown() const;
    bool BannerShown() const;

private:
    void Refresh();
};
