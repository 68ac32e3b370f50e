#pragma once
// Reads the default framebuffer back and writes PNG files. Read before the buffer swap.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom

    // Pixel at x, y with y measured from the bottom, like GL and the pointer.
    const uint8_t* At(int x, int yFromBottom) const {
        return &rgba[(size_t(height - 1 - yFromBottom) * size_t(width) + size_t(x)) * 4];
    }
};

class Screenshot {
public:
    static PixelImage Read(int width, int height);
    static bool SavePng(const PixelImage& image, const std::string& path);
    // Read and save in one go.
    static bool Capture(int width, int height, const std::string& path);
};

}  // namespace engine::render
