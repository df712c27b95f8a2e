#!/usr/bin/env python3
"""Writes the theme's nine-slice frames, bars, buttons and small marks to data/sprites/ui as SVG files.

Sizes are in canvas units; data-border is the nine-slice border (left bottom right top). Edit here and run again.
"""
import math
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "data/sprites/ui"
GOLD = ("#FFE9A3", "#E0AE48", "#9A6A1E")


def svg(name, w, h, body, border=None, defs=""):
    attr = f' data-border="{border}"' if border else ""
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{attr}>\n'
            f"<defs>{defs}</defs>\n{body}\n</svg>\n")
    (OUT / f"{name}.svg").write_text(text)


def linear(id, stops, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    # Percentages, as the SVG reader scales only those to the shape's box.
    return f'<linearGradient id="{id}" x1="0%" y1="0%" x2="{x2 * 100}%" y2="{y2 * 100}%">{s}</linearGradient>'


def radial(id, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id}" cx="50%" cy="50%" r="50%">{s}</radialGradient>'


def rect(x, y, w, h, r, fill, stroke=None, sw=0, opacity=1):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" fill="{fill}"{s} opacity="{opacity}"/>'


def gold_rim(id="rim"):
    return linear(id, [(0, GOLD[0], 1), (0.45, GOLD[1], 1), (1, GOLD[2], 1)])


def dialog():
    w = h = 240
    defs = linear("body", [(0, "#43358A", 1), (0.5, "#2E2464", 1), (1, "#1D1644", 1)]) + gold_rim()
    body = [
        rect(4, 6, w - 8, h - 8, 40, "#0B0718", opacity=0.55),
        rect(6, 4, w - 12, h - 12, 38, "url(#rim)"),
        rect(13, 11, w - 26, h - 26, 31, "#2A1A08"),
        rect(16, 14, w - 32, h - 32, 28, "url(#body)"),
        rect(26, 24, w - 52, h - 52, 20, "none", "#E0AE48", 2, 0.55),
        rect(16, 14, w - 32, 40, 28, "#FFFFFF", opacity=0.06),
    ]
    for cx, cy in ((26, 24), (w - 26, 24), (26, h - 28), (w - 26, h - 28)):
        body.append(f'<path d="M{cx} {cy - 9} L{cx + 9} {cy} L{cx} {cy + 9} L{cx - 9} {cy} Z" fill="url(#rim)"'
                    ' stroke="#5A3A10" stroke-width="1.5"/>')
    svg("dialog", w, h, "\n".join(body), "72 72 72 72", defs)


def card(name, top, bottom, rim, rim_width):
    w = h = 128
    defs = linear("body", [(0, top, 1), (1, bottom, 1)]) + gold_rim()
    body = [
        rect(2, 4, w - 4, h - 4, 24, "#0B0718", opacity=0.45),
        rect(2, 2, w - 4, h - 6, 24, rim),
        rect(2 + rim_width, 2 + rim_width, w - 4 - 2 * rim_width, h - 6 - 2 * rim_width, 24 - rim_width,
             "url(#body)"),
        rect(2 + rim_width, 2 + rim_width, w - 4 - 2 * rim_width, 26, 24 - rim_width, "#FFFFFF", opacity=0.07),
    ]
    svg(name, w, h, "\n".join(body), "36 36 36 36", defs)


def well():
    w = h = 128
    defs = linear("body", [(0, "#0E0A20", 1), (1, "#1E1740", 1)])
    body = [
        rect(2, 2, w - 4, h - 4, 22, "#5B4BA3"),
        rect(4, 4, w - 8, h - 7, 20, "url(#body)"),
        rect(6, 6, w - 12, 10, 8, "#000000", opacity=0.3),
    ]
    svg("well", w, h, "\n".join(body), "34 34 34 34", defs)


def parchment():
    w = h = 192
    defs = linear("paper", [(0, "#FBF0D2", 1), (0.6, "#F0DDB0", 1), (1, "#DEC38C", 1)])
    body = [
        rect(3, 5, w - 6, h - 6, 22, "#3B2410", opacity=0.5),
        rect(3, 3, w - 6, h - 8, 22, "#8A6235"),
        rect(7, 7, w - 14, h - 16, 18, "url(#paper)"),
        rect(15, 15, w - 30, h - 32, 12, "none", "#B08850", 1.5, 0.6),
    ]
    svg("parchment", w, h, "\n".join(body), "52 52 52 52", defs)


def tooltip():
    w = h = 128
    defs = linear("body", [(0, "#2C2259", 1), (1, "#1A1338", 1)]) + gold_rim()
    body = [rect(2, 2, w - 4, h - 4, 22, "url(#rim)"), rect(5, 5, w - 10, h - 10, 19, "url(#body)")]
    svg("tooltip", w, h, "\n".join(body), "36 36 36 36", defs)


def pill():
    w, h = 96, 64
    body = [rect(1, 1, w - 2, h - 2, 31, "#E0AE48"), rect(4, 4, w - 8, h - 8, 28, "#150F2B", opacity=0.92)]
    svg("pill", w, h, "\n".join(body), "32 30 32 30")


def band():
    w = h = 128
    defs = linear("body", [(0, "#3A2D78", 1), (1, "#241B50", 1)]) + gold_rim()
    body = [
        f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#body)"/>',
        f'<rect x="0" y="{h - 10}" width="{w}" height="10" fill="url(#rim)"/>',
        f'<rect x="0" y="0" width="{w}" height="6" fill="url(#rim)"/>',
        f'<rect x="0" y="{h - 13}" width="{w}" height="3" fill="#0B0718" opacity="0.5"/>',
    ]
    svg("band", w, h, "\n".join(body), "24 24 24 24", defs)


def ribbon():
    w, h = 480, 150
    defs = (linear("cloth", [(0, "#C23A55", 1), (0.55, "#8E1F3A", 1), (1, "#5E1026", 1)]) +
            linear("tail", [(0, "#8E1F3A", 1), (1, "#4A0C1E", 1)]) + gold_rim())
    body = [
        f'<path d="M4 52 L92 52 L92 132 L4 132 L34 92 Z" fill="url(#tail)" stroke="#2A0610" stroke-width="3"/>',
        f'<path d="M{w - 4} 52 L{w - 92} 52 L{w - 92} 132 L{w - 4} 132 L{w - 34} 92 Z" fill="url(#tail)"'
        ' stroke="#2A0610" stroke-width="3"/>',
        f'<path d="M72 118 L92 132 L92 118 Z M{w - 72} 118 L{w - 92} 132 L{w - 92} 118 Z" fill="#2A0610"/>',
        rect(60, 20, w - 120, 98, 14, "url(#rim)"),
        rect(66, 26, w - 132, 86, 10, "url(#cloth)"),
        rect(66, 26, w - 132, 22, 10, "#FFFFFF", opacity=0.12),
        rect(74, 34, w - 148, 70, 6, "none", "#FFD56B", 1.5, 0.5),
    ]
    svg("ribbon", w, h, "\n".join(body), "120 40 120 30", defs)


def pale(name, radius, border, glow=False):
    w = h = 128
    if glow:
        body = [rect(2 + i * 3, 2 + i * 3, w - 4 - i * 6, h - 4 - i * 6, radius - i * 2, "none", "#FFFFFF", 3,
                     [0.18, 0.35, 0.6, 1.0][i]) for i in range(4)]
    else:
        defs = linear("body", [(0, "#FFFFFF", 1), (1, "#C9C9D6", 1)])
        body = [rect(2, 2, w - 4, h - 4, radius, "#6E6E80"), rect(6, 6, w - 12, h - 12, radius - 4, "url(#body)"),
                rect(6, 6, w - 12, 30, radius - 4, "#FFFFFF", opacity=0.5)]
        return svg(name, w, h, "\n".join(body), border, defs)
    svg(name, w, h, "\n".join(body), border)


def rounded():
    svg("rounded", 64, 64, rect(0, 0, 64, 64, 22, "#FFFFFF"), "24 24 24 24")


def button(name, light, mid, dark, edge):
    w, h = 256, 128
    defs = linear("face", [(0, light, 1), (0.55, mid, 1), (1, dark, 1)])
    body = [
        rect(3, 10, w - 6, h - 12, 40, "#0B0718", opacity=0.6),
        rect(3, 3, w - 6, h - 12, 40, "#1A1030"),
        rect(7, 16, w - 14, h - 24, 35, edge),
        rect(7, 7, w - 14, h - 26, 35, "url(#face)"),
        rect(18, 12, w - 36, 34, 17, "#FFFFFF", opacity=0.28),
        rect(7, 7, w - 14, h - 26, 35, "none", "#FFFFFF", 2, 0.35),
    ]
    svg(name, w, h, "\n".join(body), "52 44 52 40", defs)


def white_marks():
    svg("circle", 128, 128, '<circle cx="64" cy="64" r="63" fill="#FFFFFF"/>')
    svg("dot", 32, 32, '<circle cx="16" cy="16" r="15" fill="#FFFFFF"/>')
    svg("glow", 256, 256, '<circle cx="128" cy="128" r="128" fill="url(#g)"/>',
        defs=radial("g", [(0, "#FFFFFF", 0.9), (0.35, "#FFFFFF", 0.45), (1, "#FFFFFF", 0)]))
    rays = []
    for i in range(16):
        a = i * math.pi / 8
        b = a + math.pi / 26
        rays.append(f'<path d="M128 128 L{128 + 128 * math.cos(a):.1f} {128 + 128 * math.sin(a):.1f} '
                    f'L{128 + 128 * math.cos(b):.1f} {128 + 128 * math.sin(b):.1f} Z" fill="url(#g)"/>')
    svg("rays", 256, 256, "\n".join(rays), defs=radial("g", [(0, "#FFFFFF", 0.8), (1, "#FFFFFF", 0)]))
    svg("fade", 64, 256, '<rect width="64" height="256" fill="url(#g)"/>',
        defs=linear("g", [(0, "#FFFFFF", 0), (1, "#FFFFFF", 1)]))
    svg("bar_fill", 64, 40, rect(0, 0, 64, 40, 18, "url(#f)") + rect(8, 5, 48, 10, 5, "#FFFFFF", opacity=0.55),
        "20 18 20 18", defs=linear("f", [(0, "#FFFFFF", 1), (0.6, "#E6E6E6", 1), (1, "#A8A8B0", 1)]))


def coloured_marks():
    svg("backdrop", 540, 960, '<rect width="540" height="960" fill="url(#sky)"/>'
        '<ellipse cx="270" cy="300" rx="420" ry="380" fill="url(#halo)"/>',
        defs=linear("sky", [(0, "#2A2060", 1), (0.5, "#17113A", 1), (1, "#0B0820", 1)]) +
        radial("halo", [(0, "#6A4FC0", 0.35), (1, "#6A4FC0", 0)]))
    svg("bar_track", 64, 48, rect(1, 1, 62, 46, 22, "#E0AE48") + rect(4, 4, 56, 40, 19, "#120C26") +
        rect(6, 6, 52, 8, 4, "#000000", opacity=0.35), "24 22 24 22")
    svg("medallion", 128, 128,
        '<circle cx="64" cy="66" r="62" fill="#0B0718" opacity="0.5"/>'
        '<circle cx="64" cy="63" r="61" fill="url(#rim)"/>'
        '<circle cx="64" cy="63" r="53" fill="#2A1A08"/>'
        '<circle cx="64" cy="63" r="50" fill="url(#body)"/>'
        '<ellipse cx="64" cy="40" rx="34" ry="18" fill="#FFFFFF" opacity="0.12"/>',
        defs=gold_rim() + linear("body", [(0, "#54439E", 1), (1, "#261C55", 1)]))
    svg("knob", 96, 96,
        '<circle cx="48" cy="51" r="44" fill="#0B0718" opacity="0.5"/>'
        '<circle cx="48" cy="48" r="44" fill="url(#rim)"/>'
        '<circle cx="48" cy="48" r="34" fill="url(#face)"/>'
        '<ellipse cx="48" cy="34" rx="22" ry="11" fill="#FFFFFF" opacity="0.45"/>',
        defs=gold_rim() + linear("face", [(0, "#FFF4DC", 1), (1, "#E0C58E", 1)]))
    svg("badge", 64, 64, '<circle cx="32" cy="32" r="31" fill="#FFF4DC"/><circle cx="32" cy="32" r="27" fill="url(#r)"/>',
        defs=linear("r", [(0, "#FF7566", 1), (1, "#B8231A", 1)]))
    svg("divider", 512, 28,
        '<path d="M8 14 L236 11 L256 3 L276 11 L504 14 L276 17 L256 25 L236 17 Z" fill="url(#rim)"/>'
        '<circle cx="256" cy="14" r="5" fill="#FFF4DC"/>',
        defs=linear("rim", [(0, "#E0AE48", 0), (0.3, "#E0AE48", 1), (0.5, "#FFE9A3", 1), (0.7, "#E0AE48", 1),
                            (1, "#E0AE48", 0)], x2=1, y2=0))
    svg("close", 104, 104,
        '<circle cx="52" cy="55" r="50" fill="#0B0718" opacity="0.5"/>'
        '<circle cx="52" cy="52" r="49" fill="url(#rim)"/>'
        '<circle cx="52" cy="52" r="42" fill="url(#red)"/>'
        '<path d="M36 36 L68 68 M68 36 L36 68" stroke="#FFF4DC" stroke-width="11" stroke-linecap="round"/>',
        defs=gold_rim() + linear("red", [(0, "#FF7566", 1), (1, "#A01F1A", 1)]))
    svg("check", 64, 64, '<path d="M10 34 L26 50 L54 16" fill="none" stroke="#FFFFFF" stroke-width="10" '
        'stroke-linecap="round" stroke-linejoin="round"/>')
    svg("plus", 64, 64, '<path d="M32 10 L32 54 M10 32 L54 32" stroke="#FFFFFF" stroke-width="11" '
        'stroke-linecap="round"/>')
    svg("info", 64, 64, '<circle cx="32" cy="32" r="30" fill="#4FB2FF"/><circle cx="32" cy="18" r="5" fill="#FFFFFF"/>'
        '<rect x="27" y="27" width="10" height="24" rx="4" fill="#FFFFFF"/>')
    svg("lock", 64, 64, '<path d="M20 30 L20 20 A12 12 0 0 1 44 20 L44 30" fill="none" stroke="#D9D2F0" '
        'stroke-width="7"/><rect x="12" y="28" width="40" height="30" rx="6" fill="url(#rim)"/>'
        '<circle cx="32" cy="41" r="5" fill="#3B2606"/>', defs=gold_rim())
    points = " ".join(f"{32 + (29 if i % 2 == 0 else 12) * math.sin(i * math.pi / 5):.1f},"
                      f"{34 - (29 if i % 2 == 0 else 12) * math.cos(i * math.pi / 5):.1f}" for i in range(10))
    svg("star", 64, 64, f'<polygon points="{points}" fill="url(#shine)" stroke="#7A4A0A" stroke-width="1.5" '
        'stroke-linejoin="round"/>', defs=linear("shine", [(0, "#FFF6C2", 1), (0.5, "#FFD54F", 1), (1, "#F0A024", 1)]))
    arrows = {"arrow_left": "M42 10 L18 32 L42 54", "arrow_right": "M22 10 L46 32 L22 54",
              "arrow_up": "M10 42 L32 18 L54 42", "arrow_down": "M10 22 L32 46 L54 22"}
    for name, d in arrows.items():
        svg(name, 64, 64, f'<path d="{d}" fill="none" stroke="#FFFFFF" stroke-width="11" stroke-linecap="round" '
            'stroke-linejoin="round"/>')


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    dialog()
    card("card", "#47398C", "#2C235C", "#7C6BC8", 3)
    card("card_gold", "#4C3C8E", "#2C235C", "url(#rim)", 5)
    well()
    parchment()
    tooltip()
    pill()
    band()
    ribbon()
    pale("slot", 22, "36 36 36 36")
    pale("selection", 24, "40 40 40 40", glow=True)
    rounded()
    button("button_green", "#9BE86E", "#54B33A", "#2F7D22", "#1F5A16")
    button("button_blue", "#8CC8FF", "#3F8CE8", "#2155B0", "#173B80")
    button("button_gold", "#FFE9A3", "#F2B640", "#B97A14", "#83540A")
    button("button_red", "#FF9A8C", "#E2483A", "#A01F1A", "#701410")
    button("button_violet", "#A591F0", "#6A52C8", "#41307E", "#2C205A")
    white_marks()
    coloured_marks()


if __name__ == "__main__":
    main()
