/*
 * Breaks UTF-8 text into lines and paints it with SDL_ttf into straight-alpha bitmaps. Lay does
 * the shared work: it filters the text, picks one font for all of it, wraps it and computes its
 * size. Measure reports that size, FitSize searches for a font size through Measure, and Render
 * paints the same layout, so measured and painted text agree. Fonts come from Font, which finds
 * files through Locate and keeps ownership until the destructor, so its pointers are borrowed.
 * Even calls that look like queries fill the shared caches, so calls on one object must not
 * overlap.
 */
#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine::render {
namespace {

// Where a font name is found: files in order of preference (Debian's first), and for a collection
// the family of the face to open.
struct Known {
    std::string name;
    std::vector<const char*> paths;
    std::string family;  // empty: face 0
};

const std::vector<Known>& KnownFonts() {
    static const std::vector<Known> known = [] {
        std::vector<Known> k = {
            {"DejaVuSans",
             {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
              "/usr/share/fonts/TTF/DejaVuSans.ttf"},
             ""},
            {"DejaVuSans-Bold",
             {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
              "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"},
             ""},
        };
        const std::vector<const char*> regular = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                                  "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
                                                  "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc"};
        const std::vector<const char*> bold = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                               "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc",
                                               "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Bold.ttc"};
        // One collection holds every CJK region; the region decides the shapes of shared Han characters.
        // The bare name stays Japanese, as it always drew.
        for (const char* region : {"", "JP", "KR", "SC", "TC"}) {
            // "KR" yields "NotoSansCJK-KR" and "NotoSansCJK-KR-Bold", both looking for the family
            // "Noto Sans CJK KR"; the weight comes from the file, not from the family.
            std::string tag = *region ? std::string("-") + region : std::string();
            std::string family = std::string("Noto Sans CJK ") + (*region ? region : "JP");
            k.push_back({"NotoSansCJK" + tag, regular, family});
            k.push_back({"NotoSansCJK" + tag + "-Bold", bold, family});
        }
        return k;
    }();
    return known;
}

// A face's family matches the wanted one exactly or with a style after it ("... KR Bold"), so that
// "Noto Sans CJK KR" never matches "Noto Sans Mono CJK KR".
bool FamilyMatches(const char* have, const std::string& want) {
    if (!have) return false;
    std::string h = have;
    return h.compare(0, want.size(), want) == 0 && (h.size() == want.size() || h[want.size()] == ' ');
}

// Folds aliases into one spelling before a name becomes a cache key, so that they share one entry.
// Any other name, a file path included, passes unchanged.
std::string Canonical(const std::string& name) {
    if (name == "NotoSansCJK-Regular" || name == "NotoSansCJKjp-Regular") return "NotoSansCJK";
    if (name == "DejaVuSans-Regular") return "DejaVuSans";
    return name;
}

bool IsBold(const std::string& name) { return name.find("Bold") != std::string::npos; }

using engine::utf8::DecodeAt;

// Text drawn in East Asian scripts has no spaces between words: a line may break around any of these.
bool IsWide(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Punctuation that must not begin a line.
bool NoBreakBefore(uint32_t cp) {
    // Lay asks this about the code point that would open the next line; a listed one rules out
    // that break, so the mark stays with the text before it.
    switch (cp) {
        case '!': case ')': case ',': case '.': case ':': case ';': case '?': case ']': case '}':
        case 0x2019: case 0x201D: case 0x2026: case 0x3001: case 0x3002: case 0x300D: case 0x300F:
        case 0x3011: case 0x3009: case 0x300B: case 0x30FC: case 0xFF01: case 0xFF09: case 0xFF0C:
        case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
            return true;
        default:
            return false;
    }
}

// Over-compositing of a straight-alpha RGBA32 bitmap onto another at (x, y), clipped to it.
void Over(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    // Pixels are addressed as four bytes in R, G, B, A order, so both surfaces must be RGBA32.
    // Rows are stepped by pitch, which may be larger than width * 4.
    for (int sy = 0; sy < src->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const uint8_t* srow = static_cast<const uint8_t*>(src->pixels) + size_t(sy) * size_t(src->pitch);
        uint8_t* drow = static_cast<uint8_t*>(dst->pixels) + size_t(dy) * size_t(dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const uint8_t* sp = srow + sx * 4;
            uint8_t* dp = drow + dx * 4;
            const float sa = sp[3] / 255.0f, da = dp[3] / 255.0f;
            // A clear source pixel changes nothing, and skipping it keeps oa above zero for the
            // division below.
            if (sa <= 0) continue;
            // Half-opaque over half-opaque gives 0.5 + 0.5 * 0.5 = 0.75. The colours are weighted
            // by their share of that and divided by it, because the result is stored with straight
            // alpha.
            const float oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k)
                dp[k] = uint8_t(std::lround((sp[k] * sa + dp[k] * da * (1 - sa)) / oa));
            dp[3] = uint8_t(std::lround(oa * 255.0f));
        }
    }
}

