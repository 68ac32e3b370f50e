#!/usr/bin/env python3
"""Draws the interface sprites (buttons, panels, icons, title lettering, map pictures) as SVG.

Run from anywhere: python3 tools/spritegen/spritegen.py [OUT_DIR]
The output is committed under assets/sprites/, so the build never runs this.

The game's rasteriser reads plain shapes only: no <text>, filters, CSS classes or external
references. Letters are therefore drawn as thick round-capped strokes along a skeleton.
"""
import json
import math
import os
import random
import sys

INK = "#24163f"  # the outline colour every sprite shares (the countdown digits use it too)


def num(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + "".join("  " + line + "\n" for line in body) + "</svg>\n")


def vgrad(gid, y0, y1, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="0" y1="{num(y0)}" x2="0" '
            f'y2="{num(y1)}">{s}</linearGradient>')


# ---------------------------------------------------------------- sliced sprites
# Sliced sprites are 64x64: the renderer keeps each outer 16-unit quarter at the border size and
# stretches the middle half, so every corner detail stays inside the quarters and the middle band
# is the same along the direction it stretches.

BUTTONS = {
    # name: (top of face, bottom of face, lip)
    "green": ("#86ec5c", "#4fc832", "#2b8a1b"),
    "blue": ("#6cc2ff", "#2f93f5", "#1b58b0"),
    "orange": ("#ffc04d", "#ff9414", "#bd5a06"),
    "red": ("#ff7a7a", "#f23f4a", "#a81d2c"),
    "grey": ("#d0d5de", "#a4abb8", "#666d7c"),
}


def button(top, bottom, lip):
    return svg(64, 64, [
        f'<defs>{vgrad("face", 0, 59, [(0, top), (1, bottom)])}</defs>',
        f'<rect x="0" y="5" width="64" height="59" rx="11" ry="11" fill="{lip}"/>',
        '<rect x="0" y="0" width="64" height="59" rx="11" ry="11" fill="url(#face)"/>',
        '<rect x="5" y="3" width="54" height="7" rx="3.5" ry="3.5" fill="#ffffff" fill-opacity="0.4"/>',
    ])


def panel(fill, opacity, lip, edge, edge_opacity):
    body = []
    if lip:
        body.append(f'<rect x="0" y="4" width="64" height="60" rx="14" ry="14" fill="{lip}" fill-opacity="{opacity}"/>')
        h = 60
    else:
        h = 64
    body.append(f'<rect x="0" y="0" width="64" height="{h}" rx="14" ry="14" fill="{fill}" fill-opacity="{opacity}"/>')
    if edge:
        body.append(f'<rect x="2.5" y="2.5" width="59" height="{h - 5}" rx="11.5" ry="11.5" fill="none" '
                    f'stroke="{edge}" stroke-opacity="{edge_opacity}" stroke-width="3"/>')
    return svg(64, 64, body)


def sliced():
    out = {}
    for name, (top, bottom, lip) in BUTTONS.items():
        out["button_" + name] = button(top, bottom, lip)
    out["panel_dark"] = panel("#1b1436", 0.78, None, "#ffffff", 0.14)
    out["panel_light"] = panel("#fbf8ff", 1, "#cfc6e6", None, 0)
    out["row_background"] = panel("#ffffff", 1, "#d3cde3", None, 0)
    out["field"] = svg(64, 64, [
        '<rect x="0" y="0" width="64" height="64" rx="12" ry="12" fill="#c9cfdc"/>',
        '<rect x="4" y="4" width="56" height="56" rx="8.5" ry="8.5" fill="#ffffff"/>',
        '<rect x="6" y="5" width="52" height="5" rx="2.5" ry="2.5" fill="#e9ecf3"/>',
    ])
    out["outline"] = svg(64, 64, [
        '<rect x="3.5" y="3.5" width="57" height="57" rx="11" ry="11" fill="none" stroke="#ffffff" stroke-width="7"/>',
    ])
    # Bars are thin: the border clamps to half their height, so a full-quarter radius gives pill ends.
    out["bar_background"] = svg(64, 64, [
        '<rect x="0" y="0" width="64" height="64" rx="16" ry="16" fill="#1b1436" fill-opacity="0.85"/>',
        '<rect x="4" y="3" width="56" height="7" rx="3.5" ry="3.5" fill="#000000" fill-opacity="0.3"/>',
    ])
    out["bar_segment"] = svg(64, 64, [
        '<rect x="0" y="0" width="64" height="64" rx="16" ry="16" fill="#c9c9c9"/>',
        '<rect x="0" y="0" width="64" height="58" rx="16" ry="16" fill="#ffffff"/>',
    ])
    return out


# Corner sizes in canvas units for slices.json.
SLICE_BORDERS = {
    "button_green": 28, "button_blue": 28, "button_orange": 28, "button_red": 28, "button_grey": 28,
    "panel_dark": 32, "panel_light": 32, "field": 24, "row_background": 24, "outline": 24,
    "bar_background": 40, "bar_segment": 40,
}


