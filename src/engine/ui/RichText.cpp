/*
 * Turns markup into coloured runs in one left-to-right scan. Parse asks OpenColor about each '<',
 * keeps the open colours on a stack and gathers text until the colour may change. Plain joins the
 * runs that Parse returns, and Escape writes the two entities that Parse decodes.
 */
#include "engine/ui/RichText.h"

namespace engine::ui::RichText {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at the start of s; the tag's length, or 0.
size_t OpenColor(std::string_view s, Color& out) {
    constexpr std::string_view head = "<color=#";
    if (s.substr(0, head.size()) != head) return 0;
    size_t n = 0;
    while (head.size() + n < s.size() && HexDigit(s[head.size() + n]) >= 0 && n < 8) ++n;
    // Seven digits or a missing '>' give 0, and the caller then keeps the '<' as ordinary text.
    if ((n != 6 && n != 8) || head.size() + n >= s.size() || s[head.size() + n] != '>') return 0;
    auto byte = [&](size_t i) {
        return (HexDigit(s[head.size() + i]) * 16 + HexDigit(s[head.size() + i + 1])) / 255.0f;
    };
    // For "<color=#FF8000>" this gives 1, 128/255 and 0 with alpha 1, and a length of 8 + 6 + 1 =
    // 15.
    out = Color(byte(0), byte(2), byte(4), n == 8 ? byte(6) : 1.0f);
    return head.size() + n + 1;
}
}  // namespace

std::vector<TextRun> Parse(std::string_view s) {
    std::vector<TextRun> runs;
    std::vector<Color> stack;  // open colours, innermost last
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        const bool colored = !stack.empty();
        const Color c = colored ? stack.back() : Color();
        if (!runs.empty() && runs.back().colored == colored && (!colored || runs.back().color == c))
            runs.back().text += current;
        else
            runs.push_back({current, colored, c});
        current.clear();
    };
    constexpr std::string_view close = "</color>";
    for (size_t i = 0; i < s.size();) {
        Color c;
        if (s[i] == '<') {
            if (size_t len = OpenColor(s.substr(i), c)) {
                // The gathered text belongs to the outer colour, so it is flushed before the stack
                // changes.
                flush();
                stack.push_back(c);
                i += len;
                continue;
            }
            if (s.substr(i, close.size()) == close) {
                flush();
                // A closing tag with no open colour is swallowed without effect.
                if (!stack.empty()) stack.pop_back();
                i += close.size();
                continue;
            }
        } else if (s[i] == '&') {
            // A decoded character is not scanned again, so "&amp;lt;" draws as "&lt;" and cannot
            // open a tag.
            if (s.substr(i, 4) == "&lt;") { current += '<'; i += 4; continue; }
            if (s.substr(i, 5) == "&amp;") { current += '&'; i += 5; continue; }
        }
        current += s[i++];
    }
    flush();
    return runs;
}

std::string Plain(std::string_view markup) {
    std::string out;
    for (const TextRun& r : Parse(markup)) out += r.text;
    return out;
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // '>' needs no escape, because a tag has to begin with '<'.
        if (ch == '<') out += "&lt;";
        else if (ch == '&') out += "&amp;";
        else out += ch;
    }
    return out;
}

}  // namespace engine::ui::RichText
