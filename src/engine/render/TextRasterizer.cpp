#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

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

std::string Canonical(const std::string& name) {
    if (name == "NotoSansCJK-Regular" || name == "NotoSansCJKjp-Regular") return "NotoSansCJK";
    if (name == "DejaVuSans-Regular") return "DejaVuSans";
    return name;
}

bool IsBold(const std::string& name) { return name.find("Bold") != std::string::npos; }

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            ++i;  // a stray or truncated byte: skip it
            continue;
        }
        uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        bool ok = true;
        for (int k = 1; k <= extra && ok; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Byte length of the first maxCodePoints code points of s (a stray byte counts as one).
size_t CodePointPrefix(const std::string& s, size_t maxCodePoints) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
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
    if (ready) TTF_Quit();
}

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
    auto key = std::make_tuple(name, pixelSize, outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    const FontFace& file = Locate(name);
    if (!file.path.empty()) font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font) {
        if (warned.insert("font:" + name).second)
            Log::Warning("Text: font \"" + Excerpt(name) + "\" not found, using DejaVuSans");
        if (name != "DejaVuSans") {
            font = Font("DejaVuSans", pixelSize, outline);
            fonts[key] = font;
            return font;
        }
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    fonts[key] = font;
    return font;
}

std::string TextRasterizer::ResolveFamily(const std::string& rawName, const std::string& text) {
    std::string name = Canonical(rawName);
    bool bold = IsBold(name);
    std::vector<std::string> chain{name};
    for (const char* alt :
         {bold ? "DejaVuSans-Bold" : "DejaVuSans", bold ? "NotoSansCJK-Bold" : "NotoSansCJK"})
        if (name != alt) chain.push_back(alt);
    std::vector<uint32_t> cps = DecodeUtf8(text);
    std::string best = name;
    int bestMissing = -1;
    for (const std::string& candidate : chain) {
        TTF_Font* f = Font(candidate, 16, 0);
        if (!f) continue;
        int missing = 0;
        for (uint32_t cp : cps)
            if (cp >= 0x20 && !TTF_GlyphIsProvided32(f, cp)) ++missing;
        if (missing == 0) return candidate;
        if (bestMissing < 0 || missing < bestMissing) {
            bestMissing = missing;
            best = candidate;
        }
    }
    if (warned.insert("glyphs:" + text).second && warned.size() < 200)
        Log::Warning("Text: no font has every glyph of \"" + Excerpt(text) + "\"");
    return best;
}

int TextRasterizer::LineHeight(const std::string& font, int pixelSize) {
    TTF_Font* f = Font(font, pixelSize, 0);
    return f ? TTF_FontHeight(f) : pixelSize;
}

std::string TextRasterizer::FaceFamily(const std::string& font) {
    TTF_Font* f = Font(font, 16, 0);
    const char* family = f ? TTF_FontFaceFamilyName(f) : nullptr;
    return family ? family : "";
}

TextBitmap TextRasterizer::Render(const std::string& fontName, int pixelSize, const std::string& whole,
                                  bool outline, int wrapWidth, HAlign align) {
    TextBitmap result;
    if (!ready || whole.empty()) return result;
    const size_t kept = CodePointPrefix(whole, MaxLabelCodePoints);
    std::string cut;
    if (kept < whole.size()) {
        if (warnedLong.size() < 200 && warnedLong.insert(std::hash<std::string>{}(whole)).second)
            Log::Warning("Text: a label of " + std::to_string(whole.size()) + " bytes draws only its first " +
                         std::to_string(MaxLabelCodePoints) + " characters: \"" + Excerpt(whole, 40) + "\"");
        cut = whole.substr(0, kept);
    }
    const std::string& text = kept < whole.size() ? cut : whole;
    std::string family = ResolveFamily(fontName, text);
    int outlinePx = outline ? OutlineWidth(pixelSize) : 0;
    TTF_Font* fill = Font(family, pixelSize, 0);
    if (!fill) return result;
    result.fontUsed = family;
    result.lineHeight = TTF_FontHeight(fill) + 2 * outlinePx;

    bool multiline = wrapWidth > 0 || text.find('\n') != std::string::npos;
    int wrapAlign = align == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                    : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_LEFT;
    auto draw = [&](TTF_Font* f, SDL_Color c, int wrap) -> SDL_Surface* {
        if (!multiline) return TTF_RenderUTF8_Blended(f, text.c_str(), c);
        TTF_SetFontWrappedAlign(f, wrapAlign);
        return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, Uint32(std::max(wrap, 0)));
    };
    SDL_Surface* body = draw(fill, SDL_Color{255, 255, 255, 255}, wrapWidth);
    if (!body) {
        Log::Warning(std::string("Text: rendering failed: ") + TTF_GetError());
        return result;
    }
    if (outlinePx > 0) {
        TTF_Font* edge = Font(family, pixelSize, outlinePx);
        SDL_Surface* back =
            edge ? draw(edge, SDL_Color{0, 0, 0, 255}, wrapWidth > 0 ? wrapWidth + 2 * outlinePx : 0)
                 : nullptr;
        if (back) {
            SDL_Surface* canvas = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(back);
            if (canvas) {
                SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
                SDL_Rect at{outlinePx, outlinePx, body->w, body->h};
                SDL_BlitSurface(body, nullptr, canvas, &at);
                SDL_FreeSurface(body);
                result.surface.reset(canvas);
                return result;
            }
        }
    }
    result.surface.reset(SDL_ConvertSurfaceFormat(body, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(body);
    return result;
}

}  // namespace engine::render
