#pragma once
// Least form: the marker where a ladder ride ends.
#include "engine/core/Component.h"

class LadderExit : public engine::Component {};
