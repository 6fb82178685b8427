"""Ground: tiles of 256 x 181, larger pieces, the sea and its shores, the palisade"""

import math
import random

from .camera import OUTLINE, depth, num, shade
from .svg import Svg
from .buildings import G, TILE_SIDE, cyl_gradient, on_face
from .artillery import AXES


TW, TH = 256, 181

GRASS = {"base": "#6f9a3c", "dark": "#5a8430", "light": "#8ab450", "dry": "#9aa850"}
VILLAGE = {"base": "#8c9a4a", "dark": "#76833c", "light": "#a8b060", "dry": "#b49a5a"}
SAND = "#e2cf95"
WATER = ("#3a8cc0", "#2f7aae", "#5aa8d8")


def diamond(cx, cy, w, h):
    return [(cx, cy - h / 2), (cx + w / 2, cy), (cx, cy + h / 2), (cx - w / 2, cy)]


def in_diamond(x, y, cx, cy, w, h, margin=0.0):
    return abs(x - cx) / (w / 2) + abs(y - cy) / (h / 2) <= 1.0 - margin


def tufts(svg, rng, count, inside, pal, scale=1.0):
    """Short grass strokes and the odd flower, placed where inside(x, y) holds."""
    done = 0
    tries = 0
    while done < count and tries < count * 20:
        tries += 1
        x, y = rng.uniform(0, svg.w), rng.uniform(0, svg.h)
        if not inside(x, y):
            continue
        done += 1
        col = pal["dark"] if rng.random() < 0.6 else pal["light"]
        s = (3 + 3 * rng.random()) * scale
        svg.path("M%s %s l%s %s M%s %s l%s %s M%s %s l%s %s" % (
            num(x), num(y), num(-s * 0.6), num(-s), num(x), num(y), num(s * 0.1), num(-s * 1.3),
            num(x), num(y), num(s * 0.7), num(-s * 0.9)), None, col, 1.6 * scale, cap="round")
        if rng.random() < 0.04:
            svg.circle(x + 4, y - 2, 2.2 * scale, rng.choice(["#f4f0d0", "#f0d040", "#d06080"]))


def patches(svg, rng, count, inside, colour, rmin, rmax, opacity=0.35):
    for _ in range(count):
        for _t in range(20):
            x, y = rng.uniform(0, svg.w), rng.uniform(0, svg.h)
            r = rng.uniform(rmin, rmax)
            if inside(x, y) and inside(x - r, y) and inside(x + r, y) and inside(x, y - r * 0.7) \
                    and inside(x, y + r * 0.7):
                svg.ellipse(x, y, r, r * 0.7, colour, None, opacity=opacity)
                break


