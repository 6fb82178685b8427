"""The logo, the intro, the map and the advisor's portrait"""

import math
import random

from . import camera
from .camera import FrontCamera, OUTLINE, num
from .svg import Svg
from .vectors import vadd, vmul
from .painter import Scene3, screen_heading
from .figures import Body, HEAD, HEAD_R, Look, Pose, humanoid
from .interface import BRONZE_RIM, P, icon_tent, rounded_rect_path


# Roman capitals as centre lines in a 100 x 140 box; drawn as thick strokes with serifs.
GLYPHS = {
    "C": ["M90 30 C80 8 62 4 50 4 C24 4 10 34 10 70 C10 106 24 136 50 136 C62 136 80 132 90 110"],
    "A": ["M6 136 L50 4 L94 136", "M26 94 L74 94"],
    "S": ["M84 24 C74 8 62 4 50 4 C28 4 16 18 16 36 C16 58 38 64 52 70 C70 78 86 84 86 104 "
          "C86 124 70 136 50 136 C34 136 20 130 12 114"],
    "T": ["M6 6 L94 6", "M50 6 L50 136"],
    "R": ["M16 136 L16 6 L54 6 C80 6 90 22 90 40 C90 58 78 72 54 72 L16 72", "M50 72 L92 136"],
}
SERIFS = {
    "C": [(90, 18, 90, 42), (90, 98, 90, 122)],
    "A": [(-6, 136, 18, 136), (82, 136, 106, 136)],
    "S": [(84, 12, 84, 36), (12, 102, 12, 126)],
    "T": [(6, -4, 6, 20), (94, -4, 94, 20), (34, 136, 66, 136)],
    "R": [(0, 6, 30, 6), (0, 136, 32, 136), (80, 136, 104, 136)],
}


def word(svg, text, x, y, height, spacing=22):
    """Draws a word of Roman capitals with its top-left at (x, y): gold on a dark edge."""
    k = height / 140.0
    # the gradient is read in each letter's own 100 x 140 space
    gold = svg.linear("gold", [(0, "#fff6c0"), (0.45, "#f0c040"), (0.55, "#c88a18"), (1, "#fff0a0")],
                      x1="0", y1="0", x2="0", y2="140", user=True)
    layers = [("#1a0c06", 30, (5, 7), 0.55), ("#3a1808", 30, (0, 0), 1.0), (gold, 19, (0, 0), 1.0)]
    for colour, width, (ox, oy), op in layers:
        cx = x
        for ch in text:
            t = 'transform="translate(%s %s) scale(%s)"' % (num(cx + ox), num(y + oy), "%.4f" % k)
            parts = "".join('<path d="%s"/>' % d for d in GLYPHS[ch])
            serif = "".join('<path d="M%d %d L%d %d"/>' % s for s in SERIFS[ch])
            o = ' opacity="%s"' % num(op) if op < 1 else ""
            svg.raw('<g %s fill="none" stroke="%s" stroke-width="%d" stroke-linecap="butt" '
                    'stroke-linejoin="round"%s>%s%s</g>' % (t, colour, width, o, parts, serif))
            cx += (100 + spacing) * k
    # a thin light edge along the top of the strokes
    cx = x
    for ch in text:
        t = 'transform="translate(%s %s) scale(%s)"' % (num(cx - 1.5), num(y - 2), "%.4f" % k)
        parts = "".join('<path d="%s"/>' % d for d in GLYPHS[ch])
        svg.raw('<g %s fill="none" stroke="#fffbe0" stroke-width="4" opacity="0.5">%s</g>' % (t, parts))
        cx += (100 + spacing) * k


def word_width(text, height, spacing=22):
    return (len(text) * (100 + spacing) - spacing) * height / 140.0


