#pragma once
// Takes the pointer presses on a native-ad view, so they never fall through to what lies below; it
// does nothing with them.
#include "engine/ui/PointerDownHandler.h"

class NativeAdClickHandler : public engine::ui::PointerDownHandler {};
