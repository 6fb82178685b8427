"""Interface: buttons, tabs, panels, icons, bars, arrows"""

import math
import random

from .camera import MATERIALS, OUTLINE, mix, num
from .svg import Svg


BRONZE_RIM = [(0, "#fff0b0"), (0.35, "#d4a043"), (0.7, "#a0702a"), (1, "#5a3a10")]
PARCHMENT = [(0, "#fbf2d8"), (0.7, "#efdcae"), (1, "#c8a468")]


def rounded_rect_path(x, y, w, h, r):
    return ("M%s %s h%s a%s %s 0 0 1 %s %s v%s a%s %s 0 0 1 -%s %s h-%s a%s %s 0 0 1 -%s -%s "
            "v-%s a%s %s 0 0 1 %s -%s Z" % (
                num(x + r), num(y), num(w - 2 * r), num(r), num(r), num(r), num(r),
                num(h - 2 * r), num(r), num(r), num(r), num(r), num(w - 2 * r), num(r), num(r),
                num(r), num(r), num(h - 2 * r), num(r), num(r), num(r), num(r)))


def bronze_disc(svg, cx, cy, r, face="red"):
    """A round button: drop shadow, bronze rim, coloured face with a shine."""
    svg.circle(cx + r * 0.04, cy + r * 0.08, r, "#000000", None, opacity=0.3)
    rim = svg.linear("rim", BRONZE_RIM, x1="0%", y1="0%", x2="0%", y2="100%")
    svg.circle(cx, cy, r, rim, OUTLINE, max(1.5, r * 0.04))
    svg.circle(cx, cy, r * 0.8, svg.mat(face), OUTLINE, max(1.2, r * 0.03))
    shine = svg.linear("shine", [(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)],
                       x1="0%", y1="0%", x2="0%", y2="100%")
    svg.ellipse(cx, cy - r * 0.38, r * 0.56, r * 0.3, shine, None)


def icon_stroke(svg, d, w, colour="#fff8e8"):
    """An icon drawn as a thick light stroke with a dark edge."""
    svg.path(d, None, OUTLINE, w * 1.5, cap="round")
    svg.path(d, None, colour, w, cap="round")


def icon_fill(svg, d, colour="#fff8e8", sw=2.0):
    svg.path(d, colour, OUTLINE, sw)


def P(points):
    return "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points)


# -- icons, each drawn around (cx, cy) within about s x s ----------------------------------------

def icon_check(svg, cx, cy, s):
    icon_stroke(svg, P([(cx - s * 0.3, cy), (cx - s * 0.08, cy + s * 0.24), (cx + s * 0.34, cy - s * 0.26)]),
                s * 0.14)


def icon_cross(svg, cx, cy, s, colour="#fff8e8"):
    k = s * 0.26
    icon_stroke(svg, P([(cx - k, cy - k), (cx + k, cy + k)]) + " " +
                P([(cx + k, cy - k), (cx - k, cy + k)]), s * 0.13, colour)


def icon_arrow(svg, cx, cy, s, dx, dy):
    """An arrow along the screen direction (dx, dy), drawn at the grid's slant."""
    l = math.hypot(dx, dy)
    ux, uy = dx / l, dy / l
    px, py = -uy, ux
    tip = (cx + ux * s * 0.36, cy + uy * s * 0.36)
    tail = (cx - ux * s * 0.32, cy - uy * s * 0.32)
    head = s * 0.24
    wing1 = (tip[0] - ux * head + px * head * 0.8, tip[1] - uy * head + py * head * 0.8)
    wing2 = (tip[0] - ux * head - px * head * 0.8, tip[1] - uy * head - py * head * 0.8)
    icon_stroke(svg, P([tail, (tip[0] - ux * 4, tip[1] - uy * 4)]), s * 0.12)
    icon_fill(svg, P([tip, wing1, wing2]) + "Z", sw=max(1.5, s * 0.025))


