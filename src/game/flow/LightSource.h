#pragma once
// Least form: the scene light's shadow mode only, until the renderer's light exists.
#include "engine/core/Component.h"

class LightSource : public engine::Component {
public:
    enum Shadows { None = 0, Soft = 1 };

    Shadows shadows = Soft;

    template <class V>
    void Fields(V& v) { v("shadows", shadows); }
};
