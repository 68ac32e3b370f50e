#pragma once
// Small interface helpers: sizing world sprites in pixels, telling a second active display, and
// two stand-ins that do nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {
class Object;
}

namespace GameUI::Tools {

// Measures and sizes an object's world sprite; without a sprite renderer the measures are 0, the
// setters do nothing and the rectangle is the zero rectangle.
class SpriteSizeUtility : public engine::Component {
public:
    static float GetWidthInPixels(const engine::Object* o);
    static float GetHeightInPixels(const engine::Object* o);
    static float GetWidthInWorld(const engine::Object* o);
    static float GetHeightInWorld(const engine::Object* o);
    // Scale x and y together, so the proportions stay; nothing when the current size is 0.
    static void SetWidthInPixels(engine::Object* o, float width);
    static void SetHeightInPixels(engine::Object* o, float height);
    // Width first, then height, so the height is exact.
    static void SetSizeInPixels(engine::Object* o, float width, float height);
    // The world rectangle around the object's position, placed by the sprite's pivot.
    static engine::ui::Rect GetWorldRect(const engine::Object* o);
};

class MultiDisplayUtils : public engine::Component {
public:
    // Whether each display the device reports is active, the first being the window's. The desktop
    // game shows on one display only; tests set others.
    static inline std::vector<bool> displays{true};
    static bool IsMultiDisplay();
    static bool IsMultiDisplay(const std::vector<bool>& activeFlags);
};

class AdsCallbackStub : public engine::Component {
public:
    static void Callback(const std::function<void(const std::string&)>& callback);
};

class EmptyScriptStub : public engine::Component {
public:
    static void Empty();
};

}  // namespace GameUI::Tools