def icon_purse(svg, cx, cy, s):
    """A money bag: the shop."""
    d = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        num(cx - s * 0.12), num(cy - s * 0.22),
        num(cx - s * 0.42), num(cy), num(cx - s * 0.38), num(cy + s * 0.36), num(cx), num(cy + s * 0.36),
        num(cx + s * 0.38), num(cy + s * 0.36), num(cx + s * 0.42), num(cy), num(cx + s * 0.12),
        num(cy - s * 0.22)))
    icon_fill(svg, d, "#e8c888", max(1.5, s * 0.03))
    svg.path(P([(cx - s * 0.2, cy - s * 0.36), (cx - s * 0.12, cy - s * 0.22), (cx + s * 0.12, cy - s * 0.22),
                (cx + s * 0.2, cy - s * 0.36)]), "#e8c888", OUTLINE, max(1.5, s * 0.03))
    svg.line([(cx - s * 0.15, cy - s * 0.22), (cx + s * 0.15, cy - s * 0.22)], "#8a5a2a", s * 0.05)
    coin(svg, cx + s * 0.02, cy + s * 0.1, s * 0.14)


def coin(svg, cx, cy, r):
    svg.circle(cx, cy, r, svg.mat("gold"), OUTLINE, max(1.0, r * 0.1))
    svg.circle(cx, cy, r * 0.68, None, "#a87a18", max(0.8, r * 0.08))
    svg.path(P([(cx - r * 0.25, cy + r * 0.3), (cx, cy - r * 0.35), (cx + r * 0.25, cy + r * 0.3)]),
             None, "#a87a18", max(0.8, r * 0.1), cap="round")


def jewel(svg, cx, cy, r):
    """A cut emerald seen from above."""
    top = [(cx - r * 0.55, cy - r * 0.55), (cx + r * 0.55, cy - r * 0.55), (cx + r, cy - r * 0.1),
           (cx, cy + r), (cx - r, cy - r * 0.1)]
    svg.poly(top, "#1f9a7a", OUTLINE, max(1.2, r * 0.08))
    table = [(cx - r * 0.32, cy - r * 0.55), (cx + r * 0.32, cy - r * 0.55), (cx + r * 0.5, cy - r * 0.1),
             (cx - r * 0.5, cy - r * 0.1)]
    svg.poly(table, "#5ee0bc", OUTLINE, max(0.8, r * 0.05))
    svg.poly([(cx - r * 0.5, cy - r * 0.1), (cx + r * 0.5, cy - r * 0.1), (cx, cy + r)], "#16806a",
             OUTLINE, max(0.8, r * 0.05))
    svg.poly([(cx - r * 0.5, cy - r * 0.1), (cx, cy + r), (cx - r, cy - r * 0.1)], "#2ab890", OUTLINE,
             max(0.8, r * 0.05))
    svg.poly([(cx - r * 0.22, cy - r * 0.48), (cx + r * 0.05, cy - r * 0.48), (cx - r * 0.1, cy - r * 0.2)],
             "#ffffff", None, opacity=0.8)


def mana_orb(svg, cx, cy, s):
    """Mana: a glowing blue orb on a small bronze stand."""
    r = s * 0.36
    svg.path(P([(cx - r * 0.7, cy + r * 1.15), (cx + r * 0.7, cy + r * 1.15), (cx + r * 0.4, cy + r * 0.75),
                (cx - r * 0.4, cy + r * 0.75)]) + "Z", svg.mat("bronze"), OUTLINE, max(1.0, r * 0.06))
    glow = svg.radial("orb", [(0, "#e0f4ff"), (0.4, "#5aa0f0"), (1, "#1a3a8a")], cx="38%", cy="34%",
                      r="70%")
    svg.circle(cx, cy, r, glow, OUTLINE, max(1.0, r * 0.07))
    svg.ellipse(cx - r * 0.3, cy - r * 0.4, r * 0.3, r * 0.18, "#ffffff", None, opacity=0.7,
                angle=-30)


def icon_tent(svg, cx, cy, s):
    icon_fill(svg, P([(cx - s * 0.4, cy + s * 0.3), (cx, cy - s * 0.34), (cx + s * 0.4, cy + s * 0.3)]) + "Z",
              "#fff8e8", max(1.5, s * 0.03))
    svg.path(P([(cx - s * 0.1, cy + s * 0.3), (cx, cy - s * 0.02), (cx + s * 0.1, cy + s * 0.3)]) + "Z",
             "#7a2a18", OUTLINE, max(1, s * 0.02))
    svg.line([(cx, cy - s * 0.34), (cx, cy - s * 0.46)], OUTLINE, s * 0.04)
    svg.path(P([(cx, cy - s * 0.46), (cx + s * 0.16, cy - s * 0.41), (cx, cy - s * 0.36)]) + "Z",
             "#ff5a4a", OUTLINE, max(1, s * 0.015))