def laurel(svg, cx, cy, r, leaves=11, colour="#5a9a3a", dark="#2c5a1c", gold=False):
    """A laurel wreath open at the top."""
    if gold:
        colour, dark = "#f0c040", "#8a6010"
    for side in (-1, 1):
        pts = []
        for k in range(leaves):
            a = math.radians(100 + 150 * k / (leaves - 1))
            pts.append((cx + side * r * math.cos(a) * -1, cy + r * math.sin(a)))
        svg.path(P(pts), None, dark, r * 0.05, cap="round")
        for k, (x, y) in enumerate(pts):
            a = math.degrees(math.atan2(y - cy, x - cx)) + 90 * side + 30 * side
            for off in (-1, 1):
                lx = x + off * r * 0.07 * math.cos(math.radians(a + 90))
                ly = y + off * r * 0.07 * math.sin(math.radians(a + 90))
                svg.ellipse(lx, ly, r * 0.13, r * 0.05, colour, dark, r * 0.012,
                            angle=a + off * 35)


def eagle(svg, cx, cy, s):
    """The legion's eagle with spread wings, gold."""
    gold = svg.linear("eg", [(0, "#fff6c0"), (0.5, "#e8b030"), (1, "#8a5a10")],
                      x1="0%", y1="0%", x2="0%", y2="100%")
    for side in (-1, 1):
        feathers = []
        for k in range(6):
            a = math.radians(-70 + 20 * k)
            l = s * (0.55 - 0.04 * k)
            base = (cx + side * s * 0.1, cy - s * 0.02 + k * s * 0.03)
            tip = (base[0] + side * l * math.cos(a), base[1] + l * math.sin(a))
            feathers.append((base, tip))
        for base, tip in reversed(feathers):
            w = s * 0.07
            ang = math.atan2(tip[1] - base[1], tip[0] - base[0])
            px, py = -math.sin(ang) * w, math.cos(ang) * w
            svg.path(P([base, (tip[0] + px * 0.3, tip[1] + py * 0.3), tip,
                        (tip[0] - px, tip[1] - py), (base[0] - px, base[1] - py)]) + "Z", gold,
                     "#3a2008", s * 0.012)
    svg.ellipse(cx, cy + s * 0.12, s * 0.12, s * 0.22, gold, "#3a2008", s * 0.015)
    svg.path(P([(cx - s * 0.1, cy + s * 0.3), (cx, cy + s * 0.46), (cx + s * 0.1, cy + s * 0.3)]) + "Z",
             gold, "#3a2008", s * 0.012)
    svg.circle(cx + s * 0.02, cy - s * 0.14, s * 0.09, gold, "#3a2008", s * 0.015)
    svg.path(P([(cx + s * 0.09, cy - s * 0.17), (cx + s * 0.19, cy - s * 0.12), (cx + s * 0.08, cy - s * 0.1)]) + "Z",
             "#f8d870", "#3a2008", s * 0.01)
    svg.circle(cx + s * 0.045, cy - s * 0.16, s * 0.015, "#1a0c06")
    # the bar it stands on
    svg.path(rounded_rect_path(cx - s * 0.22, cy + s * 0.44, s * 0.44, s * 0.06, s * 0.03), gold,
             "#3a2008", s * 0.012)


def logo(w=960, h=640):
    """The intro logo: drawn opaque, the intro shows it without blending."""
    svg = Svg(w, h)
    bg = svg.radial("bg", [(0, "#a8281e"), (0.7, "#6a1210"), (1, "#2a0606")], r="70%")
    svg.rect(0, 0, w, h, bg)
    rays = svg.radial("rays", [(0, "#ffd070", 0.35), (1, "#ffd070", 0.0)])
    svg.ellipse(w / 2, h * 0.36, w * 0.36, h * 0.36, rays, None)
    laurel(svg, w / 2, h * 0.34, h * 0.26, 12, gold=True)
    eagle(svg, w / 2, h * 0.3, h * 0.42)
    th = h * 0.22
    ww = word_width("CASTRA", th)
    word(svg, "CASTRA", (w - ww) / 2, h * 0.63, th)
    # a bronze frame line around it all
    svg.rect(14, 14, w - 28, h - 28, None, "#e0b050", 5, opacity=0.8)
    svg.rect(26, 26, w - 52, h - 52, None, "#e0b050", 2, opacity=0.5)
    return svg


