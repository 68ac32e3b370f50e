#pragma once
// Least form: the marker where a rope ride ends.
#include "engine/core/Component.h"

class RopeExit : public engine::Component {};
