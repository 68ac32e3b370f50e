/*
 * Drives small decorations, each component working on its own object. Only the arrows cooperate:
 * DirectionArrowManager draws one colour list at start, and hands each listed arrow the sprite at
 * the index of that arrow's direction. The scrolling, rotating and self-removing components do
 * their work every frame, while MaterialColorPair is a plain lookup.
 */
#include "game/props/visual/VisualComponents.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/ThemeManager.h"

REGISTER_COMPONENT(DirectionArrow);
REGISTER_COMPONENT(DirectionArrowManager);
REGISTER_COMPONENT(ScrollTexture);
REGISTER_COMPONENT(ItemRotation);
REGISTER_COMPONENT(AutoDestroyParticleSystem);
REGISTER_COMPONENT(MaterialColorPair);
REGISTER_COMPONENT(DistanceHelper);

void DirectionArrow::Start() {
    if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::ui::SpriteRenderer>();
}

void DirectionArrow::SetArrowSprite(const std::string& sprite) {
    // The manager's Start may call this before the arrow's own Start has run, so the renderer is
    // looked up here as well.
    if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::ui::SpriteRenderer>();
    if (auto* r = spriteRenderer.Get()) r->sprite = sprite;
}

const std::vector<std::string>& DirectionArrowManager::List(int index) const {
    // The theme's lists first; a level's own lists serve where no theme gives any (test levels).
    if (ThemeManager* theme = ThemeManager::Instance.Get()) {
        // An index other than 1 or 2 means green, so the initial -1 of chosenList is valid here.
        const auto& themed = index == 1 ? theme->blueArrows : index == 2 ? theme->redArrows : theme->greenArrows;
        if (!themed.empty()) return themed;
    }
    return index == 1 ? blueArrows : index == 2 ? redArrows : greenArrows;
}

void DirectionArrowManager::Start() {
    chosenList = engine::Random::Int(0, 2);
    const std::vector<std::string>& list = List(chosenList);
    for (const auto& h : arrows) {
        DirectionArrow* arrow = h.Get();
        if (!arrow) continue;
        // The enum value is the list index: cc90 is 2 and takes the third sprite. A negative value
        // from data turns into a huge size_t and fails the range check below.
        const size_t i = static_cast<size_t>(arrow->direction);
        // A short list in data must not index past its end; the arrow keeps the sprite it has.
        if (i >= list.size()) {
            engine::Log::Warning("Direction arrow '" + engine::Excerpt(arrow->name()) + "': arrow list " +
                                 std::to_string(chosenList) + " has no sprite for direction " + std::to_string(i));
            continue;
        }
        arrow->SetArrowSprite(list[i]);
    }
}

void ScrollTexture::Start() {
    if (auto* mr = gameObject()->GetComponent<engine::MeshRenderer>()) textureOffset = mr->instanceMaterial()->textureOffset;
}

void ScrollTexture::Update() {
    auto* mr = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!mr) return;
    auto mat = mr->instanceMaterial();
    // With speed 0.05, a one second step from offset 0.98 gives 1.03, which wraps to 0.03. A
    // negative speed keeps the offset between -1 and 0 once it is there.
    const float d = engine::Time::deltaTime * scrollSpeed;
    // Wrapped so a decoration left running for hours keeps float precision in its offset.
    if (scrollHorizontally) textureOffset.x = std::fmod(mat->textureOffset.x + d, 1.0f);
    else textureOffset.x = mat->textureOffset.x;
    if (scrollVertically) textureOffset.y = std::fmod(mat->textureOffset.y + d, 1.0f);
    else textureOffset.y = mat->textureOffset.y;
    // Both axes are written back, so an axis that does not scroll was first copied from the
    // material to keep its current value.
    mat->textureOffset = textureOffset;
}

// The step is not scaled by frame time: (0,2,0) turns 120 degrees a second at 60 frames and 60
// degrees at 30.
void ItemRotation::LateUpdate() { transform().Rotate(direction); }

void AutoDestroyParticleSystem::Update() {
    auto* ps = gameObject()->GetComponent<engine::ParticleSystem>();
    // The whole object goes, with its other components, not just the particle system.
    if (ps && !ps->IsAlive()) engine::Engine::Destroy(gameObject());
}

// The first entry with an equal name wins, so order matters for duplicates; a texture not in the
// table gives opaque red.
engine::Color MaterialColorPair::GetColor(const std::string& texture) const {
    for (const MatColorPair& p : colors)
        if (p.texture == texture) return p.color;
    return engine::Color(1, 0, 0, 1);
}