def intro_background(w=1280, h=720):
    """Dusk over the camp: sky, hills, the palisade and tents in silhouette."""
    svg = Svg(w, h)
    sky = svg.linear("sky", [(0, "#2a3a6a"), (0.5, "#c8604a"), (0.8, "#f0b060"), (1, "#f8d890")],
                     x1="0%", y1="0%", x2="0%", y2="100%")
    svg.rect(0, 0, w, h, sky)
    svg.circle(w * 0.7, h * 0.62, 70, "#fff0b0", None, opacity=0.9)
    svg.circle(w * 0.7, h * 0.62, 110, "#fff0b0", None, opacity=0.2)
    rng = random.Random(7)

    def ridge(y0, amp, colour, seed):
        r = random.Random(seed)
        pts = [(0, h)]
        for k in range(17):
            x = w * k / 16
            pts.append((x, y0 + amp * math.sin(k * 0.9 + seed) + r.uniform(-amp, amp) * 0.4))
        pts.append((w, h))
        svg.path("M" + " L".join("%s %s" % (num(x), num(y)) for x, y in pts) + "Z", colour)
    ridge(h * 0.62, 26, "#6a3a4a", 1)
    ridge(h * 0.7, 20, "#4a2a3a", 2)
    ridge(h * 0.8, 12, "#2a1a24", 3)
    # palisade and tents
    base = h * 0.84
    for k in range(64):
        x = k * 20 + 4
        top = base - 60 - (k * 37 % 9)
        svg.path(P([(x, h), (x, top), (x + 8, top - 14), (x + 16, top), (x + 16, h)]) + "Z", "#1a0e12")
    for x, s in ((200, 1.0), (430, 0.8), (900, 1.1), (1100, 0.85)):
        svg.path(P([(x - 90 * s, base - 50), (x, base - 150 * s), (x + 90 * s, base - 50)]) + "Z", "#1a0e12")
    # the eagle standard against the sky
    svg.line([(640, h), (640, h * 0.42)], "#1a0e12", 8)
    svg.rect(600, h * 0.5, 80, 50, "#1a0e12")
    eagle(svg, 640, h * 0.36, 140)
    for _ in range(40):
        svg.circle(rng.uniform(0, w), rng.uniform(0, h * 0.3), rng.uniform(0.8, 1.8), "#fff8e0", None,
                   opacity=rng.uniform(0.4, 0.9))
    return svg


def map_picture(w=1280, h=720):
    """The campaign map: parchment with the coast, the camp, the road and the village."""
    svg = Svg(w, h)
    parch = svg.radial("parch", [(0, "#f8ecc8"), (0.75, "#e8d09a"), (1, "#a8844a")], r="72%")
    svg.rect(0, 0, w, h, parch)
    sea = "#8ab4c0"
    svg.path("M0 0 L520 0 C470 80 520 150 430 210 C350 260 300 210 220 300 C150 380 80 330 0 400 Z",
             sea, "#5a7a80", 3)
    svg.path("M1280 720 L820 720 C860 640 800 590 900 540 C990 500 1060 560 1120 470 C1170 400 1230 430 "
             "1280 380 Z", sea, "#5a7a80", 3)
    rng = random.Random(3)
    for _ in range(16):
        x, y = rng.uniform(560, 1180), rng.uniform(60, 360)
        svg.path(P([(x - 30, y + 22), (x, y - 26), (x + 30, y + 22)]) + "Z", "#b09060", "#5a4020", 2)
        svg.path(P([(x, y - 26), (x + 10, y - 8), (x - 6, y - 10)]) + "Z", "#fffaf0")
    for _ in range(40):
        x, y = rng.uniform(100, 760), rng.uniform(420, 690)
        if x + (720 - y) > 880:
            continue
        svg.circle(x, y, rng.uniform(10, 16), "#6a9a4a", "#3a5a2a", 1.5)
    # the road: dashes from the camp to the village
    road = [(300, 560), (420, 520), (540, 470), (640, 430), (760, 400), (880, 330), (980, 250)]
    for a, b in zip(road, road[1:]):
        svg.line([a, b], "#8a2a1a", 5, opacity=0.85, cap="round")
    svg.path("M300 560 " + " ".join("L%d %d" % p for p in road[1:]), None, "#f8ecc8", 2,
             opacity=0.9)
    # camp: a red square with tents; village: huts
    svg.rect(240, 510, 120, 100, "#c0302c", "#5a1010", 3, opacity=0.9)
    for x in (265, 300, 335):
        icon_tent(svg, x, 562, 38)
    for x, y in ((960, 250), (1010, 230), (990, 290)):
        svg.circle(x, y + 8, 18, "#c9a87a", "#5a4020", 2)
        svg.path(P([(x - 24, y + 4), (x, y - 26), (x + 24, y + 4)]) + "Z", "#c49a4c", "#5a4020", 2)
    # compass rose
    cx, cy = 1150, 620
    for a, col in ((0, "#8a2a1a"), (90, "#3a2a1a"), (180, "#3a2a1a"), (270, "#3a2a1a")):
        r = math.radians(a - 90)
        tip = (cx + 50 * math.cos(r), cy + 50 * math.sin(r))
        l = (cx + 10 * math.cos(r - 1.57), cy + 10 * math.sin(r - 1.57))
        rr = (cx + 10 * math.cos(r + 1.57), cy + 10 * math.sin(r + 1.57))
        svg.path(P([tip, l, (cx, cy), rr]) + "Z", col, "#1a0c06", 1.5)
    svg.circle(cx, cy, 6, "#f0c040", "#1a0c06", 1.5)
    svg.rect(8, 8, w - 16, h - 16, None, "#6a4a20", 6, opacity=0.7)
    return svg


