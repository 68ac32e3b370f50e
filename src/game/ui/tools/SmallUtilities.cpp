/*
 * Measures a sprite by multiplying its renderer's bounds by the object's world scale, then by
 * pixels per unit when pixels are wanted. The setters work backwards from the same measure: they
 * compare the wanted pixels with the current ones and multiply the local scale by that ratio.
 * Nothing is cached, so every call reads the transform as it stands.
 */
#include "game/ui/tools/SmallUtilities.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/SpriteRenderer.h"

namespace GameUI::Tools {

REGISTER_COMPONENT_AS(GameUI::Tools::SpriteSizeUtility, "SpriteSizeUtility");
REGISTER_COMPONENT_AS(GameUI::Tools::MultiDisplayUtils, "MultiDisplayUtils");
REGISTER_COMPONENT_AS(GameUI::Tools::AdsCallbackStub, "AdsCallbackStub");
REGISTER_COMPONENT_AS(GameUI::Tools::EmptyScriptStub, "EmptyScriptStub");

using engine::ui::SpriteRenderer;

namespace {
const SpriteRenderer* RendererOf(const engine::Object* o) { return o ? o->GetComponent<SpriteRenderer>() : nullptr; }

// Bounds of 2 by 1 under a world scale of 3 give 6 by 3; at 100 pixels per unit PixelSize turns
// that into 600 by 300.
engine::Vector2 WorldSize(const engine::Object* o) {
    const SpriteRenderer* r = RendererOf(o);
    if (!r) return {};
    engine::Vector2 b = r->boundsSize();
    engine::Vector3 s = o->transform().lossyScale();
    return {b.x * s.x, b.y * s.y};
}

engine::Vector2 PixelSize(const engine::Object* o) {
    const SpriteRenderer* r = RendererOf(o);
    if (!r) return {};
    engine::Vector2 w = WorldSize(o);
    return {w.x * r->pixelsPerUnit, w.y * r->pixelsPerUnit};
}

// Scales local x and y by factor; a zero or broken current size cannot be scaled to anything.
void ScaleBy(engine::Object* o, float wanted, float current) {
    // The finite checks keep NaN and infinity out of the transform, where later measures would
    // read them back. For example, 200 wanted over 50 current gives a factor of 4, and a local
    // scale of (1, 2, 1) becomes (4, 8, 1).
    if (!o || !(current != 0) || !std::isfinite(current) || !std::isfinite(wanted)) return;
    const float f = wanted / current;
    engine::Vector3 s = o->transform().localScale();
    o->transform().SetLocalScale({s.x * f, s.y * f, s.z});
}
}  // namespace

float SpriteSizeUtility::GetWidthInPixels(const engine::Object* o) { return PixelSize(o).x; }
float SpriteSizeUtility::GetHeightInPixels(const engine::Object* o) { return PixelSize(o).y; }
float SpriteSizeUtility::GetWidthInWorld(const engine::Object* o) { return WorldSize(o).x; }
float SpriteSizeUtility::GetHeightInWorld(const engine::Object* o) { return WorldSize(o).y; }

void SpriteSizeUtility::SetWidthInPixels(engine::Object* o, float width) {
    if (RendererOf(o)) ScaleBy(o, width, GetWidthInPixels(o));
}
void SpriteSizeUtility::SetHeightInPixels(engine::Object* o, float height) {
    if (RendererOf(o)) ScaleBy(o, height, GetHeightInPixels(o));
}
// The second call measures what the first left: a 100 by 50 sprite asked for 200 by 200 becomes
// 200 by 100, then 400 by 200.
void SpriteSizeUtility::SetSizeInPixels(engine::Object* o, float width, float height) {
    SetWidthInPixels(o, width);
    SetHeightInPixels(o, height);
}

engine::ui::Rect SpriteSizeUtility::GetWorldRect(const engine::Object* o) {
    const SpriteRenderer* r = RendererOf(o);
    if (!r) return {};
    // The pivot as a share of the sprite's own pixels: the object's scale moves the corners, not the
    // pivot's place on the picture.
    const float px = r->pixelSize.x != 0 ? r->pivot.x / r->pixelSize.x : 0.0f;
    // A picture with no height counts its pivot as 0, which avoids a division by zero.
    const float py = r->pixelSize.y != 0 ? r->pivot.y / r->pixelSize.y : 0.0f;
    const engine::Vector2 w = WorldSize(o);
    const engine::Vector3 p = o->transform().position();
    // A pivot share of (0.5, 0.25), a world size of 2 by 4 and a position of (10, 20) put the
    // rectangle's corner at (9, 19).
    return {p.x - w.x * px, p.y - w.y * py, w.x, w.y};
}

bool MultiDisplayUtils::IsMultiDisplay() { return IsMultiDisplay(displays); }

bool MultiDisplayUtils::IsMultiDisplay(const std::vector<bool>& active) {
    if (active.size() <= 1) return false;
    // Starts at 1 because entry 0 is the window's own display: {true, false, true} gives true,
    // {true, false} gives false.
    for (size_t i = 1; i < active.size(); ++i)
        if (active[i]) return true;
    return false;
}

void AdsCallbackStub::Callback(const std::function<void(const std::string&)>&) {}

void EmptyScriptStub::Empty() {}

}  // namespace GameUI::Tools
