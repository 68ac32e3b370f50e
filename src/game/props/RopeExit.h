#pragma once
// Marks the place where a racer climbing a rope lets go; contact routing does the rest.
#include "engine/core/Component.h"

class RopeExit : public engine::Component {};
