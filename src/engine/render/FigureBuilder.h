#pragma once
// Low-poly racer figures: four characters built from primitives, posed procedurally.
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/render/FrameDesc.h"

namespace engine::render {

// Joint angles in degrees in the figure's side plane (the figure faces +x). Limb angles are measured
// from hanging straight down; positive swings forward. Index 0 is the near side (-z).
struct FigureJoints {
    float hipX = 0, hipY = 0;  // hip offset, in leg lengths
    float bodyPitch = 0;       // the whole body about the hips, positive pitches forward
    float lean = 0;            // torso forward lean
    float headPitch = 0;       // positive looks down
    float thigh[2] = {0, 0}, knee[2] = {0, 0};
    float shoulder[2] = {0, 0}, elbow[2] = {0, 0}, spread[2] = {0, 0};

    static FigureJoints Lerp(const FigureJoints& a, const FigureJoints& b, float t);
};

struct FigurePart {
    MeshKind kind;
    Matrix4 model;
    Color color;
    bool torso = false;   // carries the shirt texture when there is one
    bool detail = false;  // too small to cast a shadow (eyes, nose)
};

class FigureBuilder {
public:
    static constexpr int CharacterCount = 4;
    static FigureJoints PoseJoints(PoseKind kind, float phase);
    static FigureJoints Evaluate(const FigurePose& pose);
    // Appends the figure's parts in world space.
    static void Build(const FigureDesc& figure, std::vector<FigurePart>& out);
};

}  // namespace engine::render
