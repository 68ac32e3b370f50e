/*
 * Copies the back buffer of the current GL context into memory as a top-down RGBA image and
 * encodes such images as PNG. Capture chains the two steps and makes the pixels opaque in between.
 * A failed read shows as an image with no pixels, a failed save as false with a logged error.
 */
#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine::render {

PixelImage Screenshot::Read(int width, int height) {
    PixelImage img;
    if (width <= 0 || height <= 0 || !SDL_GL_GetCurrentContext()) return img;
    img.width = width;
    img.height = height;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows start at the bottom; images start at the top.
    img.rgba.resize(raw.size());
    size_t row = size_t(width) * 4;
    // With height 3, image row 0 takes GL row 2, row 1 takes row 1 and row 2 takes row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&img.rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    return img;
}

bool Screenshot::SavePng(const PixelImage& img, const std::string& path) {
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() < size_t(img.width) * size_t(img.height) * 4) {
        Log::Error("Screenshot: nothing to save to " + path);
        return false;
    }
    // The surface borrows the pixels of img instead of copying them, so img has to outlive it;
    // freeing the surface leaves them alone. RGBA32 names the byte order R, G, B, A on either
    // endianness.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height, 32,
                                           img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error(std::string("Screenshot: ") + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) Log::Error("Screenshot: could not write " + path + ": " + IMG_GetError());
    return ok;
}

bool Screenshot::Capture(int width, int height, const std::string& path) {
    PixelImage img = Read(width, height);
    if (img.rgba.empty()) {
        Log::Error("Screenshot: no frame to read for " + path);
        return false;
    }
    // The window's alpha means nothing; save it opaque.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return SavePng(img, path);
}

}  // namespace engine::render
