#pragma once
// Turns UTF-8 text into RGBA pixels with SDL_ttf. Needs no window, so it can be tested headless.
// Glyphs are white (outline black) so one bitmap serves every text colour.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/render/FrameDesc.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine::render {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct TextBitmap {
    SurfacePtr surface;  // RGBA32 (bytes R, G, B, A), rows top to bottom
    int lineHeight = 0;  // pixel height of one line, outline included
    std::string fontUsed;
};

class TextRasterizer {
public:
    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    bool Ok() const { return ready; }
    // Known names: "DejaVuSans", "NotoSansCJK" (Japanese shapes) and "NotoSansCJK-JP", "-KR", "-SC",
    // "-TC" (the collection face of that region), each also with "-Bold"; a path to a .ttf/.ttc/.otf
    // works too. When the font lacks a glyph of the text, the other family is used instead, so CJK
    // asked of DejaVu still shows real glyphs.
    // wrapWidth > 0 wraps lines at that many pixels. Empty text gives no surface.
    TextBitmap Render(const std::string& font, int pixelSize, const std::string& text, bool outline = false,
                      int wrapWidth = 0, HAlign align = HAlign::Left);
    // Pixel height of one line of the font at that size.
    int LineHeight(const std::string& font, int pixelSize);
    // Family name of the face a font name opens ("Noto Sans CJK KR"); empty when nothing opens.
    std::string FaceFamily(const std::string& font);

    // Code points one label draws at most; the font library's time grows past linearly with length and
    // its wrapping copies the whole text onto the stack. Longer text is cut, with one log line per text.
    static constexpr size_t MaxLabelCodePoints = 4096;

    static int OutlineWidth(int pixelSize) {
        return pixelSize >= 24 ? pixelSize / 12 : (pixelSize >= 12 ? 2 : 1);
    }

private:
    struct FontFace {
        std::string path;  // empty: not found
        long index = 0;
    };
    const FontFace& Locate(const std::string& name);
    TTF_Font* Font(const std::string& name, int pixelSize, int outline);
    std::string ResolveFamily(const std::string& name, const std::string& text);

    bool ready = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    std::map<std::string, FontFace> located;  // searched once per name, not per size
    std::set<std::string> warned;
    std::set<size_t> warnedLong;  // hashes: a long text is not kept whole just to log it once
};

}  // namespace engine::render
