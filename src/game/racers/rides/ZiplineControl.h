#pragma once
// Least form: the racer's side of a zipline ride — the catch and the release by a tap; the motor
// drives the racer along its move direction meanwhile. The rail comes later.
#include "engine/core/Component.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class Zipline;

class ZiplineControl : public engine::Component, public InteractionControl {
public:
    void StartZipline(Zipline* zipline);
    void JumpOnZipline();
    void StopControl() override { StopAllRoutines(); }
};
