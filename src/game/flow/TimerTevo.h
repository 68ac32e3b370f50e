#pragma once
// The tester's run timer: the flow starts it at GO and stops it when the player's fixed-lap race
// ends. It counts game seconds while running and writes them on its label.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class TimerTevo : public engine::Component {
public:
    static inline engine::Handle<TimerTevo> instance;

    engine::Handle<engine::ui::Text> timerTxt;
    bool running = false;
    float elapsed = 0;

    template <class V>
    void Fields(V& v) { v("timerTxt", timerTxt); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartTimer();
    void EndTimer();
    // Seconds with two decimals, "12.34".
    static std::string Format(float seconds);

private:
    void Show();
};
