#pragma once
// The rich text the screens use: colour runs "<color=#RRGGBB>…</color>" (also #RRGGBBAA), nested.
// "&lt;" and "&amp;" stand for a literal '<' and '&', so outside text escaped with Escape() is drawn
// exactly as given. Anything else that looks like a tag is drawn as written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

struct TextRun {
    std::string text;
    bool colored = false;  // false: the text's own colour
    Color color;
};

namespace RichText {
// Runs in order; adjacent runs of one colour are merged; empty runs are dropped.
std::vector<TextRun> Parse(std::string_view markup);
// The plain text the markup draws.
std::string Plain(std::string_view markup);
// Makes outside text safe to place inside markup.
std::string Escape(std::string_view text);
}  // namespace RichText

}  // namespace engine::ui