# ---------------------------------------------------------------- icons (128x128)

def outlined_stroke(d, face, width, ink_extra=14, shadow=True):
    """A round stroke drawn as shadow, dark outline, then face."""
    body = []
    if shadow:
        body.append(f'<path d="{d}" fill="none" stroke="#000000" stroke-opacity="0.25" stroke-width="{width + ink_extra}" '
                    'stroke-linecap="round" stroke-linejoin="round" transform="translate(3,6)"/>')
    body.append(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{width + ink_extra}" stroke-linecap="round" stroke-linejoin="round"/>')
    body.append(f'<path d="{d}" fill="none" stroke="{face}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>')
    return body


def shape(d, fill, sw=8, shadow=True):
    body = []
    if shadow:
        body.append(f'<path d="{d}" fill="#000000" fill-opacity="0.25" stroke="#000000" stroke-opacity="0.25" '
                    f'stroke-width="{sw}" stroke-linejoin="round" transform="translate(3,6)"/>')
    body.append(f'<path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="{sw}" stroke-linejoin="round"/>')
    return body


def icons():
    out = {}
    # Rewarded video: a film camera with a play mark on its body.
    cam = "M 14 48 Q 14 38 24 38 L 74 38 Q 84 38 84 48 L 84 90 Q 84 100 74 100 L 24 100 Q 14 100 14 90 Z"
    lens = "M 84 60 L 112 44 L 112 94 L 84 78 Z"
    out["icon_video"] = svg(128, 128, [
        *shape(lens, "#ff5d73"), *shape(cam, "#ff5d73"),
        '<path d="M 20 46 L 78 46" stroke="#ff9eab" stroke-width="6" stroke-linecap="round"/>',
        f'<path d="M 40 55 L 64 69 L 40 83 Z" fill="#ffffff" stroke="#ffffff" stroke-width="8" stroke-linejoin="round"/>',
        '<circle cx="32" cy="24" r="12" fill="#ffc81e" stroke="#24163f" stroke-width="7"/>',
        '<circle cx="62" cy="24" r="12" fill="#ffc81e" stroke="#24163f" stroke-width="7"/>',
    ])
    shackle = "M 40 60 L 40 44 C 40 18 88 18 88 44 L 88 60"
    body = "M 22 64 Q 22 56 30 56 L 98 56 Q 106 56 106 64 L 106 108 Q 106 116 98 116 L 30 116 Q 22 116 22 108 Z"
    out["icon_lock"] = svg(128, 128, [
        f'<path d="{shackle}" fill="none" stroke="#000000" stroke-opacity="0.25" stroke-width="26" stroke-linecap="round" transform="translate(3,6)"/>',
        f'<path d="{shackle}" fill="none" stroke="{INK}" stroke-width="26" stroke-linecap="round"/>',
        f'<path d="{shackle}" fill="none" stroke="#c8cdd8" stroke-width="12" stroke-linecap="round"/>',
        *shape(body, "#ffc81e"),
        '<path d="M 32 66 L 96 66" stroke="#ffe98a" stroke-width="6" stroke-linecap="round"/>',
        f'<circle cx="64" cy="82" r="9" fill="{INK}"/>',
        f'<path d="M 64 84 L 64 100" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>',
    ])
    out["icon_play"] = svg(128, 128, [
        f'<path d="M 44 26 L 102 64 L 44 102 Z" fill="#000000" fill-opacity="0.25" stroke="#000000" stroke-opacity="0.25" stroke-width="32" stroke-linejoin="round" transform="translate(3,6)"/>',
        f'<path d="M 44 26 L 102 64 L 44 102 Z" fill="{INK}" stroke="{INK}" stroke-width="32" stroke-linejoin="round"/>',
        '<path d="M 44 26 L 102 64 L 44 102 Z" fill="#ffffff" stroke="#ffffff" stroke-width="16" stroke-linejoin="round"/>',
    ])
    out["icon_back"] = svg(128, 128, outlined_stroke("M 56 30 L 24 64 L 56 98 M 28 64 L 104 64", "#ffffff", 20))
    cup = ("M 30 20 L 98 20 L 98 44 C 98 70 82 84 64 84 C 46 84 30 70 30 44 Z")
    handles = "M 30 32 C 10 32 10 64 36 64 M 98 32 C 118 32 118 64 92 64"
    out["icon_trophy"] = svg(128, 128, [
        f'<path d="{handles}" fill="none" stroke="#000000" stroke-opacity="0.25" stroke-width="18" stroke-linecap="round" transform="translate(3,6)"/>',
        f'<path d="{handles}" fill="none" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>',
        f'<path d="{handles}" fill="none" stroke="#f5a300" stroke-width="7" stroke-linecap="round"/>',
        *shape("M 54 80 L 74 80 L 76 100 L 52 100 Z", "#f5a300"),
        *shape("M 36 100 Q 36 96 40 96 L 88 96 Q 92 96 92 100 L 92 110 Q 92 114 88 114 L 40 114 Q 36 114 36 110 Z", "#f5a300"),
        *shape(cup, "#ffc81e"),
        '<path d="M 44 32 C 44 52 48 62 56 70" fill="none" stroke="#ffe98a" stroke-width="8" stroke-linecap="round"/>',
        '<path d="M 64 34 L 68 44 L 78 45 L 70 52 L 73 62 L 64 56 L 55 62 L 58 52 L 50 45 L 60 44 Z" fill="#fff3b8" stroke="#fff3b8" stroke-width="3" stroke-linejoin="round"/>',
    ])
    out["icon_close"] = svg(128, 128, [
        '<circle cx="67" cy="70" r="54" fill="#000000" fill-opacity="0.25"/>',
        f'<circle cx="64" cy="64" r="54" fill="#f23f4a" stroke="{INK}" stroke-width="8"/>',
        '<path d="M 34 46 C 40 32 52 24 66 23" fill="none" stroke="#ff9ea5" stroke-width="8" stroke-linecap="round"/>',
        '<path d="M 44 44 L 84 84 M 84 44 L 44 84" stroke="#ffffff" stroke-width="18" stroke-linecap="round"/>',
    ])
    tri = "M 24 34 L 104 34 L 64 100 Z"
    out["triangle"] = svg(128, 128, [
        f'<path d="{tri}" fill="#000000" fill-opacity="0.25" stroke="#000000" stroke-opacity="0.25" stroke-width="30" stroke-linejoin="round" transform="translate(0,6)"/>',
        f'<path d="{tri}" fill="{INK}" stroke="{INK}" stroke-width="30" stroke-linejoin="round"/>',
        f'<path d="{tri}" fill="#ffffff" stroke="#ffffff" stroke-width="14" stroke-linejoin="round"/>',
    ])
    return out


# ---------------------------------------------------------------- lettering
# Skeletons on a grid 100 units tall (y down, 0 = cap line, 100 = baseline). Commands: ("M", x, y),
# ("L", x, y), ("C", x1, y1, x2, y2, x, y), ("A", rx, ry, large, sweep, x, y), ("Z",).


def ellipse_pt(cx, cy, rx, ry, deg):
    a = math.radians(deg)
    return cx + rx * math.cos(a), cy + ry * math.sin(a)


def _glyphs():
    g = {}
    g["A"] = (70, [("M", 0, 100), ("L", 35, 0), ("L", 70, 100), ("M", 14, 70), ("L", 56, 70)])
    g["B"] = (60, [("M", 0, 48), ("L", 34, 48), ("A", 26, 26, 0, 1, 34, 100), ("L", 0, 100), ("L", 0, 0),
                   ("L", 30, 0), ("A", 24, 24, 0, 1, 30, 48)])
    cx, cy, rx, ry = 32, 50, 32, 50
    s = ellipse_pt(cx, cy, rx, ry, -42)
    e = ellipse_pt(cx, cy, rx, ry, 42)
    g["C"] = (62, [("M", *s), ("A", rx, ry, 1, 0, *e)])
    g["D"] = (60, [("M", 0, 0), ("L", 16, 0), ("A", 44, 50, 0, 1, 16, 100), ("L", 0, 100), ("Z",)])
    g["E"] = (54, [("M", 54, 0), ("L", 0, 0), ("L", 0, 100), ("L", 54, 100), ("M", 0, 50), ("L", 42, 50)])
    g["F"] = (54, [("M", 54, 0), ("L", 0, 0), ("L", 0, 100), ("M", 0, 50), ("L", 42, 50)])
    s = ellipse_pt(cx, cy, rx, ry, -40)
    g["G"] = (64, [("M", *s), ("A", rx, ry, 1, 0, 64, 56), ("L", 64, 52), ("L", 38, 52)])
    g["I"] = (0, [("M", 0, 0), ("L", 0, 100)])
    g["L"] = (50, [("M", 0, 0), ("L", 0, 100), ("L", 50, 100)])
    g["M"] = (78, [("M", 0, 100), ("L", 0, 0), ("L", 39, 58), ("L", 78, 0), ("L", 78, 100)])
    g["N"] = (60, [("M", 0, 100), ("L", 0, 0), ("L", 60, 100), ("L", 60, 0)])
    g["O"] = (64, [("M", 32, 0), ("A", 32, 50, 0, 1, 32, 100), ("A", 32, 50, 0, 1, 32, 0), ("Z",)])
    g["P"] = (56, [("M", 0, 100), ("L", 0, 0), ("L", 30, 0), ("A", 26, 26, 0, 1, 30, 52), ("L", 0, 52)])
    g["R"] = (60, [("M", 0, 100), ("L", 0, 0), ("L", 30, 0), ("A", 26, 26, 0, 1, 30, 52), ("L", 0, 52),
                   ("M", 26, 52), ("L", 60, 100)])
    g["S"] = (58, [("M", 56, 14), ("C", 50, 4, 40, 0, 29, 0), ("C", 12, 0, 2, 10, 2, 26),
                   ("C", 2, 44, 18, 47, 29, 50), ("C", 42, 53, 58, 58, 58, 76), ("C", 58, 92, 46, 100, 29, 100),
                   ("C", 16, 100, 5, 95, 0, 85)])
    g["T"] = (62, [("M", 0, 0), ("L", 62, 0), ("M", 31, 0), ("L", 31, 100)])
    g["U"] = (60, [("M", 0, 0), ("L", 0, 66), ("A", 30, 34, 0, 0, 60, 66), ("L", 60, 0)])
    g["V"] = (64, [("M", 0, 0), ("L", 32, 100), ("L", 64, 0)])
    return g


GLYPHS = _glyphs()
FACE = 30      # face stroke width in grid units
OUTLINE = 44   # outline stroke width (7 units of dark rim each side)
GAP = 8        # clear space between the outlines of neighbouring letters
SPACE = 60     # extra advance for a space
DROP = 8       # shadow offset below the letters
# Letters whose stems sit far from their widest part get pulled closer to their neighbours.
BEARING = {"T": -6}


def glyph_path(cmds, s, ox, oy):
    parts = []
    for c in cmds:
        op = c[0]
        if op in "ML":
            parts.append(f"{op} {num(ox + c[1] * s)} {num(oy + c[2] * s)}")
        elif op == "C":
            parts.append("C " + " ".join(num(ox + c[i] * s) if i % 2 else num(oy + c[i] * s) for i in range(1, 7)))
        elif op == "A":
            _, rx, ry, large, sweep, x, y = c
            parts.append(f"A {num(rx * s)} {num(ry * s)} 0 {large} {sweep} {num(ox + x * s)} {num(oy + y * s)}")
        elif op == "Z":
            parts.append("Z")
    return " ".join(parts)


def text_width(text):
    w = 0.0
    for i, ch in enumerate(text):
        if ch == " ":
            w += SPACE - GAP
            continue
        w += GLYPHS[ch][0] + OUTLINE + 2 * BEARING.get(ch, 0)
        if i + 1 < len(text):
            w += GAP
    return w


def lettering(text, width, height, max_scale=1.3):
    """Letters of one word share a baseline and size; long texts shrink uniformly to fit."""
    margin = 12
    s = min(max_scale, (width - 2 * margin) / text_width(text),
            (height - 2 * margin - DROP) / (100 + OUTLINE))
    total_w = text_width(text) * s
    x = (width - total_w) / 2 + OUTLINE / 2 * s
    top = (height - (100 + OUTLINE) * s - DROP) / 2 + OUTLINE / 2 * s
    body = [f'<defs>{vgrad("face", top - FACE * s / 2, top + (100 + FACE / 2) * s, [(0, "#ffffff"), (0.55, "#fff8de"), (1, "#ffe27a")])}</defs>']
    for ch in text:
        if ch == " ":
            x += SPACE * s - GAP * s
            continue
        gw, cmds = GLYPHS[ch]
        bearing = BEARING.get(ch, 0)
        x += bearing * s
        d = glyph_path(cmds, s, x, top)
        cap = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
        body.append("<g>")
        body.append(f'  <path d="{d}" {cap} stroke="#000000" stroke-opacity="0.3" stroke-width="{num(OUTLINE * s)}" transform="translate(0,{num(DROP * s)})"/>')
        body.append(f'  <path d="{d}" {cap} stroke="{INK}" stroke-width="{num(OUTLINE * s)}"/>')
        body.append(f'  <path d="{d}" {cap} stroke="#f0b429" stroke-width="{num(FACE * s)}"/>')
        body.append(f'  <path d="{d}" {cap} stroke="url(#face)" stroke-width="{num((FACE - 5) * s)}" transform="translate(0,{num(-2.5 * s)})"/>')
        body.append("</g>")
        x += (gw + OUTLINE + GAP + bearing) * s
    return svg(width, height, body)


TITLES = {
    "title_classic_race": ("CLASSIC RACE", 1400),
    "title_last_man_standing": ("LAST MAN STANDING", 1800),
    "title_bonus_level": ("BONUS LEVEL", 1400),
    "title_level": ("LEVEL", 700),
}
LETTERS = "FINALPBOUS"


def titles():
    out = {name: lettering(text, w, 200) for name, (text, w) in TITLES.items()}
    for ch in LETTERS:
        out["letter_" + ch] = lettering(ch, 160, 200)
    return out


# ---------------------------------------------------------------- map pictures (400x300)

THEMES = [
    # sky top, sky bottom, far, near, platform top, platform side, hazard, accent, night
    ("#5cc8ff", "#c9f0ff", "#9fd9a8", "#6cc070", "#7be05a", "#b07a4a", "#3aa7e8", "#ff8a3d", False),
    ("#ff8a5c", "#ffd38a", "#e0907a", "#b0605a", "#ffcf5c", "#8a4a3a", "#ff5a2a", "#5ad0ff", False),
    ("#1b1d4a", "#4a3a8a", "#2e2a6a", "#221f52", "#7ad8ff", "#3a3f8a", "#2a2a6a", "#ff5ac8", True),
    ("#ffb0d8", "#fff0f8", "#ffc8e6", "#f09ac8", "#fff2a8", "#e068a8", "#9ae8ff", "#7a5aff", False),
    ("#ffc46a", "#fff0c4", "#e8b070", "#c88a4a", "#f8d890", "#a86a3a", "#e8a050", "#3ab0a0", False),
    ("#8ad4ff", "#e8f8ff", "#c8e4f4", "#a0c8e8", "#ffffff", "#6a9ac8", "#5ab0e8", "#ff5a6a", False),
    ("#3ac88a", "#c8f4a0", "#3a9a5a", "#2a7a4a", "#a8e84a", "#6a4a2a", "#2a8a9a", "#ffd23f", False),
    ("#3a1a2a", "#a8402a", "#5a2a2a", "#3a1a1a", "#5a5a6a", "#2a2a3a", "#ff6a1a", "#ffd23f", True),
    ("#1aa0d8", "#8ae8f8", "#40c0d8", "#2090b8", "#ffe08a", "#3a7ac8", "#1a78c8", "#ff7a3a", False),
    ("#0a0a2a", "#2a1a5a", "#3a2a6a", "#2a1a4a", "#c0c8e0", "#5a5a8a", "#1a1a3a", "#5affb0", True),
    ("#7a6aff", "#ffa8e8", "#a87ae8", "#8a5ad0", "#7affc8", "#5a3aa8", "#ff7ad0", "#ffe14a", False),
    ("#a8b8c8", "#e8ecf0", "#8898a8", "#6a7a8a", "#f0a040", "#4a5a6a", "#6a7a88", "#ff4a4a", False),
    ("#ff6a8a", "#ffd0a0", "#c85a7a", "#9a3a6a", "#ffe0f0", "#7a3a6a", "#5a2a6a", "#4ae0ff", False),
    ("#4ab0a0", "#d0f4e0", "#70c0a8", "#40907a", "#f4f0a0", "#6a7a3a", "#2a8a8a", "#ff6a3a", False),
    ("#2a3a7a", "#ff9a6a", "#5a4a8a", "#3a2a6a", "#ffb04a", "#5a3a5a", "#3a2a5a", "#5affe0", True),
]


def mix(a, b, t):
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(pa, pb))


