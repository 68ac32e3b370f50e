#pragma once
// Turns UTF-8 text into RGBA pixels with SDL_ttf. Needs no window, so it can be tested headless.
// Glyphs are white (outline black) so one bitmap serves every text colour.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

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

// One text to draw. Without spans the glyphs are white (tinted when drawn); with spans the bitmap
// carries its colours: the spans' own and baseColor elsewhere (then drawn untinted but for alpha).
struct TextRequest {
    std::string font = "DejaVuSans";
    int pixelSize = 32;
    std::string text;  // UTF-8; control characters and broken sequences are not drawn
    bool outline = false;
    int wrapWidth = 0;  // > 0 wraps lines at that many pixels
    HAlign align = HAlign::Left;
    std::vector<TextSpan> spans;
    Color baseColor{1, 1, 1, 1};
    uint32_t underlineStart = 0, underlineLength = 0;
};

// The size shrink-to-fit chose: the largest pixel size from the minimum to the maximum at which the
// text fits the box (wrapped when asked, no word broken), or the minimum with fits false.
struct TextFit {
    int size = 0;
    bool fits = false;
    int width = 0, height = 0;  // the bitmap at that size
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
    TextBitmap Render(const TextRequest& request);
    // The bitmap size Render would give, without drawing.
    struct Extent {
        int width = 0, height = 0, lines = 0;
        bool brokeWord = false;  // a word wider than the wrap width was cut between its letters
    };
    Extent Measure(const std::string& font, int pixelSize, const std::string& text, int wrapWidth = 0,
                   bool outline = false);
    // Pixel width of one line of text (no wrapping), or of its first prefixBytes, in the font the
    // whole text is drawn with: where a caret goes.
    int LineWidth(const std::string& font, int pixelSize, const std::string& text, size_t prefixBytes = std::string::npos);
    // Shrink to fit in pixels: sizes are rounded to whole pixels and clamped to 4..400. Remembered
    // per (font, text, box, sizes, wrap, outline): texts change rarely and frames are many.
    TextFit FitSize(const std::string& font, const std::string& text, float boxWidth, float boxHeight,
                    float maxSize, float minSize, bool wrap, bool outline = false);
    struct FitCacheStats {
        uint64_t hits = 0, misses = 0;
        size_t entries = 0;
    };
    FitCacheStats FitStats() const { return {fitHits, fitMisses, fitCache.size()}; }
    static constexpr size_t MaxFitEntries = 4096;
    // A text as it is drawn: valid UTF-8, no control characters but line breaks (tabs become spaces).
    static std::string Drawable(const std::string& text);
    // Pixel height of one line of the font at that size.
    int LineHeight(const std::string& font, int pixelSize);
    // Whether the font itself (no fallback) has a glyph for the code point.
    bool HasGlyph(const std::string& font, uint32_t codePoint);
    // Family name of the face a font name opens ("Noto Sans CJK KR"); empty when nothing opens.
    std::string FaceFamily(const std::string& font);

    // Code points one label draws at most; the font library's time grows past linearly with length and
    // its wrapping copies the whole text onto the stack. Longer text is cut, with one log line per text.
    static constexpr size_t MaxLabelCodePoints = 4096;

    // A bitmap side never exceeds this many pixels (textures are limited, memory too): a longer line
    // is cut and lines past it are not drawn.
    static constexpr int MaxBitmapSide = 8192;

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
    struct Line {
        size_t begin = 0, end = 0;  // bytes of the drawable text, trailing spaces left out
        int width = 0;
    };
    struct Laid {
        std::string text;  // drawable, cut to the label bound
        std::string family;
        std::vector<Line> lines;
        int outline = 0, width = 0, height = 0, lineSkip = 0;
        bool brokeWord = false;
        std::vector<uint32_t> byteMap;  // request byte -> drawable byte (size = request + 1)
    };
    bool Lay(const std::string& font, int pixelSize, const std::string& text, int wrapWidth, bool outline,
             Laid& out);

    bool ready = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    std::map<std::string, FontFace> located;  // searched once per name, not per size
    std::set<std::string> warned;
    std::set<size_t> warnedLong;  // hashes: a long text is not kept whole just to log it once
    std::unordered_map<std::string, TextFit> fitCache;
    uint64_t fitHits = 0, fitMisses = 0;
};

}  // namespace engine::render
