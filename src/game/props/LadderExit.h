#pragma once
// The marker near a ladder's top end: a climbing racer that enters it lets go.
#include "engine/core/Component.h"

class LadderExit : public engine::Component {};