def map_picture(index):
    rnd = random.Random(index * 7919 + 17)
    sky0, sky1, far, near, top, side, hazard, accent, night = THEMES[index - 1]
    b = [f'<defs>{vgrad("sky", 0, 300, [(0, sky0), (1, sky1)])}'
         f'{vgrad("haz", 250, 300, [(0, hazard), (1, mix(hazard, "#000000", 0.35))])}</defs>',
         '<rect x="0" y="0" width="400" height="300" fill="url(#sky)"/>']
    if night:
        for _ in range(22):
            b.append(f'<circle cx="{rnd.randint(6, 394)}" cy="{rnd.randint(6, 150)}" r="{rnd.choice((1.5, 2, 2.5))}" fill="#ffffff" fill-opacity="0.85"/>')
        mx, my = rnd.randint(250, 360), rnd.randint(36, 70)
        b.append(f'<circle cx="{mx}" cy="{my}" r="24" fill="#fff6d0"/>')
        b.append(f'<circle cx="{mx + 11}" cy="{my - 7}" r="20" fill="{mix(sky0, sky1, (my - 7) / 300)}"/>')
    else:
        sx, sy = rnd.randint(40, 360), rnd.randint(34, 70)
        b.append(f'<circle cx="{sx}" cy="{sy}" r="34" fill="#fff6c0" fill-opacity="0.45"/>')
        b.append(f'<circle cx="{sx}" cy="{sy}" r="24" fill="#fff2a0"/>')
        for _ in range(rnd.randint(2, 3)):
            cx, cy = rnd.randint(30, 370), rnd.randint(40, 110)
            for dx, dy, r in ((0, 0, 16), (-18, 6, 11), (18, 6, 12), (8, -8, 12)):
                b.append(f'<circle cx="{cx + dx}" cy="{cy + dy}" r="{r}" fill="#ffffff" fill-opacity="0.85"/>')
    # Far scenery: rolling hills, peaks or towers, picked per map.
    kind = index % 3
    farc = mix(far, sky1, 0.35)
    if kind == 0:
        d = "M 0 300 L 0 190"
        x = 0
        while x < 400:
            w = rnd.randint(70, 120)
            h = rnd.randint(140, 190)
            d += f" Q {x + w / 2} {h - 40} {x + w} {rnd.randint(180, 205)}"
            x += w
        b.append(f'<path d="{d} L 400 300 Z" fill="{farc}"/>')
    elif kind == 1:
        pts = ["0,300", "0,200"]
        x = 0
        while x < 400:
            w = rnd.randint(50, 90)
            pts.append(f"{x + w / 2},{rnd.randint(100, 160)}")
            pts.append(f"{x + w},{rnd.randint(180, 210)}")
            x += w
        pts += ["400,300"]
        b.append(f'<polygon points="{" ".join(pts)}" fill="{farc}"/>')
    else:
        x = -10
        while x < 400:
            w = rnd.randint(26, 48)
            h = rnd.randint(60, 140)
            b.append(f'<rect x="{x}" y="{260 - h}" width="{w}" height="{h + 40}" fill="{farc}"/>')
            for wy in range(260 - h + 10, 250, 18):
                b.append(f'<rect x="{x + 7}" y="{wy}" width="{w - 14}" height="6" fill="{mix(farc, sky1, 0.5)}"/>')
            x += w + rnd.randint(2, 10)
    d = "M 0 300 L 0 236"
    x = 0
    while x < 400:
        w = rnd.randint(60, 110)
        d += f" Q {x + w / 2} {rnd.randint(196, 220)} {x + w} {rnd.randint(228, 240)}"
        x += w
    b.append(f'<path d="{d} L 400 300 Z" fill="{mix(near, sky1, 0.15)}"/>')
    # The hazard under the course, with a wavy shine.
    b.append('<rect x="0" y="258" width="400" height="42" fill="url(#haz)"/>')
    wave = "M 0 264" + "".join(f" q 10 -6 20 0 q 10 6 20 0" for _ in range(10))
    b.append(f'<path d="{wave}" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="4" stroke-linecap="round"/>')

    # The course: platforms from left to right with something to cross between them; the last one,
    # with the finish flag, starts well inside the picture and runs off its right edge.
    finish_x = rnd.randint(292, 322)
    middle = rnd.randint(2, 3)
    x = rnd.randint(-30, -10)
    span = (finish_x - x) / (middle + 1)
    plats = []
    for _ in range(middle + 1):
        w = round(span * rnd.uniform(0.48, 0.62))
        plats.append((x, rnd.randint(150, 215), w))
        x += span
    plats.append((finish_x, rnd.randint(140, 190), 400 - finish_x + 30))
    plats = [(round(px), py, pw) for px, py, pw in plats]
    ink = mix(side, "#000000", 0.55)
    links = []
    kinds = ["rope", "pole", "gap", "rope", "bar"]
    rnd.shuffle(kinds)
    for i in range(len(plats) - 1):
        links.append(kinds[i % len(kinds)])
    for (x0, y0, w0), (x1, y1, w1), link in zip(plats, plats[1:], links):
        a, c = x0 + w0, x1
        if link == "rope":
            pa, pc = a - 10, c + 10
            ta, tc = y0 - 50, y1 - 50
            for px, py, ty in ((pa, y0, ta), (pc, y1, tc)):
                b.append(f'<rect x="{px - 4}" y="{ty}" width="8" height="{py - ty + 2}" rx="3" fill="{mix(side, "#000000", 0.25)}" stroke="{ink}" stroke-width="2.5"/>')
            sag = max(ta, tc) + 26
            b.append(f'<path d="M {pa} {ta + 4} Q {(pa + pc) / 2} {sag} {pc} {tc + 4}" fill="none" stroke="{ink}" stroke-width="7" stroke-linecap="round"/>')
            b.append(f'<path d="M {pa} {ta + 4} Q {(pa + pc) / 2} {sag} {pc} {tc + 4}" fill="none" stroke="#f0d9a0" stroke-width="3.5" stroke-linecap="round"/>')
        elif link == "pole":
            px = (a + c) / 2
            ty = min(y0, y1) - 60
            b.append(f'<rect x="{px - 5}" y="{ty}" width="10" height="{300 - ty}" rx="4" fill="{accent}" stroke="{ink}" stroke-width="3"/>')
            b.append(f'<circle cx="{px}" cy="{ty}" r="8" fill="{accent}" stroke="{ink}" stroke-width="3"/>')
        elif link == "bar":
            px = (a + c) / 2
            ty = min(y0, y1) - 44
            b.append(f'<path d="M {px - 22} {ty} L {px + 22} {ty}" stroke="{ink}" stroke-width="8" stroke-linecap="round"/>')
            b.append(f'<path d="M {px - 22} {ty} L {px + 22} {ty}" stroke="#d8dde8" stroke-width="4" stroke-linecap="round"/>')
            for qx in (px - 22, px + 22):
                b.append(f'<path d="M {qx} {ty} L {qx} -4" stroke="{ink}" stroke-width="3" stroke-linecap="round"/>')
        else:
            # A floating step in the gap.
            sx = (a + c) / 2
            sy = (y0 + y1) / 2 - 18
            b.append(f'<rect x="{sx - 16}" y="{sy}" width="32" height="14" rx="5" fill="{accent}" stroke="{ink}" stroke-width="3"/>')
    for x0, y0, w0 in plats:
        b.append(f'<rect x="{x0}" y="{y0}" width="{w0}" height="{300 - y0 + 10}" rx="8" fill="{side}" stroke="{ink}" stroke-width="3"/>')
        b.append(f'<rect x="{x0}" y="{y0}" width="{w0}" height="14" rx="7" fill="{top}" stroke="{ink}" stroke-width="3"/>')
        for sx in range(int(x0) + 14, int(x0 + w0) - 8, 22):
            b.append(f'<rect x="{sx}" y="{y0 + 26}" width="10" height="8" rx="3" fill="{mix(side, "#000000", 0.2)}"/>')
    # A ramp on a platform before the finish, not the one the racer stands on.
    rx, ry, rw = plats[rnd.choice([0] + list(range(2, len(plats) - 1)))]
    ramp_w = min(rw - 12, 56)
    left = rnd.random() < 0.5
    x_hi = rx + 6 + (0 if left else ramp_w)
    x_lo = rx + 6 + (ramp_w if left else 0)
    b.append(f'<polygon points="{x_lo},{ry + 1} {x_hi},{ry - 30} {x_hi},{ry + 1}" fill="{accent}" stroke="{ink}" stroke-width="3" stroke-linejoin="round"/>')
    # A racer mid-stride on the second platform.
    px, py, pw = plats[1]
    fx, fy = px + pw * 0.45, py
    suit = ("#ff4d6d", "#ffd23f", "#4bc8ff", "#7be05a", "#ff9a3d")[index % 5]
    b.append(f'<ellipse cx="{num(fx)}" cy="{fy + 1}" rx="13" ry="3" fill="#000000" fill-opacity="0.25"/>')
    legs = (f"M {num(fx)} {fy - 16} L {num(fx - 7)} {fy - 8} L {num(fx - 13)} {fy - 6} "
            f"M {num(fx)} {fy - 16} L {num(fx + 6)} {fy - 7} L {num(fx + 10)} {fy - 1}")
    arms = (f"M {num(fx + 3)} {fy - 30} L {num(fx + 13)} {fy - 24} "
            f"M {num(fx + 1)} {fy - 30} L {num(fx - 9)} {fy - 25}")
    for d in (legs, arms):
        b.append(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
    b.append(f'<rect x="{num(fx - 7)}" y="{fy - 37}" width="14" height="23" rx="7" fill="{suit}" stroke="{INK}" '
             f'stroke-width="2.5" transform="rotate(18 {num(fx)} {fy - 25})"/>')
    b.append(f'<circle cx="{num(fx + 6)}" cy="{fy - 43}" r="7.5" fill="#ffe0c4" stroke="{INK}" stroke-width="2.5"/>')
    # The finish flag on the last platform.
    fx, fy, _ = plats[-1]
    fx += 26
    b.append(f'<path d="M {fx} {fy} L {fx} {fy - 56}" stroke="{ink}" stroke-width="5" stroke-linecap="round"/>')
    b.append(f'<path d="M {fx + 2} {fy - 56} L {fx + 34} {fy - 47} L {fx + 2} {fy - 38} Z" fill="#ffffff" stroke="{ink}" stroke-width="3" stroke-linejoin="round"/>')
    b.append(f'<path d="M {fx + 2} {fy - 56} L {fx + 13} {fy - 53} L {fx + 13} {fy - 41} L {fx + 2} {fy - 38} Z" fill="{INK}"/>')
    return svg(400, 300, b)


def maps():
    return {f"map{i:02d}": map_picture(i) for i in range(1, 16)}


# ---------------------------------------------------------------- store pictures

SHIRT_COLOURS = [("#f2f2f2", None), ("#f23f4a", None), ("#2f93f5", None), ("#4fc832", None),
                 ("#ff9414", "#ffffff"), ("#9b4df0", "#ffd23f"), ("#1c1c24", "#f23f4a"), ("#ffd23f", "#2f93f5")]
CHARACTER_COLOURS = ["#f2c69b", "#8d5a3b", "#6cc2ff", "#86ec5c"]
# Limbs of a dance pose as (arm angle left, arm angle right, leg spread), in degrees from down.
DANCE_POSES = [(20, 20, 8), (160, 160, 14), (150, 30, 24), (100, 100, 30), (170, 60, 4)]


def shirt_picture(i):
    face, stripe = SHIRT_COLOURS[i]
    d = "M 44 30 L 28 38 L 12 60 L 30 72 L 38 62 L 38 112 L 90 112 L 90 62 L 98 72 L 116 60 L 100 38 L 84 30 Q 64 46 44 30 Z"
    body = shape(d, face)
    if stripe:
        body.append(f'<path d="M 38 70 L 90 70 L 90 84 L 38 84 Z" fill="{stripe}"/>')
    return svg(128, 128, body)


def figure(skin, shirt, pose):
    import math
    la, ra, spread = pose
    body = []
    def limb(x, y, deg, length):
        r = math.radians(deg)
        return f"M {num(x)} {num(y)} L {num(x + math.sin(r) * length)} {num(y + math.cos(r) * length)}"
    for d in (limb(64 - 6, 82, -spread, 34), limb(64 + 6, 82, spread, 34)):
        body += outlined_stroke(d, "#2b3f73", 10, 6, shadow=False)
    for d in (limb(54, 50, -la, 28), limb(74, 50, ra, 28)):
        body += outlined_stroke(d, skin, 9, 6, shadow=False)
    body += shape("M 50 44 L 78 44 L 80 86 L 48 86 Z", shirt, 6, shadow=False)
    body.append(f'<circle cx="64" cy="30" r="14" fill="{skin}" stroke="{INK}" stroke-width="6"/>')
    return svg(128, 128, body)


def store_pictures():
    out = {f"store_shirt{i}": shirt_picture(i) for i in range(len(SHIRT_COLOURS))}
    out.update({f"store_dance{i}": figure("#f2c69b", "#f23f4a", p) for i, p in enumerate(DANCE_POSES)})
    out.update({f"store_character{i}": figure(c, "#f2f2f2", DANCE_POSES[0]) for i, c in enumerate(CHARACTER_COLOURS)})
    return out


# ---------------------------------------------------------------- body textures (64x64, tiled on shirts)
# A shirt tile's texture repeats its picture's colours; the computer racers draw plain colours and,
# in later seasons, patterned skins.
AI_COLOURS = ["#ff8c26", "#9e59f2", "#26ccc7", "#ff73bf", "#8fd14f", "#5a6cf0"]
AI_SKINS = [("stripes", "#3fa7ff", "#ffffff"), ("dots", "#ffd23f", "#e0483e"), ("checks", "#2bb673", "#1c1c24"),
            ("zigzag", "#f23f4a", "#ffd23f"), ("diagonal", "#9b4df0", "#ffffff"), ("stars", "#1c3f8c", "#ffd23f")]


def plain_texture(face, band=None):
    body = [f'<rect x="0" y="0" width="64" height="64" fill="{face}"/>',
            '<rect x="0" y="56" width="64" height="8" fill="#000000" opacity="0.08"/>']
    if band:
        body.append(f'<rect x="0" y="24" width="64" height="14" fill="{band}"/>')
    return svg(64, 64, body)


def skin_texture(kind, a, b):
    body = [f'<rect x="0" y="0" width="64" height="64" fill="{a}"/>']
    if kind == "stripes":
        body += [f'<rect x="0" y="{y}" width="64" height="8" fill="{b}"/>' for y in (4, 20, 36, 52)]
    elif kind == "dots":
        body += [f'<circle cx="{x}" cy="{y}" r="6" fill="{b}"/>' for x in (16, 48) for y in (16, 48)]
        body.append(f'<circle cx="32" cy="32" r="6" fill="{b}"/>')
    elif kind == "checks":
        body += [f'<rect x="{x}" y="{y}" width="16" height="16" fill="{b}"/>'
                 for x in range(0, 64, 16) for y in range(0, 64, 16) if (x + y) // 16 % 2 == 0]
    elif kind == "zigzag":
        for y in (10, 42):
            d = f"M 0 {y + 8} " + " ".join(f"L {x} {y if (x // 8) % 2 else y + 8}" for x in range(8, 65, 8))
            body.append(f'<path d="{d}" fill="none" stroke="{b}" stroke-width="6"/>')
    elif kind == "diagonal":
        body += [f'<path d="M {x} 64 L {x + 64} 0" stroke="{b}" stroke-width="7"/>' for x in (-64, -32, 0, 32)]
    elif kind == "stars":
        import math
        for cx, cy in ((16, 16), (48, 48)):
            pts = []
            for k in range(10):
                r = 10 if k % 2 == 0 else 4
                t = math.radians(-90 + k * 36)
                pts.append(f"{num(cx + math.cos(t) * r)},{num(cy + math.sin(t) * r)}")
            body.append(f'<polygon points="{" ".join(pts)}" fill="{b}"/>')
    return svg(64, 64, body)


def body_textures():
    out = {f"shirt_tex{i}": plain_texture(face, band) for i, (face, band) in enumerate(SHIRT_COLOURS)}
    out.update({f"ai_color{i}": plain_texture(c) for i, c in enumerate(AI_COLOURS)})
    out.update({f"ai_skin_{k}": skin_texture(k, a, b) for k, a, b in AI_SKINS})
    return out


# ---------------------------------------------------------------- output

def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "..", "..", "assets", "sprites")
    sprites = {**sliced(), **icons(), **titles(), **maps(), **store_pictures(), **body_textures()}
    for name, text in sprites.items():
        with open(os.path.join(out_dir, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    slices_path = os.path.join(out_dir, "slices.json")
    slices = {}
    if os.path.exists(slices_path):
        with open(slices_path, encoding="utf-8") as f:
            slices = json.load(f)
    slices.update(SLICE_BORDERS)
    with open(slices_path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(slices, f, indent=1)
        f.write("\n")
    print(f"wrote {len(sprites)} sprites and slices.json to {os.path.normpath(out_dir)}")


if __name__ == "__main__":
    main()