SDL_Color ToSdl(const Color& c) {
    // A NaN or infinite channel counts as 1, since clamp and lround give no useful value for it.
    // 0.5 becomes 127.5 and rounds to 128.
    auto b = [](float v) { return Uint8(std::lround(std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Byte length of the first maxCodePoints code points of s (a stray byte counts as one).
size_t CodePointPrefix(const std::string& s, size_t maxCodePoints) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes are passed over, so the cut falls on the first byte of a character.
        // For "aéb" and a limit of 2 the result is 3: one byte for a, two for é.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (seen++ == maxCodePoints) return i;
    }
    return s.size();
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* s) const {
    if (s) SDL_FreeSurface(s);
}

TextRasterizer::TextRasterizer() {
    // After a failed start the object stays usable but draws nothing: Font returns null and Lay
    // returns false while ready is unset.
    if (TTF_Init() != 0) {
        Log::Error(std::string("Text: SDL_ttf failed to start: ") + TTF_GetError());
        return;
    }
    ready = true;
}

TextRasterizer::~TextRasterizer() {
    // Aliased entries share a font object; close each once.
    std::set<TTF_Font*> open;
    for (auto& [key, font] : fonts)
        if (font) open.insert(font);
    for (TTF_Font* font : open) TTF_CloseFont(font);
    fonts.clear();
    // Fonts have to be closed before the library shuts down, and the quit pairs only with a
    // TTF_Init that succeeded.
    if (ready) TTF_Quit();
}

// Resolves a canonical name to a file and a face in it, once per name. A failure is remembered
// too, as an empty path, so a font installed later is not noticed by this object. A name outside
// the table is tried as a file path.
const TextRasterizer::FontFace& TextRasterizer::Locate(const std::string& name) {
    auto it = located.find(name);
    if (it != located.end()) return it->second;
    FontFace face;
    std::error_code ec;
    const Known* known = nullptr;
    for (const Known& k : KnownFonts())
        if (name == k.name) known = &k;
    if (known) {
        for (const char* p : known->paths)
            if (std::filesystem::exists(p, ec)) {
                face.path = p;
                break;
            }
    } else if (std::filesystem::exists(name, ec)) {
        face.path = name;
    }
    if (known && !face.path.empty() && !known->family.empty()) {
        // Face order differs between builds of a collection, so the face is found by its family.
        bool found = false;
        // The size is arbitrary, as only the face count and family names are read. The probe
        // doubles as face 0, which is why the loop leaves it open and it is closed afterwards.
        TTF_Font* probe = TTF_OpenFontIndex(face.path.c_str(), 12, 0);
        long count = probe ? TTF_FontFaces(probe) : 0;
        for (long i = 0; i < count && !found; ++i) {
            TTF_Font* f = i == 0 ? probe : TTF_OpenFontIndex(face.path.c_str(), 12, i);
            if (f && FamilyMatches(TTF_FontFaceFamilyName(f), known->family)) {
                face.index = i;
                found = true;
            }
            if (f && f != probe) TTF_CloseFont(f);
        }
        if (probe) TTF_CloseFont(probe);
        if (!found)
            Log::Warning("Text: no face \"" + known->family + "\" in " + face.path + ", using its first face");
    }
    return located.emplace(name, face).first->second;
}

TTF_Font* TextRasterizer::Font(const std::string& rawName, int pixelSize, int outline) {
    if (!ready) return nullptr;
    std::string name = Canonical(rawName);
    pixelSize = std::clamp(pixelSize, 4, 512);
    // The outline belongs to the key because it is a setting of the font object itself: fill and
    // edge of the same text need two objects.
    auto key = std::make_tuple(name, pixelSize, outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    const FontFace& file = Locate(name);
    if (!file.path.empty()) font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font) {
        if (warned.insert("font:" + name).second)
            Log::Warning("Text: font \"" + Excerpt(name) + "\" not found, using DejaVuSans");
        // The fallback is stored under the asked key as well, so two keys can hold one pointer.
        // The recursion ends after one step, because the inner call already has the fallback name.
        if (name != "DejaVuSans") {
            font = Font("DejaVuSans", pixelSize, outline);
            fonts[key] = font;
            return font;
        }
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    // A null is stored too, so a missing fallback is not searched for again.
    fonts[key] = font;
    return font;
}

// Chooses one font for the whole text: the asked one, then DejaVu Sans, then the CJK font, keeping
// the bold weight. The first that has every glyph wins, otherwise the one lacking the fewest. A
// candidate without a file is judged by the substitute that Font returns for it.
std::string TextRasterizer::ResolveFamily(const std::string& rawName, const std::string& text) {
    std::string name = Canonical(rawName);
    bool bold = IsBold(name);
    std::vector<std::string> chain{name};
    for (const char* alt :
         {bold ? "DejaVuSans-Bold" : "DejaVuSans", bold ? "NotoSansCJK-Bold" : "NotoSansCJK"})
        if (name != alt) chain.push_back(alt);
    std::vector<uint32_t> cps = engine::utf8::CodePoints(text);
    std::string best = name;
    int bestMissing = -1;
    for (const std::string& candidate : chain) {
        // Glyph coverage does not depend on size, so one fixed size serves and keeps the cache
        // small.
        TTF_Font* f = Font(candidate, 16, 0);
        if (!f) continue;
        int missing = 0;
        for (uint32_t cp : cps)
            if (cp >= 0x20 && !TTF_GlyphIsProvided32(f, cp)) ++missing;
        if (missing == 0) return candidate;
        // A strict comparison lets the earlier candidate win a tie, so the asked font is kept
        // unless another covers more.
        if (bestMissing < 0 || missing < bestMissing) {
            bestMissing = missing;
            best = candidate;
        }
    }
    // The "font:" and "glyphs:" prefixes keep the two kinds of warning apart in one set.
    if (warned.insert("glyphs:" + text).second && warned.size() < 200)
        Log::Warning("Text: no font has every glyph of \"" + Excerpt(text) + "\"");
    return best;
}

// Height of the named font alone: it leaves out the outline and the change of font that
// ResolveFamily may make for a given text. With no font at all it is the pixel size.
int TextRasterizer::LineHeight(const std::string& font, int pixelSize) {
    TTF_Font* f = Font(font, pixelSize, 0);
    return f ? TTF_FontHeight(f) : pixelSize;
}

bool TextRasterizer::HasGlyph(const std::string& font, uint32_t codePoint) {
    // The file is checked first, because Font would substitute DejaVu Sans for a missing font and
    // the answer would then concern the wrong face.
    const FontFace& face = Locate(Canonical(font));
    TTF_Font* f = face.path.empty() ? nullptr : Font(font, 16, 0);
    return f && TTF_GlyphIsProvided32(f, codePoint);
}

// Names the face that was really opened, so a missing font reports the family of its fallback.
// Empty when nothing could be opened.
std::string TextRasterizer::FaceFamily(const std::string& font) {
    TTF_Font* f = Font(font, 16, 0);
    const char* family = f ? TTF_FontFaceFamilyName(f) : nullptr;
    return family ? family : "";
}

// Applies the same character filter as Lay, and the two must stay alike or LineWidth would measure
// other text than Render paints. A tab becomes one space, newlines stay, other control characters
// and undecodable bytes go: "a\tb\x01" becomes "a b".
std::string TextRasterizer::Drawable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t len;
        uint32_t cp = DecodeAt(text, i, len);
        // A length of 0 means that nothing decoded here; stepping one byte keeps the loop moving.
        if (len == 0) {
            ++i;
            continue;
        }
        if (cp == '\t')
            out += ' ';
        else if (cp == '\n' || !(cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029))
            out.append(text, i, len);
        i += len;
    }
    return out;
}

// Fills out with the filtered text, its lines as byte ranges of that text, and the bitmap size
// with the outline included. Returns false when there is nothing to lay out or no font. A
// wrapWidth of 0 or less breaks only at newlines.
bool TextRasterizer::Lay(const std::string& fontName, int pixelSize, const std::string& whole, int wrapWidth,
                         bool outline, Laid& out) {
    out = Laid{};
    if (!ready || whole.empty()) return false;
    const size_t kept = CodePointPrefix(whole, MaxLabelCodePoints);
    // Hashes are remembered instead of the long texts, and at most 200 of them, so this set stays
    // small.
    if (kept < whole.size() && warnedLong.size() < 200 && warnedLong.insert(std::hash<std::string>{}(whole)).second)
        Log::Warning("Text: a label of " + std::to_string(whole.size()) + " bytes draws only its first " +
                     std::to_string(MaxLabelCodePoints) + " characters: \"" + Excerpt(whole, 40) + "\"");
    // The drawable text, and where each byte of the asked one went (for the colour spans).
    out.byteMap.assign(kept + 1, 0);
    out.text.reserve(kept);
    for (size_t i = 0; i < kept;) {
        size_t len;
        uint32_t cp = DecodeAt(whole, i, len);
        if (len == 0 || i + len > kept) {
            out.byteMap[i++] = uint32_t(out.text.size());
            continue;
        }
        // Every byte of a character maps to the start of what it became. For "a\x01é" the entries
        // are 0, 1, 1, 1 and the end is 3, so a span over bytes 2 to 4 lands on 1 to 3, the é. A
        // span over dropped characters alone becomes empty.
        for (size_t k = 0; k < len; ++k) out.byteMap[i + k] = uint32_t(out.text.size());
        if (cp == '\t')
            out.text += ' ';
        else if (cp == '\n' || !(cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029))
            out.text.append(whole, i, len);
        i += len;
    }
    out.byteMap[kept] = uint32_t(out.text.size());
    if (out.text.empty()) return false;
    const std::string& text = out.text;

    // The font is chosen for the filtered text, so characters that will not be drawn have no say
    // in it.
    out.family = ResolveFamily(fontName, text);
    TTF_Font* fill = Font(out.family, pixelSize, 0);
    if (!fill) return false;
    out.outline = outline ? OutlineWidth(pixelSize) : 0;
    // At least 1, because the line limit below divides by it.
    out.lineSkip = std::max(TTF_FontLineSkip(fill), 1);
    // The outline is part of the width a wrapped text keeps to.
    if (wrapWidth > 0) wrapWidth = std::max(wrapWidth - 2 * out.outline, 1);
    auto width = [&](size_t b, size_t e) {
        if (e <= b) return 0;
        std::string piece = text.substr(b, e - b);
        int w = 0, h = 0;
        return TTF_SizeUTF8(fill, piece.c_str(), &w, &h) == 0 ? w : 0;
    };
    auto cpAt = [&](size_t i, size_t& len) { return DecodeAt(text, i, len); };
    // The number of lines whose bitmap still keeps within MaxBitmapSide. If that were 1000, with
    // font height 20, outline 2 and skip 22, it gives 976 / 22 + 1 = 45 lines, which are 44 * 22 +
    // 24 = 992 high. The outline is counted even when off, so both variants hold the same lines.
    const int maxLines = std::max(1, (MaxBitmapSide - TTF_FontHeight(fill) - 2 * OutlineWidth(pixelSize)) / out.lineSkip + 1);
    const int maxWidth = MaxBitmapSide - 2 * OutlineWidth(pixelSize);
    // Adds one line without its trailing spaces. Lines past the limit are dropped, and a line too
    // wide for a bitmap is cut to the characters that fit.
    auto push = [&](size_t b, size_t e) {
        if (int(out.lines.size()) >= maxLines) return;
        while (e > b && text[e - 1] == ' ') --e;
        int w = width(b, e);
        if (w > maxWidth) {
            std::string piece = text.substr(b, e - b);
            int extent = 0, count = 0;
            if (TTF_MeasureUTF8(fill, piece.c_str(), maxWidth, &extent, &count) == 0) {
                // The measured count is in characters, while lines are byte ranges, hence the
                // conversion.
                e = b + CodePointPrefix(piece, size_t(std::max(count, 0)));
                w = width(b, e);
            }
        }
        out.lines.push_back({b, e, w});
    };
    for (size_t para = 0; para <= text.size();) {
        size_t pe = text.find('\n', para);
        if (pe == std::string::npos) pe = text.size();
        // An empty paragraph still gets a line, so "a\n\nb" has three lines and "a\n" has two.
        if (wrapWidth <= 0 || para == pe) {
            push(para, pe);
        } else {
            size_t pos = para;
            while (pos < pe && int(out.lines.size()) < maxLines) {
                // Only a window of the rest is measured: a line holds no more glyphs than this.
                size_t windowCps = size_t(wrapWidth) * 4 / size_t(std::max(pixelSize, 1)) + 16;
                size_t windowEnd = pos + CodePointPrefix(text.substr(pos, pe - pos), windowCps);
                std::string rest = text.substr(pos, windowEnd - pos);
                int extent = 0, count = 0;
                // If measuring fails, the byte count stands in. It is never below the number of
                // characters, so the whole window is taken as fitting and the loop goes on.
                if (TTF_MeasureUTF8(fill, rest.c_str(), wrapWidth, &extent, &count) != 0) count = int(rest.size());
                size_t fitEnd = pos + CodePointPrefix(rest, size_t(std::max(count, 0)));
                if (fitEnd >= pe) {
                    push(pos, pe);
                    break;
                }
                // The last place in [pos, fitEnd] where the line may end.
                size_t brk = 0;
                // Zero can mean "no break", since a real one lies after pos. Take "ab cd" with
                // room for four characters: the scan marks 2 at the space, then 3 at the c, and
                // finds nothing at the d. The line is bytes 0 to 3, trimmed to "ab", and the next
                // starts at 3.
                uint32_t prev = 0;
                for (size_t i = pos; i <= fitEnd && i < pe;) {
                    size_t len;
                    uint32_t cp = cpAt(i, len);
                    if (i > pos && !NoBreakBefore(cp) && (prev == ' ' || cp == ' ' || IsWide(cp) || IsWide(prev)))
                        brk = i;
                    prev = cp;
                    i += std::max<size_t>(len, 1);
                }
                if (brk == 0) {
                    // A word wider than the line: cut between its letters, at least one per line.
                    brk = fitEnd > pos ? fitEnd : pos + std::max<size_t>(CodePointPrefix(rest, 1), 1);
                    // FitSize counts a layout with a cut word as not fitting, so a smaller size is
                    // tried first.
                    out.brokeWord = true;
                }
                push(pos, brk);
                // Spaces at a break belong to neither line: push trims those before it, and the
                // next loop passes those after it.
                pos = brk;
                while (pos < pe && text[pos] == ' ') ++pos;
            }
        }
        if (pe == text.size()) break;
        para = pe + 1;
    }
    for (const Line& l : out.lines) out.width = std::max(out.width, l.width);
    out.width += 2 * out.outline;
    // The last line takes the full font height, the others one skip each: three lines with skip
    // 22, height 20 and outline 2 make 2 * 22 + 20 + 4 = 68.
    out.height = int(out.lines.size() - 1) * out.lineSkip + TTF_FontHeight(fill) + 2 * out.outline;
    return out.width > 0 || out.lines.size() > 1;
}

TextRasterizer::Extent TextRasterizer::Measure(const std::string& font, int pixelSize, const std::string& text,
                                               int wrapWidth, bool outline) {
    Laid l;
    Extent e;
    // Clamped exactly as in Render, so that the size measured is the size painted. A failed layout
    // returns the default Extent.
    if (!Lay(font, std::clamp(pixelSize, 4, 512), text, wrapWidth, outline, l)) return e;
    return {l.width, l.height, int(l.lines.size()), l.brokeWord};
}

int TextRasterizer::LineWidth(const std::string& font, int pixelSize, const std::string& text, size_t prefixBytes) {
    if (!ready || text.empty()) return 0;
    // The font is chosen for the whole text, not the prefix: a later character may switch the
    // font, and the prefix must be measured in the one the full text is drawn with.
    TTF_Font* f = Font(ResolveFamily(font, Drawable(text)), pixelSize, 0);
    std::string prefix = Drawable(text.substr(0, std::min(prefixBytes, text.size())));
    int w = 0, h = 0;
    return f && !prefix.empty() && TTF_SizeUTF8(f, prefix.c_str(), &w, &h) == 0 ? w : 0;
}

// Finds the largest whole pixel size from minSize to maxSize at which the text fits the box with
// no word cut. If even the smallest fails, that size is returned with fits false, so the caller
// still has something to draw.
TextFit TextRasterizer::FitSize(const std::string& font, const std::string& text, float boxWidth, float boxHeight,
                                float maxSize, float minSize, bool wrap, bool outline) {
    // Sizes are rounded and kept within 4 to 400, with 12 for NaN or infinity. The upper bound is
    // raised to the lower one if they come in swapped.
    auto px = [](float v) { return std::isfinite(v) ? int(std::clamp(std::lround(v), 4L, 400L)) : 12; };
    const int lo = px(minSize), hi = std::max(lo, px(maxSize));
    const float bw = std::isfinite(boxWidth) ? std::max(boxWidth, 0.0f) : 0.0f;
    const float bh = std::isfinite(boxHeight) ? std::max(boxHeight, 0.0f) : 0.0f;
    std::string key;
    key.reserve(text.size() + font.size() + 48);
    key += font;
    key += '\x1f';
    for (float v : {bw, bh}) key += std::to_string(v) + '\x1f';
    // Separators stop neighbouring fields from running together, and the text goes last because it
    // may hold any byte. The rounded sizes are used, so 19.9 and 20.2 share an entry.
    key += std::to_string(lo) + '\x1f' + std::to_string(hi) + (wrap ? "w" : "-") + (outline ? "o" : "-") + '\x1f';
    key += text;
    if (auto it = fitCache.find(key); it != fitCache.end()) {
        ++fitHits;
        return it->second;
    }
    ++fitMisses;
    // Zero would turn wrapping off in Lay, so a box narrower than one pixel still asks for a width
    // of 1.
    const int wrapWidth = wrap ? std::max(int(bw), 1) : 0;
    auto at = [&](int size) {
        Extent e = Measure(font, size, text, wrapWidth, outline);
        return TextFit{size, float(e.width) <= bw && float(e.height) <= bh && !e.brokeWord, e.width, e.height};
    };
    TextFit best = at(hi);
    if (!best.fits) {
        TextFit floor = at(lo);
        best = floor;
        if (floor.fits) {
            // The largest fitting size in (lo, hi): fitting is taken to shrink with the size.
            int a = lo, b = hi;  // a fits, b does not
            // With lo 10, hi 20 and 14 the largest fit: 15 fails, 12, 13 and 14 fit, and the
            // search stops at a = 14, b = 15. best follows a, so its extents belong to the size
            // returned.
            while (b - a > 1) {
                int m = (a + b) / 2;
                TextFit t = at(m);
                if (t.fits) {
                    a = m;
                    best = t;
                } else {
                    b = m;
                }
            }
        }
    }
    // A full cache is emptied at once; losing entries costs only new measuring.
    if (fitCache.size() >= MaxFitEntries) fitCache.clear();
    fitCache.emplace(std::move(key), best);
    return best;
}

// Carries no colour spans and no underline, so the glyphs come out white.
TextBitmap TextRasterizer::Render(const std::string& fontName, int pixelSize, const std::string& text,
                                  bool outline, int wrapWidth, HAlign align) {
    TextRequest r;
    r.font = fontName;
    r.pixelSize = pixelSize;
    r.text = text;
    r.outline = outline;
    r.wrapWidth = wrapWidth;
    r.align = align;
    return Render(r);
}

TextBitmap TextRasterizer::Render(const TextRequest& req) {
    TextBitmap result;
    Laid l;
    const int pixelSize = std::clamp(req.pixelSize, 4, 512);
    if (!Lay(req.font, pixelSize, req.text, req.wrapWidth, req.outline, l)) return result;
    TTF_Font* fill = Font(l.family, pixelSize, 0);
    TTF_Font* edge = l.outline > 0 ? Font(l.family, pixelSize, l.outline) : nullptr;
    if (!fill) return result;
    result.fontUsed = l.family;
    result.lineHeight = TTF_FontHeight(fill) + 2 * l.outline;
    // Several empty lines have height but can have no width: the font and line height are then
    // reported without a surface.
    if (l.width <= 0 || l.height <= 0) return result;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, l.width, l.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return result;
    std::memset(canvas->pixels, 0, size_t(canvas->pitch) * size_t(canvas->h));

    // Colour runs in drawable bytes.
    const bool colored = !req.spans.empty();
    struct Run {
        size_t b, e;
        SDL_Color c;
    };
    std::vector<Run> runs;
    // The sum of start and length is taken in 64 bits so it cannot wrap, and a place past the end
    // maps to the end of the text. A span of 100 bytes from byte 5 of a 10-byte label therefore
    // colours the last 5.
    auto mapped = [&](uint64_t at) { return size_t(l.byteMap[std::min<uint64_t>(at, l.byteMap.size() - 1)]); };
    for (const TextSpan& sp : req.spans) {
        size_t b = mapped(sp.start), e = mapped(uint64_t(sp.start) + sp.length);
        if (e > b) runs.push_back({b, e, ToSdl(sp.color)});
    }
    // With spans the colours are baked into the bitmap, opaque and with the base colour between
    // runs; without them it is white.
    const SDL_Color base = colored ? ToSdl(Color(req.baseColor.r, req.baseColor.g, req.baseColor.b, 1))
                                   : SDL_Color{255, 255, 255, 255};
    auto width = [&](size_t b, size_t e) {
        if (e <= b) return 0;
        std::string piece = l.text.substr(b, e - b);
        int w = 0, h = 0;
        return TTF_SizeUTF8(fill, piece.c_str(), &w, &h) == 0 ? w : 0;
    };
    auto draw = [&](TTF_Font* f, size_t b, size_t e, SDL_Color c, int x, int y) {
        if (e <= b) return;
        std::string piece = l.text.substr(b, e - b);
        SDL_Surface* g = TTF_RenderUTF8_Blended(f, piece.c_str(), c);
        if (!g) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(g);
        if (!rgba) return;
        Over(canvas, rgba, x, y);
        SDL_FreeSurface(rgba);
    };
    const int inner = l.width - 2 * l.outline;
    // All outlines are painted before any fill, so the edge of one line or piece cannot cover the
    // letters of its neighbour. Without an edge font the first pass is skipped.
    for (int pass = edge ? 0 : 1; pass < 2; ++pass) {
        for (size_t i = 0; i < l.lines.size(); ++i) {
            const Line& line = l.lines[i];
            int x = req.align == HAlign::Center  ? (inner - line.width) / 2
                    : req.align == HAlign::Right ? inner - line.width
                                                 : 0;
            int y = int(i) * l.lineSkip;
            // The line in pieces of one colour each.
            size_t at = line.begin;
            while (at < line.end) {
                size_t next = line.end;
                SDL_Color c = base;
                // A piece ends where the current run ends or a later one starts. A line of bytes 0
                // to 10 with a run from 3 to 6 is drawn as 0 to 3, 3 to 6 and 6 to 10. Where runs
                // overlap, the later one in the list gives the colour. Either bound lies after at,
                // so the loop advances.
                for (const Run& r : runs) {
                    if (r.b <= at && at < r.e) {
                        c = r.c;
                        next = std::min(next, r.e);
                    } else if (r.b > at) {
                        next = std::min(next, r.b);
                    }
                }
                // Measured from the start of the line each time, so rounding in single pieces does
                // not add up.
                int dx = x + width(line.begin, at);
                // Outlined glyphs are larger by the outline on each side, so the fill is shifted
                // by that much to sit inside its edge.
                if (pass == 0)
                    draw(edge, at, next, SDL_Color{0, 0, 0, 255}, dx, y);
                else
                    draw(fill, at, next, c, dx + l.outline, y + l.outline);
                at = next;
            }
            if (pass == 1 && req.underlineLength > 0) {
                // The range is clipped to each line, so an underline that runs over a line break
                // gets one bar per line.
                size_t ub = std::max(mapped(req.underlineStart), line.begin);
                size_t ue = std::min(mapped(uint64_t(req.underlineStart) + req.underlineLength), line.end);
                if (ue > ub) {
                    int x0 = x + l.outline + width(line.begin, ub), x1 = x + l.outline + width(line.begin, ue);
                    // Size 28 gives a bar 2 pixels thick, starting 2 pixels below the font's
                    // ascent.
                    int thick = std::max(1, pixelSize / 14);
                    int uy = y + l.outline + std::min(TTF_FontAscent(fill) + std::max(1, pixelSize / 10),
                                                      l.height - thick);
                    SDL_Surface* bar = SDL_CreateRGBSurfaceWithFormat(0, std::max(x1 - x0, 1), thick, 32,
                                                                      SDL_PIXELFORMAT_RGBA32);
                    if (bar) {
                        SDL_FillRect(bar, nullptr, SDL_MapRGBA(bar->format, base.r, base.g, base.b, 255));
                        Over(canvas, bar, x0, uy);
                        SDL_FreeSurface(bar);
                    }
                }
            }
        }
    }
    // The bitmap takes over the canvas here; until this point the function holds it as a raw
    // pointer.
    result.surface.reset(canvas);
    return result;
}

}  // namespace engine::render