def ground_tile(pal, seed, w=TW, h=TH, extra=None):
    svg = Svg(w, h)
    rng = random.Random(seed)
    svg.poly(diamond(w / 2, h / 2, w, h), pal["base"])

    def inside(x, y):
        return in_diamond(x, y, w / 2, h / 2, w, h, 0.05)
    patches(svg, rng, 3 * (w // TW) ** 2, inside, pal["light"], 10, 26, 0.16)
    patches(svg, rng, 2 * (w // TW) ** 2, inside, pal["dark"], 8, 20, 0.18)
    if extra:
        extra(svg, rng, inside)
    tufts(svg, rng, 26 * (w // TW) ** 2, inside, pal)
    return svg


def field(pal, seed, w=512, h=362, extra=None):
    """A rectangle that repeats seamlessly: everything near an edge is drawn again on the
    far side."""
    svg = Svg(w, h)
    rng = random.Random(seed)
    svg.rect(0, 0, w, h, pal["base"])
    inner = Svg(w, h)
    patches(inner, rng, 12, lambda x, y: True, pal["light"], 10, 28, 0.16)
    patches(inner, rng, 10, lambda x, y: True, pal["dark"], 8, 22, 0.18)
    if extra:
        extra(inner, rng, lambda x, y: True)
    tufts(inner, rng, 110, lambda x, y: True, pal)
    for dx in (-w, 0, w):
        for dy in (-h, 0, h):
            if dx == 0 and dy == 0:
                svg.body.extend(inner.body)
            else:
                svg.raw('<g transform="translate(%d %d)">%s</g>' % (dx, dy, "".join(inner.body)))
    return svg


def path_tile(pal, seed, axes, w=TW, h=TH):
    """A dirt track through the tile along one or both grid axes, meeting its neighbours at
    the middles of the edges."""
    svg = ground_tile(pal, seed, w, h)
    dirt, rut = "#b8985e", "#9a7c48"
    cx, cy = w / 2, h / 2
    half = 0.22  # half the track's width, as a fraction of the edge

    for axis in axes:
        if axis == "ne":   # from the south-west edge to the north-east edge
            a0, a1 = (cx - w / 4, cy + h / 4), (cx + w / 4, cy - h / 4)
            along = (w / 4, -h / 4)
            side = (w / 2, h / 2)
        else:              # from the south-east edge to the north-west edge
            a0, a1 = (cx + w / 4, cy + h / 4), (cx - w / 4, cy - h / 4)
            along = (-w / 4, -h / 4)
            side = (-w / 2, h / 2)
        sx, sy = side[0] * half, side[1] * half
        k = 1.0
        poly = [(a0[0] - sx - along[0] * k, a0[1] - sy - along[1] * k),
                (a1[0] - sx + along[0] * k, a1[1] - sy + along[1] * k),
                (a1[0] + sx + along[0] * k, a1[1] + sy + along[1] * k),
                (a0[0] + sx - along[0] * k, a0[1] + sy - along[1] * k)]
        # keep the band inside the tile: cut it at the diamond
        svg.poly(clip_to_diamond(poly, cx, cy, w, h), dirt)
        for f in (-0.45, 0.45):
            p0 = (a0[0] + sx * f - along[0], a0[1] + sy * f - along[1])
            p1 = (a1[0] + sx * f + along[0], a1[1] + sy * f + along[1])
            seg = clip_segment_to_diamond(p0, p1, cx, cy, w, h)
            if seg:
                svg.line(seg, rut, 3, opacity=0.6, cap="butt")
    rng = random.Random(seed + 1)
    for _ in range(6):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        if in_diamond(x, y, cx, cy, w, h, 0.1):
            svg.ellipse(x, y, 3, 2, "#d8c8a0", "#8a7a5a", 0.8)
    return svg


def clip_to_diamond(poly, cx, cy, w, h):
    """Sutherland-Hodgman clip of a polygon to the diamond."""
    edges = diamond(cx, cy, w, h)
    out = poly
    for i in range(4):
        a, b = edges[i], edges[(i + 1) % 4]

        def inside(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0
        res = []
        for j in range(len(out)):
            p, q = out[j], out[(j + 1) % len(out)]
            ip, iq = inside(p), inside(q)
            if ip:
                res.append(p)
            if ip != iq:
                t = cross_t(p, q, a, b)
                res.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
        out = res
        if not out:
            break
    return out


def cross_t(p, q, a, b):
    d1 = (q[0] - p[0], q[1] - p[1])
    d2 = (b[0] - a[0], b[1] - a[1])
    den = d1[0] * d2[1] - d1[1] * d2[0]
    if abs(den) < 1e-9:
        return 0.0
    return ((a[0] - p[0]) * d2[1] - (a[1] - p[1]) * d2[0]) / den


def clip_segment_to_diamond(p0, p1, cx, cy, w, h):
    pts_in = []
    for k in range(41):
        t = k / 40
        x, y = p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t
        if in_diamond(x, y, cx, cy, w, h, 0.0):
            pts_in.append((x, y))
    return [pts_in[0], pts_in[-1]] if len(pts_in) > 1 else None


def waves(svg, rng, count, inside, scale=1.0):
    for _ in range(count):
        x, y = rng.uniform(0, svg.w), rng.uniform(0, svg.h)
        if not inside(x, y):
            continue
        s = (10 + 10 * rng.random()) * scale
        svg.path("M%s %s q%s %s %s 0 q%s %s %s 0" % (num(x - s), num(y), num(s / 2),
                                                     num(-s / 3), num(s), num(s / 2),
                                                     num(-s / 3), num(s)),
                 None, WATER[2] if rng.random() < 0.7 else "#d8f0ff", 2 * scale, opacity=0.7,
                 cap="round")


def sea_tile(seed, w=TW, h=TH):
    svg = Svg(w, h)
    rng = random.Random(seed)
    svg.poly(diamond(w / 2, h / 2, w, h), WATER[0])

    def inside(x, y):
        return in_diamond(x, y, w / 2, h / 2, w, h, 0.12)
    patches(svg, rng, 3 * (w // TW) ** 2, inside, WATER[1], 20, 50, 0.3)
    waves(svg, rng, 10 * (w // TW) ** 2, inside)
    return svg


def sea_field(seed, w=512, h=362):
    svg = Svg(w, h)
    rng = random.Random(seed)
    svg.rect(0, 0, w, h, WATER[0])
    inner = Svg(w, h)
    patches(inner, rng, 8, lambda x, y: True, WATER[1], 24, 60, 0.3)
    waves(inner, rng, 40, lambda x, y: True)
    for dx in (-w, 0, w):
        for dy in (-h, 0, h):
            t = "" if (dx, dy) == (0, 0) else ' transform="translate(%d %d)"' % (dx, dy)
            svg.raw("<g%s>%s</g>" % (t, "".join(inner.body)))
    return svg


def shore_piece(side, seed, tiles=4):
    """A diamond of sea, tiles x tiles grid cells, with a beach along one edge: its south-west
    edge for the north-east sea (side "ne"), its north-east edge for the south-west sea."""
    w, h = TW * tiles, TH * tiles
    svg = Svg(w, h)
    rng = random.Random(seed)
    cx, cy = w / 2, h / 2
    svg.poly(diamond(cx, cy, w, h), WATER[0])
    # the shore edge runs from the left corner to the bottom one (ne) or top to right (sw)
    if side == "ne":
        e0, e1 = (0.0, cy), (cx, float(h))
        inward = (w / 2, -h / 2)       # toward the top-right corner
    else:
        e0, e1 = (cx, 0.0), (float(w), cy)
        inward = (-w / 2, h / 2)
    il = math.hypot(*inward)
    iu = (inward[0] / il, inward[1] / il)

    def band(depth_px, wobble, period):
        pts = []
        n = 48
        for k in range(n + 1):
            t = k / n
            x, y = e0[0] + (e1[0] - e0[0]) * t, e0[1] + (e1[1] - e0[1]) * t
            d = depth_px + wobble * math.sin(2 * math.pi * period * t + seed)
            pts.append((x + iu[0] * d, y + iu[1] * d))
        return pts
    sand = band(70, 10, tiles)
    wet = band(92, 10, tiles)
    foam = band(104, 9, tiles)
    edge = [e1, e0]
    # shallow water, wet sand, dry sand (drawn from the sea toward the land)
    svg.poly(clip_to_diamond(foam + edge, cx, cy, w, h), "#6ab8dc")
    svg.poly(clip_to_diamond(wet + edge, cx, cy, w, h), "#c8b47a")
    svg.poly(clip_to_diamond(sand + edge, cx, cy, w, h), SAND)
    svg.line(foam, "#f4fbff", 4, opacity=0.8)
    svg.line(band(124, 7, tiles * 2), "#e0f4ff", 2.5, opacity=0.5)

    def in_sea(x, y):
        if not in_diamond(x, y, cx, cy, w, h, 0.05):
            return False
        # signed distance from the shore edge toward the sea
        d = (x - e0[0]) * iu[0] + (y - e0[1]) * iu[1]
        return d > 160
    patches(svg, rng, 10, in_sea, WATER[1], 30, 70, 0.3)
    waves(svg, rng, 90, in_sea)
    # pebbles and shells on the sand
    for _ in range(26):
        t = rng.random()
        d = rng.uniform(8, 60)
        x = e0[0] + (e1[0] - e0[0]) * t + iu[0] * d
        y = e0[1] + (e1[1] - e0[1]) * t + iu[1] * d
        if in_diamond(x, y, cx, cy, w, h, 0.02):
            svg.ellipse(x, y, 3.5, 2.4, rng.choice(["#b8ab90", "#f4ecd8", "#8a8070"]), None)
    return svg


def footprint(size, blocked=False):
    """The patch of ground a building stands on, size x size cells. Light so that the game's
    red tint shows on it; blocked is the red one."""
    w, h = TW * size, TH * size
    svg = Svg(w, h)
    cx, cy = w / 2, h / 2
    fill, line, rim = ("#ff6a5a", "#ffd0c8", "#c0201a") if blocked else \
        ("#c8f0b0", "#f4fff0", "#58a040")
    svg.poly(diamond(cx, cy, w, h), fill, None, opacity=0.55)
    for k in range(1, size):
        # grid lines along both axes
        t = k / size
        a = (cx - w / 2 + w / 2 * t, cy - h / 2 * t)
        svg.line([(a[0], a[1]), (a[0] + w / 2, a[1] + h / 2)], line, 3, opacity=0.8)
        c = (cx - w / 2 + w / 2 * t, cy + h / 2 * t)
        svg.line([(c[0], c[1]), (c[0] + w / 2, c[1] - h / 2)], line, 3, opacity=0.8)
    svg.poly(diamond(cx, cy, w - 10, h - 7), None, rim, 6)
    svg.poly(diamond(cx, cy, w - 24, h - 17), None, line, 2, opacity=0.8)
    return svg


PALISADE_SPAN = TILE_SIDE  # half the length of one straight piece: two grid edges in all


def stake(sc, p, height, r=8.0, bias=0.0, material="wood"):
    """A sharpened log standing at ground point p."""
    base = sc.to2d(p)
    top = sc.to2d((p[0], p[1], p[2] + height))
    tip = (top[0], top[1] - r * 1.9)
    poly = [(base[0] - r, base[1]), (top[0] - r, top[1]), tip, (top[0] + r, top[1]),
            (base[0] + r, base[1])]
    sc.to2d((p[0], p[1], p[2] + height + r * 2.7))

    def draw(svg):
        svg.poly(poly, cyl_gradient(svg, material), OUTLINE, 1.6)
    sc.add(depth(p) + bias, draw)


def rampart(sc, axis, a, b, z=34.0, bottom=40.0, top=20.0):
    """An earth bank along a grid axis from a to b (positions along it). Its faces have no
    outline across the bank, so that pieces join end to end into one bank."""
    def P(t, s, h):
        return G(t, s, h) if axis == "u" else G(s, t, h)
    pro = [(-bottom, 0.0), (-top, z), (top, z), (bottom, 0.0)]
    for i in range(3):
        (s0, h0), (s1, h1) = pro[i], pro[i + 1]
        quad = [P(a, s0, h0), P(b, s0, h0), P(b, s1, h1), P(a, s1, h1)]
        sc.face(quad, "turf", cull=False, back="turf", outline=False,
                key=depth(P((a + b) / 2, (s0 + s1) / 2, 0)) + 30)
    edges = [[P(a, s_, h), P(b, s_, h)] for s_, h in pro]

    def lines(svg, to2d):
        for e in edges:
            svg.line([to2d(e[0]), to2d(e[1])], OUTLINE, sc.lw, cap="butt")
    sc.flat2d(depth(P((a + b) / 2, 0, 0)) + 29.9, lines)


def palisade(sc, axis, gate=False):
    """One straight piece of the camp's palisade on its earth bank. axis "v" runs from
    north-west to south-east, axis "u" from south-west to north-east."""
    S = PALISADE_SPAN
    Z = 34.0

    def P(t, s, h=0.0):
        return G(t, s, h) if axis == "u" else G(s, t, h)
    sc.shadow([P(t, 0, h) for t in (-S, S) for h in (0, 150)], 0.2)
    n = 22
    if not gate:
        rampart(sc, axis, -S, S, Z)
        for k in range(n):
            t = -S + (2 * S) * (k + 0.5) / n
            stake(sc, P(t, 0, Z - 4), 118 + 8 * ((k * 7) % 3))
        for h in (62, 104):
            sc.stick(P(-S, -9, Z + h), P(S, -9, Z + h), 5, shade("rope", 0.5), bias=-15)
        return
    # a gateway: two towers, a bridge between them and the doors standing open
    gap = 92.0
    rampart(sc, axis, -S, -gap - 40, Z)
    rampart(sc, axis, gap + 40, S, Z)
    for k in range(n):
        t = -S + (2 * S) * (k + 0.5) / n
        if abs(t) > gap + 80:
            stake(sc, P(t, 0, Z - 4), 118 + 8 * ((k * 7) % 3))
    for sign in (-1, 1):
        c = sign * (gap + 38)
        tower(sc, P(c, 0), 76, 215)
    # door leaves swung inward (toward the camp, negative s)
    for sign in (-1, 1):
        hinge = sign * gap
        leaf = [P(hinge, 0, 0), P(hinge - sign * 10, -80, 0), P(hinge - sign * 10, -80, 150),
                P(hinge, 0, 150)]

        def planks(svg, to2d, n_, hinge=hinge, sign=sign):
            for k in range(1, 6):
                f = k / 6
                a = P(hinge - sign * 10 * f, -80 * f, 0)
                b = P(hinge - sign * 10 * f, -80 * f, 150)
                svg.line([to2d(a), to2d(b)], shade("darkwood", 0.35), 2)
            svg.line([to2d(P(hinge, 0, 40)), to2d(P(hinge - sign * 10, -80, 40))], OUTLINE, 3)
            svg.line([to2d(P(hinge, 0, 115)), to2d(P(hinge - sign * 10, -80, 115))], OUTLINE, 3)
        sc.face(leaf, "wood", back="wood", cull=False, deco=planks, bias=-5)
    # the bridge between the towers, with a parapet
    grid = [P(-gap - 5, -30, 170), P(gap + 5, -30, 170), P(gap + 5, 30, 170), P(-gap - 5, 30, 170)]
    sc.face(grid, "wood", bias=-60)
    sc.face([P(-gap - 5, -30, 150), P(gap + 5, -30, 150), P(gap + 5, -30, 170), P(-gap - 5, -30, 170)],
            "darkwood", cull=False, back="darkwood", bias=-61)
    for k in range(7):
        t = -gap + 2 * gap * k / 6
        sc.stick(P(t, -30, 170), P(t, -30, 205), 5, shade("wood", 0.5), bias=-62)
    sc.stick(P(-gap, -30, 205), P(gap, -30, 205), 6, shade("wood", 0.7), bias=-63)
    # a red banner over the gate
    ban = [P(-26, -32, 200), P(26, -32, 200), P(26, -32, 130), P(0, -32, 116), P(-26, -32, 130)]
    sc.face(ban, "red", back="red", cull=False, bias=-64,
            deco=lambda svg, to2d, n_: svg.circle(*to2d(P(0, -33, 165)), 11, svg.mat("gold"),
                                                   OUTLINE, 1.5))


def tower(sc, c, size, height, roof=True):
    """A timber watchtower on four posts with a walled platform and a roof."""
    h = size / 2
    post = shade("wood", 0.55)
    corners = [(-h, -h), (h, -h), (h, h), (-h, h)]
    for (du, dv) in corners:
        g = G(du, dv)
        sc.stick((c[0] + g[0], c[1] + g[1], 0), (c[0] + g[0], c[1] + g[1], height), 9, post)
    for k, z in enumerate((50, 110)):
        for i in range(4):
            a, b = corners[i], corners[(i + 1) % 4]
            ga, gb = G(*a), G(*b)
            sc.stick((c[0] + ga[0], c[1] + ga[1], z), (c[0] + gb[0], c[1] + gb[1], z + 40), 5,
                     shade("wood", 0.4))

    def Q(du, dv, z):
        g = G(du, dv, z)
        return (c[0] + g[0], c[1] + g[1], z)
    # platform walls
    for i in range(4):
        (a0, a1), (b0, b1) = corners[i], corners[(i + 1) % 4]
        k = 1.15
        quad = [Q(a0 * k, a1 * k, height - 50), Q(b0 * k, b1 * k, height - 50),
                Q(b0 * k, b1 * k, height), Q(a0 * k, a1 * k, height)]

        def boards(svg, to2d, n, quad=quad):
            P = on_face(*quad)
            for j in range(1, 6):
                svg.line([to2d(P(j / 6, 0)), to2d(P(j / 6, 1))], shade("wood", 0.35), 1.8)
        sc.face(quad, "wood", deco=boards, key=depth(Q(0, 0, height - 25)))
    if roof:
        apex = Q(0, 0, height + 75)
        base = [Q(a0 * 1.35, a1 * 1.35, height + 14) for a0, a1 in corners]
        for i in range(4):
            sc.face([base[i], base[(i + 1) % 4], apex], "thatch", key=depth(Q(0, 0, height + 40)))
        for a0, a1 in corners:
            sc.stick(Q(a0 * 1.1, a1 * 1.1, height), Q(a0 * 1.1, a1 * 1.1, height + 16), 6, post,
                     bias=-1)


def palisade_corner(sc):
    S = 60.0
    rampart(sc, "u", -S, S, 34, bottom=60, top=40)
    sc.shadow([G(u, v, z) for u in (-50, 50) for v in (-50, 50) for z in (0, 280)], 0.2)
    tower(sc, (0.0, 0.0), 84, 230)


def tree(sc, seed, kind="oak"):
    rng = random.Random(seed)
    if kind == "pine":
        sc.round_shadow((0, 0), 70, 200)
        sc.capsule((0, 0, 0), (0, 0, 60), 10, 8, "darkwood")
        for k in range(4):
            z = 40 + k * 52
            sc.cone((0.0, 0.0), 78 - 14 * k, z, z + 95, "pine", bias=-k)
        return
    sc.round_shadow((0, 0), 70, 190)
    sc.capsule((0, 0, 0), (4, 2, 120), 15, 10, "darkwood")
    sc.capsule((4, 2, 90), (40, 10, 140), 7, 5, "darkwood", bias=-1)
    blobs = [(0, 0, 170, 62), (-46, 10, 138, 46), (44, -6, 140, 48), (-12, -30, 130, 44),
             (20, 26, 205, 44), (-24, 12, 210, 40)]
    for x, y, z, r in blobs:
        jitter = rng.uniform(0.9, 1.1)
        sc.ellipsoid((x, y, z), (r * jitter, r * jitter, r * 0.8 * jitter), AXES, "leaf")


def bush(sc, seed):
    rng = random.Random(seed)
    sc.round_shadow((0, 0), 55, 40)
    for k in range(5):
        a = 2 * math.pi * k / 5
        sc.ellipsoid((30 * math.cos(a), 20 * math.sin(a), 28), (30, 28, 26) if k else (34, 30, 30),
                     AXES, "leaf")
    for k in range(4):
        sc.sphere((rng.uniform(-40, 40), rng.uniform(-30, -10), rng.uniform(20, 50)), 4, "red",
                  bias=-50)


def rock(sc, seed):
    rng = random.Random(seed)
    sc.round_shadow((0, 0), 45, 30)
    for k in range(3):
        sc.ellipsoid((rng.uniform(-30, 30), rng.uniform(-20, 20), 18), (40 - 8 * k, 32 - 6 * k, 24),
                     AXES, "stone")
