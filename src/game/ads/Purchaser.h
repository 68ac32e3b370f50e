#pragma once
// A place in the scene kept for in-app purchases; the game sells nothing for money, so it holds nothing.
#include "engine/core/Component.h"

class Purchaser : public engine::Component {};
