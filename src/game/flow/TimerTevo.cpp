/*
 * Adds each frame's delta time to elapsed while running and rewrites the label. StartTimer counts
 * from zero again, and EndTimer leaves the final time on show.
 */
#include "game/flow/TimerTevo.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(TimerTevo);

void TimerTevo::Start() { instance = this; }

void TimerTevo::Update() {
    if (!running) return;
    elapsed += engine::Time::deltaTime;
    Show();
}

void TimerTevo::OnDestroy() {
    // Another timer may have taken the handle in its Start, so only the current holder clears it.
    if (instance.Get() == this) instance = nullptr;
}

void TimerTevo::StartTimer() {
    running = true;
    elapsed = 0;
    Show();
}

void TimerTevo::EndTimer() {
    running = false;
    Show();
}

std::string TimerTevo::Format(float seconds) { return engine::FormatFixed(seconds, 2); }

void TimerTevo::Show() {
    if (engine::ui::Text* t = timerTxt.Get()) t->SetText(Format(elapsed));
}
