#pragma once
// What screen texts and world labels share: the string, font, size, alignment and materials.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAlign { TopLeft = 0, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Text shared by screen and world labels: a font asset and materials that localisation swaps.
class TextBase : public Graphic {
public:
    std::string text;
    std::string font = "DejaVuSans";
    std::string material = "default";        // the material in use (per text)
    std::string sharedMaterial = "default";  // the asset material it was authored with
    float fontSize = 36;
    TextAlign alignment = TextAlign::Center;
    bool richText = false;
    bool bold = false;
    // Shrink to fit (screen texts): drawn at the largest size from fontSizeMin to fontSize at which
    // the text fits its rect; below that it is drawn at fontSizeMin and clipped to the rect.
    bool enableAutoSizing = false;
    float fontSizeMin = 12;
    bool enableWordWrapping = true;
    template <class V>
    void TextFields(V& v) {
        v("text", text); v("font", font); v("material", material); v("sharedMaterial", sharedMaterial);
        v("fontSize", fontSize); v("color", color); v("alignment", alignment); v("richText", richText);
        v("bold", bold); v("raycastTarget", raycastTarget); v("enableAutoSizing", enableAutoSizing);
        v("fontSizeMin", fontSizeMin); v("enableWordWrapping", enableWordWrapping);
    }
    void SetText(const std::string& t) { text = t; }
};

}  // namespace engine::ui