def icon_helmet(svg, cx, cy, s):
    d = ("M%s %s C%s %s %s %s %s %s L%s %s L%s %s L%s %s C%s %s %s %s %s %s Z" % (
        num(cx - s * 0.3), num(cy + s * 0.2), num(cx - s * 0.34), num(cy - s * 0.3),
        num(cx + s * 0.34), num(cy - s * 0.3), num(cx + s * 0.3), num(cy + s * 0.2),
        num(cx + s * 0.36), num(cy + s * 0.3), num(cx + s * 0.12), num(cy + s * 0.3),
        num(cx + s * 0.1), num(cy + s * 0.06), num(cx + s * 0.02), num(cy), num(cx - s * 0.02),
        num(cy), num(cx - s * 0.1), num(cy + s * 0.06)))
    svg.path(d + " L%s %s L%s %s Z" % (num(cx - s * 0.12), num(cy + s * 0.3), num(cx - s * 0.36),
                                       num(cy + s * 0.3)), "#f0c860", OUTLINE, max(1.5, s * 0.03))
    crest = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        num(cx - s * 0.26), num(cy - s * 0.2), num(cx - s * 0.3), num(cy - s * 0.5),
        num(cx + s * 0.3), num(cy - s * 0.5), num(cx + s * 0.26), num(cy - s * 0.2),
        num(cx + s * 0.1), num(cy - s * 0.3), num(cx - s * 0.1), num(cy - s * 0.3),
        num(cx - s * 0.26), num(cy - s * 0.2)))
    svg.path(crest, "#e0402c", OUTLINE, max(1.5, s * 0.03))


def icon_gear(svg, cx, cy, s):
    teeth = 8
    pts = []
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4)
        r = s * (0.38 if (k % 4) in (0, 1) else 0.28)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    icon_fill(svg, P(pts) + "Z", "#fff8e8", max(1.5, s * 0.03))
    svg.circle(cx, cy, s * 0.11, "#7a2a18", OUTLINE, max(1, s * 0.02))


def icon_speaker(svg, cx, cy, s, on):
    body = [(cx - s * 0.34, cy - s * 0.1), (cx - s * 0.2, cy - s * 0.1), (cx, cy - s * 0.3),
            (cx, cy + s * 0.3), (cx - s * 0.2, cy + s * 0.1), (cx - s * 0.34, cy + s * 0.1)]
    icon_fill(svg, P(body) + "Z", "#fff8e8", max(1.5, s * 0.03))
    if on:
        for r in (0.16, 0.3):
            a0, a1 = -0.8, 0.8
            d = "M%s %s A%s %s 0 0 1 %s %s" % (
                num(cx + s * 0.06 + s * r * math.cos(a0)), num(cy + s * r * math.sin(a0)),
                num(s * r), num(s * r), num(cx + s * 0.06 + s * r * math.cos(a1)),
                num(cy + s * r * math.sin(a1)))
            icon_stroke(svg, d, s * 0.07)
    else:
        icon_cross(svg, cx + s * 0.22, cy, s * 0.55, "#ffb0a0")


def icon_note(svg, cx, cy, s, on):
    icon_stroke(svg, P([(cx - s * 0.1, cy + s * 0.22), (cx - s * 0.1, cy - s * 0.3),
                        (cx + s * 0.26, cy - s * 0.36), (cx + s * 0.26, cy + s * 0.16)]), s * 0.07)
    svg.ellipse(cx - s * 0.19, cy + s * 0.24, s * 0.12, s * 0.09, "#fff8e8", OUTLINE, max(1.5, s * 0.03),
                angle=-20)
    svg.ellipse(cx + s * 0.17, cy + s * 0.18, s * 0.12, s * 0.09, "#fff8e8", OUTLINE, max(1.5, s * 0.03),
                angle=-20)
    if not on:
        svg.line([(cx - s * 0.36, cy + s * 0.36), (cx + s * 0.36, cy - s * 0.36)], OUTLINE, s * 0.13)
        svg.line([(cx - s * 0.36, cy + s * 0.36), (cx + s * 0.36, cy - s * 0.36)], "#ffb0a0", s * 0.08)