def legatus_portrait(size=320):
    """The advisor: a Roman officer, head and shoulders, in a bronze frame."""
    with FrontCamera():
        return _legatus(size)


def _legatus(size):
    svg = Svg(size, size)
    back = svg.radial("back", [(0, "#f4e6c0"), (0.7, "#c8a870"), (1, "#7a5a30")], r="70%")
    svg.rect(0, 0, size, size, back)
    laurel(svg, size / 2, size * 0.46, size * 0.38, 10)
    s = size / 50.0
    theta = screen_heading(6) + math.radians(24)
    feet = (size * 0.5, size * 0.40 + (HEAD + 2.0) * camera.KZ * s)
    sc = Scene3(feet, s, line_width=max(1.2, 0.3 * s))
    look = Look(tunic="red", body="bronze", pauldrons="bronze", helmet="galea", helmet_mat="steel",
                crest="red", cloak="red")
    pose = Pose()
    pose.arm = [8.0, 8.0]
    pose.elbow = [10.0, 10.0]
    humanoid(sc, look, theta, pose)
    sc.render(svg)
    # the face: eyes, brows, nose and a firm mouth on the head's sphere
    b = Body(sc, theta)
    head = b.W(0, 0, HEAD + 2.0)

    def on_head(yaw, pitch, r=1.0):
        n = b.axis(math.cos(yaw) * math.cos(pitch), math.sin(yaw) * math.cos(pitch),
                   math.sin(pitch))
        return sc.to2d(vadd(head, vmul(n, HEAD_R * r)))
    ink = "#3a2010"
    for side in (-1, 1):
        ex, ey = on_head(side * 0.36, -0.02)
        svg.ellipse(ex, ey, 1.7 * s, 1.2 * s, "#fffaf0", ink, 0.25 * s)
        px, py = on_head(side * 0.32 + 0.05, -0.03)
        svg.circle(px, py, 0.75 * s, "#4a2a14")
        svg.line([on_head(side * 0.14, 0.2), on_head(side * 0.58, 0.16)], ink, 0.7 * s)
    svg.line([on_head(0.06, 0.06), on_head(0.02, -0.24, 1.1), on_head(0.14, -0.27)], "#9a5a30",
             0.5 * s)
    svg.line([on_head(-0.2, -0.5), on_head(0.0, -0.52), on_head(0.2, -0.49)], "#7a2a18", 0.55 * s)
    # the frame
    rim = svg.linear("rim", BRONZE_RIM, x1="0%", y1="0%", x2="0%", y2="100%")
    ring = rounded_rect_path(0, 0, size, size, 28) + " " + rounded_rect_path(18, 18, size - 36,
                                                                              size - 36, 16)
    svg.raw('<path d="%s" fill="%s" fill-rule="evenodd" stroke="%s" stroke-width="2.5"/>' % (
        ring, rim, OUTLINE))
    for x, y in ((9, 9), (size - 9, 9), (9, size - 9), (size - 9, size - 9)):
        svg.circle(x, y, 7, svg.mat("red"), OUTLINE, 1.5)
    return svg
