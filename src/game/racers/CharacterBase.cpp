/*
 * Switches a character model and its icons on and off for the racer that owns it. The handles to
 * icons and text are tested before use, so a model without them still works.
 */
#include "game/racers/CharacterBase.h"

#include "engine/render/FigureRenderer.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(CharacterBase);

void CharacterBase::Awake() {
    anim = GetComponent<engine::Animator>();
    // Crown and skull start hidden, whatever the scene has set, until a rank calls for them.
    SetSkullState(false);
    SetCrownState(false);
}

void CharacterBase::SetActiveCharacter(const std::string& material) {
    gameObject()->SetActive(true);
    // The name is kept even when no renderer is there to take it.
    skinMaterial = material;
    if (auto* figure = GetComponent<engine::FigureRenderer>()) figure->SetMaterial(material);
}

void CharacterBase::SetDisableCharacter() { gameObject()->SetActive(false); }

void CharacterBase::SetRankState(bool on) {
    if (engine::ui::WorldText* t = rankField.Get()) t->gameObject()->SetActive(on);
}

void CharacterBase::SetIconsDirection(const engine::Vector3& direction) {
    if (engine::Object* c = crown.Get()) c->transform().SetRight(direction);
    if (engine::Object* s = skull.Get()) s->transform().SetRight(direction);
    // The text's parent is turned, not the text itself; a label without a parent keeps its
    // heading.
    if (engine::ui::WorldText* t = rankField.Get())
        if (engine::Transform* p = t->transform().parent()) p->SetRight(direction);
}

void CharacterBase::UpdateRank(int rank) {
    if (engine::ui::WorldText* t = rankField.Get()) t->SetText(std::to_string(rank));
}
