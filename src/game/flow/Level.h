#pragma once
// Least form: a type for the spawned level and the level events; the level component replaces it.
#include "engine/core/Component.h"

class Level : public engine::Component {};
