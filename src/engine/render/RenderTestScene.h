#pragma once
// A demo frame that exercises every feature of the renderer: the look check and the benchmark.
#include "engine/render/FrameDesc.h"

namespace engine::render {

// Fills frame with a side-on course: ground, blocks, four racers in different poses, coins,
// labels in several scripts, particles and the countdown picture. time animates poses and coins.
void RenderTestScene(FrameDesc& frame, float time = 0.35f);

}  // namespace engine::render