def round_button(face, icon, size=96):
    svg = Svg(size, size)
    c = size / 2
    bronze_disc(svg, c, c - 2, size * 0.45, face)
    icon(svg, c, c - 2, size * 0.62)
    return svg


def tab(icon, selected, w=200, h=80):
    """A shop tab: raised and bright when selected, darker when idle."""
    svg = Svg(w, h)
    top = 4 if selected else 12
    rim = svg.linear("rim", BRONZE_RIM, x1="0%", y1="0%", x2="0%", y2="100%")
    body = svg.linear("tabsel" if selected else "tabidle",
                      [(0, "#e0503c"), (1, "#8e1f22")] if selected else [(0, "#8a5a48"), (1, "#4a2a22")],
                      x1="0%", y1="0%", x2="0%", y2="100%")
    r = 18
    d = ("M2 %d L2 %d a%d %d 0 0 1 %d -%d H%d a%d %d 0 0 1 %d %d L%d %d Z" % (
        h, top + r, r, r, r, r, w - 2 - r, r, r, r, r, w - 2, h))
    svg.path(d, rim, OUTLINE, 2)
    d2 = ("M9 %d L9 %d a%d %d 0 0 1 %d -%d H%d a%d %d 0 0 1 %d %d L%d %d Z" % (
        h, top + r, r - 6, r - 6, r - 6, r - 6, w - 9 - (r - 6), r - 6, r - 6, r - 6, r - 6, w - 9, h))
    svg.path(d2, body, OUTLINE, 1.5)
    icon(svg, w / 2, top + (h - top) / 2 + 2, (h - top) * 0.9)
    if not selected:
        svg.rect(0, h - 6, w, 6, "#000000", None, opacity=0.25)
    return svg


def wide_button(face="red", w=260, h=84, pressed=False):
    svg = Svg(w, h)
    rim = svg.linear("rim", BRONZE_RIM, x1="0%", y1="0%", x2="0%", y2="100%")
    svg.path(rounded_rect_path(3, 6, w - 6, h - 8, 20), "#000000", None, opacity=0.3)
    y = 4 if pressed else 2
    svg.path(rounded_rect_path(2, y, w - 4, h - 8, 20), rim, OUTLINE, 2)
    hi, base, lo = MATERIALS[face]
    body = svg.linear("b" + face + ("p" if pressed else ""),
                      [(0, lo if pressed else mix(base, hi, 0.4)), (1, base if pressed else lo)],
                      x1="0%", y1="0%", x2="0%", y2="100%")
    svg.path(rounded_rect_path(10, y + 8, w - 20, h - 24, 13), body, OUTLINE, 1.5)
    if not pressed:
        shine = svg.linear("shine", [(0, "#ffffff", 0.45), (1, "#ffffff", 0.0)],
                           x1="0%", y1="0%", x2="0%", y2="100%")
        svg.path(rounded_rect_path(16, y + 11, w - 32, (h - 24) * 0.42, 9), shine, None)
    for x in (18, w - 18):
        svg.circle(x, y + (h - 8) / 2, 3.5, svg.mat("bronze"), OUTLINE, 1)
    return svg


