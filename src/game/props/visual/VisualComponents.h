#pragma once
// Small components that level and scene data put on decorations and effects: direction arrows,
// scrolling textures, rotating items, effects that remove themselves, a texture-to-colour table and
// the designer's distance markers.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/SpriteRenderer.h"

enum class ArrowDirection { cc0 = 0, cc45 = 1, cc90 = 2, cc135 = 3, cc180 = 4, cc225 = 5, cc270 = 6, cc315 = 7 };

class DirectionArrow : public engine::Component {
public:
    ArrowDirection direction = ArrowDirection::cc0;
    engine::Handle<engine::ui::SpriteRenderer> spriteRenderer;
    template <class V>
    void Fields(V& v) { v("direction", direction); }
    void Start() override;
    void SetArrowSprite(const std::string& sprite);
};

class DirectionArrowManager : public engine::Component {
public:
    std::vector<engine::Handle<DirectionArrow>> arrows;
    // One sprite per direction each; index 0 green, 1 blue, 2 red. The theme manager's lists win.
    std::vector<std::string> greenArrows, blueArrows, redArrows;
    int chosenList = -1;  // working value: the colour this level copy drew
    template <class V>
    void Fields(V& v) {
        v("arrows", arrows); v("greenArrows", greenArrows); v("blueArrows", blueArrows); v("redArrows", redArrows);
    }
    void Start() override;
    const std::vector<std::string>& List(int index) const;
};

class ScrollTexture : public engine::Component {
public:
    float scrollSpeed = 0.05f;
    bool scrollHorizontally = true;
    bool scrollVertically = true;
    engine::Vector2 textureOffset{};
    template <class V>
    void Fields(V& v) {
        v("scrollSpeed", scrollSpeed); v("scrollHorizontally", scrollHorizontally); v("scrollVertically", scrollVertically);
    }
    void Start() override;
    void Update() override;
};

class ItemRotation : public engine::Component {
public:
    engine::Vector3 direction{};  // euler degrees per frame
    template <class V>
    void Fields(V& v) { v("direction", direction); }
    void LateUpdate() override;
};

class AutoDestroyParticleSystem : public engine::Component {
public:
    template <class V>
    void Fields(V&) {}
    void Update() override;
};

struct MatColorPair {
    std::string texture;
    engine::Color color = engine::Color::white();
    template <class V>
    void Fields(V& v) { v("texture", texture); v("color", color); }
};

class MaterialColorPair : public engine::Component {
public:
    std::vector<MatColorPair> colors;
    template <class V>
    void Fields(V& v) { v("colors", colors); }
    engine::Color GetColor(const std::string& texture) const;
};

// Marks a start and a finish for the level designer; nothing reads it while racing.
class DistanceHelper : public engine::Component {
public:
    engine::Handle<engine::Object> startPosition, finishPosition;
    float speedMultiplier = 1;
    template <class V>
    void Fields(V& v) { v("startPosition", startPosition); v("finishPosition", finishPosition); v("speedMultiplier", speedMultiplier); }
};
