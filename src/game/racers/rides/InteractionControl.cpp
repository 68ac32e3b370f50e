#include "game/racers/rides/InteractionControl.h"