def panel(w, h, ornate=True):
    """Parchment in a bronze frame, with rivets and red corner plates."""
    svg = Svg(w, h)
    svg.path(rounded_rect_path(6, 10, w - 8, h - 12, 24), "#000000", None, opacity=0.35)
    rim = svg.linear("rim", BRONZE_RIM, x1="0%", y1="0%", x2="0%", y2="100%")
    svg.path(rounded_rect_path(2, 2, w - 8, h - 10, 24), rim, OUTLINE, 2.5)
    parch = svg.radial("parch", PARCHMENT, r="75%")
    svg.path(rounded_rect_path(16, 16, w - 36, h - 38, 12), parch, OUTLINE, 2)
    # mottled old paper
    rng = random.Random(w * 7 + h)
    for _ in range(int(w * h / 16000)):
        x, y = rng.uniform(50, w - 70), rng.uniform(50, h - 70)
        svg.ellipse(x, y, rng.uniform(14, 46), rng.uniform(8, 22), "#c8a468", None, opacity=0.06)
    svg.path(rounded_rect_path(26, 26, w - 56, h - 58, 8), None, "#b08850", 2, opacity=0.6)
    if ornate:
        for x, y in ((2 + 14, 2 + 14), (w - 6 - 14, 2 + 14), (2 + 14, h - 8 - 14),
                     (w - 6 - 14, h - 8 - 14)):
            svg.circle(x, y, 13, svg.mat("red"), OUTLINE, 2)
            svg.circle(x, y, 5, svg.mat("gold"), OUTLINE, 1)
        for k in range(1, int(w / 90)):
            x = w * k / int(w / 90)
            for y in (9, h - 15):
                svg.circle(x, y, 3, svg.mat("bronze"), OUTLINE, 0.8)
    return svg


def progress_frame(w=320, h=40):
    svg = Svg(w, h)
    rim = svg.linear("rim", BRONZE_RIM, x1="0%", y1="0%", x2="0%", y2="100%")
    svg.path(rounded_rect_path(1, 1, w - 2, h - 2, h / 2 - 1), rim, OUTLINE, 2)
    inner = svg.linear("in", [(0, "#1a100a"), (1, "#3a2a1c")], x1="0%", y1="0%", x2="0%", y2="100%")
    svg.path(rounded_rect_path(8, 8, w - 16, h - 16, h / 2 - 8), inner, OUTLINE, 1.2)
    return svg


def progress_fill(w=304, h=24):
    svg = Svg(w, h)
    body = svg.linear("fill", [(0, "#ffe890"), (0.45, "#e8a030"), (1, "#b0401c")],
                      x1="0%", y1="0%", x2="0%", y2="100%")
    svg.path(rounded_rect_path(0, 0, w, h, h / 2), body, None)
    shine = svg.linear("shine", [(0, "#ffffff", 0.6), (1, "#ffffff", 0.0)], x1="0%", y1="0%",
                       x2="0%", y2="100%")
    svg.path(rounded_rect_path(4, 2, w - 8, h * 0.4, h * 0.2), shine, None)
    return svg


def guide_arrow(direction, square=False):
    """A big hint arrow pointing down (or up, left, right) at what to press."""
    w, h = (96, 128) if direction in ("down", "up") else (128, 96)
    fw, fh = 96, 128
    if square:
        w = h = fw = fh = 96
    svg = Svg(w, h)
    shape = [(0.3, 0.0), (0.7, 0.0), (0.7, 0.5), (0.95, 0.5), (0.5, 0.97), (0.05, 0.5), (0.3, 0.5)]

    def T(p):
        x, y = p[0] * fw, p[1] * fh
        if direction == "up":
            return (x, fh - y)
        if direction == "left":
            return (fh - y, x)
        if direction == "right":
            return (y, x)
        return (x, y)
    pts3 = [T(p) for p in shape]
    svg.poly([(x + 3, y + 4) for x, y in pts3], "#000000", None, opacity=0.3)
    body = svg.linear("arrow", [(0, "#fff0a0"), (0.5, "#f0b030"), (1, "#c05a10")],
                      x1="0%", y1="0%", x2="100%", y2="100%")
    svg.poly(pts3, body, "#7a1010", 5)
    inner = [T((0.5 + (p[0] - 0.5) * 0.6, 0.12 + (p[1] - 0.12) * 0.62)) for p in shape]
    svg.poly(inner, "#ffffff", None, opacity=0.25)
    return svg


def halo():
    """A glowing ring on the ground where soldiers come in."""
    svg = Svg(200, 142)
    glow = svg.radial("halo", [(0, "#fff0a0", 0.0), (0.6, "#ffe070", 0.15), (0.85, "#ffd040", 0.7),
                               (1, "#ffc020", 0.0)])
    svg.ellipse(100, 71, 98, 69, glow, None)
    svg.ellipse(100, 71, 80, 56, None, "#fff4c0", 3, opacity=0.8)
    return svg


def icon_picture(size, draw):
    svg = Svg(size, size)
    draw(svg, size / 2, size / 2, size * 0.9)
    return svg
