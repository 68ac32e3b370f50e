/*
 * Gathers the switchable parts of a model behind handles, so that a racer can show or hide them
 * without knowing which ones the model has.
 */
#pragma once
// The root of one character model under a racer: its animator, effects and the icons above it.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/WorldText.h"

class CharacterBase : public engine::Component {
public:
    int id = 0;
    engine::Handle<engine::Object> stepFx;
    engine::Handle<engine::Object> slideFx;
    engine::Handle<engine::Object> crown;
    engine::Handle<engine::Object> skull;
    // UpdateRank writes its text and SetRankState shows or hides its object.
    engine::Handle<engine::ui::WorldText> rankField;
    // Looked up by Awake on the same object and therefore left out of Fields. GetAnim gives null
    // before Awake has run or when the object has no animator.
    engine::Handle<engine::Animator> anim;
    // The skin's material name (drawn by the renderer when one exists).
    std::string skinMaterial;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("stepFx", stepFx);
        v("slideFx", slideFx);
        v("crown", crown);
        v("skull", skull);
        v("rankField", rankField);
        v("skinMaterial", skinMaterial);
    }

    void Awake() override;

    engine::Animator* GetAnim() const { return anim.Get(); }
    void SetActiveCharacter(const std::string& material);
    void SetDisableCharacter();
    void SetCrownState(bool on) { Show(crown.Get(), on); }
    void SetSkullState(bool on) { Show(skull.Get(), on); }
    void SetRankState(bool on);
    void SetStepState(bool on) { Show(stepFx.Get(), on); }
    void SetSlideState(bool on) { Show(slideFx.Get(), on); }
    void SetIconsDirection(const engine::Vector3& direction);
    void UpdateRank(int rank);

private:
    // A null object is skipped, so a model lacking an effect or icon needs no test at the call.
    static void Show(engine::Object* o, bool on) {
        if (o) o->SetActive(on);
    }
};
