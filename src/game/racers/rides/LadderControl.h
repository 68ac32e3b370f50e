#pragma once
// Least form: the racer's side of a ladder ride — it climbs straight up at the run speed until a
// tap or a ladder exit lets go. The rail and the factor come later. A reset cannot stop it from
// outside; the reset puts the racer's state back itself.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Controller;
class LadderPlatform;

class LadderControl : public engine::Component {
public:
    engine::Vector3 directionBefore{1, 0, 0};

    void StartLadder(LadderPlatform* ladder);
    void ExitLadder();
};
