#pragma once
// Side view of a level for the level designer: platforms, props, AI markers, the route and the
// predicted jump paths, written to a PNG without a window.
#include <string>

struct PreviewResult {
    bool ok = false;
    std::string error;
    int paths = 0;  // predicted paths drawn
    int width = 0, height = 0;
    int legendTop = 0;  // the picture's rows from here down hold the legend
};

PreviewResult RenderLevelPreview(const std::string& levelPath, const std::string& outPng, int width = 1800);
