"""Buildings: world units are pixels; the ground is laid out along the two grid axes"""

import math
import random

from .camera import MATERIALS, OUTLINE, SUN, depth, mix, shade
from .svg import Svg
from .vectors import vadd, vmul, vsub
from .painter import Scene3, convex_hull


SQ2 = math.sqrt(2.0)
TILE_SIDE = 128.0 * SQ2      # a 256 x 181 tile is a ground square of this side


def G(u, v, z=0.0):
    """Ground point u along the north-east grid axis, v along the north-west one."""
    return ((u - v) / SQ2, (u + v) / SQ2, z)


def rng_for(name):
    return random.Random(sum(ord(c) * (i + 1) for i, c in enumerate(name)))


class Build(Scene3):
    """A scene for a building, a ruin or a piece of scenery, with helpers for the shapes
    that buildings are made of."""

    def __init__(self, origin=(0.0, 0.0), line_width=2.0):
        super().__init__(origin, 1.0, line_width=line_width)
        self.bounds = [1e9, 1e9, -1e9, -1e9]

    def extend(self, x, y, rx, ry):
        b = self.bounds
        b[0], b[1] = min(b[0], x - rx), min(b[1], y - ry)
        b[2], b[3] = max(b[2], x + rx), max(b[3], y + ry)

    def to2d(self, p):
        x, y = super().to2d(p)
        b = self.bounds
        if x < b[0]:
            b[0] = x
        if y < b[1]:
            b[1] = y
        if x > b[2]:
            b[2] = x
        if y > b[3]:
            b[3] = y
        return (x, y)

    # -- shadows, cast along the sun onto the ground -----------------------------------------
    def round_shadow(self, c, r, z, opacity=0.22):
        self.shadow([(c[0] + r * math.cos(t), c[1] + r * math.sin(t), zz)
                     for t in [k * math.pi / 8 for k in range(16)] for zz in (0.0, z)], opacity)

    def shadow(self, points, opacity=0.24, layer=-5):
        flat = []
        for p in points:
            k = p[2] / SUN[2]
            flat.append(self.to2d((p[0] - SUN[0] * k * 0.8, p[1] - SUN[1] * k * 0.8, 0.0)))
        hull = convex_hull(flat)

        def draw(svg):
            svg.poly(hull, "#1a1208", None, opacity=opacity)
        self.add(1e6, draw, layer)

    # -- walls and roofs from ground outlines ------------------------------------------------
    def prism_walls(self, outline, z0, z1, material, deco=None, bias=0.0, layer=0):
        """Vertical walls along a closed ground outline (counter-clockwise seen from above)."""
        n = len(outline)
        for i in range(n):
            a, b = outline[i], outline[(i + 1) % n]
            quad = [(a[0], a[1], z0), (b[0], b[1], z0), (b[0], b[1], z1), (a[0], a[1], z1)]
            d = deco(i, a, b) if deco else None
            self.face(quad, material, deco=d, bias=bias, layer=layer)

    def cylinder(self, c, r, z0, z1, material, layer=0, bias=0.0, top=None, outline=True,
                 segments=20):
        """A vertical cylinder: its visible side and its top."""
        pts_bottom = [(c[0] + r * math.cos(t), c[1] + r * math.sin(t), z0)
                      for t in [math.pi + math.pi * k / segments for k in range(segments + 1)]]
        pts_top = [(p[0], p[1], z1) for p in pts_bottom]
        side2 = [self.to2d(p) for p in pts_bottom] + [self.to2d(p) for p in reversed(pts_top)]
        ring = [self.to2d((c[0] + r * math.cos(t), c[1] + r * math.sin(t), z1))
                for t in [2 * math.pi * k / segments for k in range(segments)]]
        stroke = self.outline if outline else None
        lw = self.lw

        def draw(svg):
            svg.poly(side2, cyl_gradient(svg, material), stroke, lw)
            svg.poly(ring, shade(top or material, 0.85), stroke, lw)
        self.add(depth((c[0], c[1], (z0 + z1) / 2)) + bias, draw, layer)

    def cone(self, c, r, z0, apex_z, material, lines=None, layer=0, bias=0.0, rx=None,
             ry=None, segments=28):
        """A cone (a thatched roof): base circle (or ellipse rx, ry along x, y) at z0."""
        rx = rx or r
        ry = ry or r
        base = [(c[0] + rx * math.cos(t), c[1] + ry * math.sin(t), z0)
                for t in [2 * math.pi * k / segments for k in range(segments)]]
        apex = (c[0], c[1], apex_z)
        hull = convex_hull([self.to2d(p) for p in base] + [self.to2d(apex)])
        a2 = self.to2d(apex)
        front = [self.to2d(p) for p in base if p[1] - c[1] < ry * 0.3]
        stroke = self.outline
        lw = self.lw

        def draw(svg):
            svg.poly(hull, cyl_gradient(svg, material), stroke, lw)
            if lines:
                col = shade(material, 0.35)
                for k, q in enumerate(front):
                    if k % 2 == 0:
                        mx = a2[0] + (q[0] - a2[0]) * 0.97
                        my = a2[1] + (q[1] - a2[1]) * 0.97
                        svg.line([(a2[0] + (q[0] - a2[0]) * 0.15, a2[1] + (q[1] - a2[1]) * 0.15),
                                  (mx, my)], col, 2.0, opacity=0.55)
        self.add(depth((c[0], c[1], (z0 + apex_z) / 2)) + bias, draw, layer)

    def log(self, a, b, r, material="wood", bias=0.0, layer=0):
        """A round timber lying from a to b (3D): a capsule with end grain."""
        self.capsule(a, b, r, r, material, bias=bias, layer=layer)


def cyl_gradient(svg, material):
    """Left-lit shading across a round body."""
    hi, base, lo = MATERIALS[material]
    return svg.linear("c" + material, [(0, mix(base, hi, 0.55)), (0.35, base), (1, lo)],
                      x1="0%", y1="0%", x2="100%", y2="0%")


def fit_scene(build_fns, margin=6):
    """Draws one or more scenes (the frames of one picture) on a shared canvas that fits
    them all. Returns the SVGs and the pixel of the world origin."""
    lo_x, lo_y, hi_x, hi_y = 1e9, 1e9, -1e9, -1e9
    for fn in build_fns:
        sc = Build()
        fn(sc)
        sc.render(Svg(1, 1))
        b = sc.bounds
        lo_x, lo_y, hi_x, hi_y = min(lo_x, b[0]), min(lo_y, b[1]), max(hi_x, b[2]), max(hi_y, b[3])
    w = int(math.ceil(hi_x - lo_x + 2 * margin))
    h = int(math.ceil(hi_y - lo_y + 2 * margin))
    w += w % 2
    h += h % 2
    origin = (margin - lo_x, margin - lo_y)
    out = []
    for fn in build_fns:
        sc = Build(origin)
        fn(sc)
        svg = Svg(w, h, sc.lw)
        sc.render(svg)
        out.append(svg)
    return out, origin


def grid_box(sc, u0, u1, v0, v1, z0, z1, material, top=None, bias=0.0, sides=None, deco=None,
             layer=0):
    """A box laid along the grid axes, faces lit by the sun."""
    c = [G(u0, v0, z0), G(u1, v0, z0), G(u1, v1, z0), G(u0, v1, z0)]
    t = [(p[0], p[1], z1) for p in c]
    faces = {
        "top": ([t[0], t[1], t[2], t[3]], top or material),
        "se": ([c[0], c[1], t[1], t[0]], material),     # v = v0 side, faces south-east
        "ne": ([c[1], c[2], t[2], t[1]], material),     # u = u1 side
        "nw": ([c[2], c[3], t[3], t[2]], material),
        "sw": ([c[3], c[0], t[0], t[3]], material),     # u = u0 side, faces south-west
    }
    key = depth(vmul(vadd(G((u0 + u1) / 2, (v0 + v1) / 2, z0), G((u0 + u1) / 2, (v0 + v1) / 2, z1)),
                     0.5))
    for name, (quad, mat) in faces.items():
        if sides and name in sides:
            mat = sides[name]
        d = deco.get(name) if deco else None
        sc.face(quad, mat, key=key, bias=bias, deco=d, layer=layer)
    return c + t


def on_face(a, b, c, d):
    """Point on a quad a b c d (a-b the bottom edge, d above a): (s along, t up) in [0, 1]."""
    def P(s, t):
        bottom = vadd(a, vmul(vsub(b, a), s))
        top = vadd(d, vmul(vsub(c, d), s))
        return vadd(bottom, vmul(vsub(top, bottom), t))
    return P


def guy_rope(sc, top, peg, bias=0.0):
    rope = shade("rope", 0.55)
    sc.stick(top, peg, 1.2, rope, bias=bias, outline=False)
    sc.stick(peg, (peg[0], peg[1], peg[2] + 14), 4.0, shade("wood", 0.5), bias=bias - 0.1)


def leaning_scuta(sc, u, v, count=2, face_v=-1):
    """Shields leant against a wall that faces south-east (face_v = -1)."""
    for k in range(count):
        uu = u + k * 34
        bottom = [G(uu - 14, v - 10), G(uu + 14, v - 10)]
        top = [G(uu + 14, v - 2, 62), G(uu - 14, v - 2, 62)]
        quad = [bottom[0], bottom[1], top[0], top[1]]
        trim = shade("bronze", 0.9)

        def deco(svg, to2d, n, uu=uu, v=v):
            c = G(uu, v - 6, 31)
            svg.line([to2d(G(uu, v - 9.5, 5)), to2d(G(uu, v - 2.5, 57))], trim, 2.2)
            svg.line([to2d(G(uu - 12, v - 6, 31)), to2d(G(uu + 12, v - 6, 31))], trim, 2.2)
            x, y = to2d(c)
            svg.circle(x, y, 5, svg.mat("bronze"), OUTLINE, 1.2)
        sc.face(quad, "red", back="leather", deco=deco, cull=False, bias=-20)


def tent(sc, site=False):
    """The legionaries' leather tent (a contubernium): ridge tent with low walls."""
    L, V, WALL, RIDGE = 165.0, 125.0, 52.0, 225.0
    if site:
        tent_site(sc, L, V, WALL, RIDGE)
        return
    sc.shadow([G(u, v, z) for u in (-L, L) for v in (-V, V) for z in (0, WALL)] +
              [G(-L, 0, RIDGE), G(L, 0, RIDGE)])
    # ropes and pegs behind the tent first
    for u in (-L + 30, 0, L - 30):
        guy_rope(sc, G(u, V, WALL), G(u, V + 70, 0), bias=5)
    seam = shade("canvas", 0.42)
    red = shade("red", 0.6)

    def wall_deco(side):
        def deco(svg, to2d, n):
            vv = -V if side < 0 else V
            svg.line([to2d(G(-L, vv, WALL - 6)), to2d(G(L, vv, WALL - 6))], red, 7)
            for k in range(1, 6):
                u = -L + 2 * L * k / 6
                svg.line([to2d(G(u, vv, 0)), to2d(G(u, vv, WALL - 10))], seam, 1.5)
        return deco

    def roof_deco(side):
        def deco(svg, to2d, n):
            vv = -V if side < 0 else V
            for k in range(1, 6):
                u = -L + 2 * L * k / 6
                svg.line([to2d(G(u, vv, WALL)), to2d(G(u, 0, RIDGE))], seam, 1.6)
            svg.line([to2d(G(-L, vv * 0.97, WALL + 4)), to2d(G(L, vv * 0.97, WALL + 4))], red, 6)
        return deco
    # walls (SE side v = -V faces the viewer) and roof
    sc.face([G(-L, -V), G(L, -V), G(L, -V, WALL), G(-L, -V, WALL)], "canvas", deco=wall_deco(-1))
    sc.face([G(L, V), G(-L, V), G(-L, V, WALL), G(L, V, WALL)], "canvas", deco=wall_deco(1))
    sc.face([G(-L, -V, WALL), G(L, -V, WALL), G(L, 0, RIDGE), G(-L, 0, RIDGE)], "canvas",
            deco=roof_deco(-1), bias=-1)
    sc.face([G(L, V, WALL), G(-L, V, WALL), G(-L, 0, RIDGE), G(L, 0, RIDGE)], "canvas",
            deco=roof_deco(1), bias=-1)
    # gable ends: the south-west one has the door flap
    for u, sign in ((-L, -1), (L, 1)):
        pent = [G(u, V), G(u, -V), G(u, -V, WALL), G(u, 0, RIDGE), G(u, V, WALL)]
        if sign > 0:
            pent.reverse()

        def gable(svg, to2d, n, u=u, sign=sign):
            if sign < 0:
                door = [to2d(G(u, -52, 0)), to2d(G(u, 52, 0)), to2d(G(u, 0, 150))]
                svg.poly(door, "#3a2414", OUTLINE, 1.5)
                flap = [to2d(G(u, -52, 0)), to2d(G(u - 30, -70, 0)), to2d(G(u, 0, 150))]
                svg.poly(flap, shade("canvas", 0.5), OUTLINE, 1.5)
                flap = [to2d(G(u, 52, 0)), to2d(G(u - 22, 66, 0)), to2d(G(u, 0, 150))]
                svg.poly(flap, shade("canvas", 0.75), OUTLINE, 1.5)
            svg.line([to2d(G(u, -V, WALL)), to2d(G(u, 0, RIDGE)), to2d(G(u, V, WALL))],
                     red, 6)
        sc.face(pent, "canvas", deco=gable, bias=-2)
    # ridge pole ends and the pennant over the door
    sc.stick(G(-L - 12, 0, RIDGE + 2), G(L + 12, 0, RIDGE + 2), 6, shade("wood", 0.6), bias=-3)
    sc.stick(G(-L - 10, 0, RIDGE), G(-L - 10, 0, RIDGE + 95), 5, shade("wood", 0.55), bias=-4)
    flag = [G(-L - 10, 0, RIDGE + 92), G(-L - 10, -60, RIDGE + 78), G(-L - 10, 0, RIDGE + 62)]
    sc.face(flag, "red", back="red", cull=False, bias=-5)
    sc.sphere(G(-L - 10, 0, RIDGE + 98), 5, "gold", bias=-6)
    # ropes in front
    for u in (-L + 30, 0, L - 30):
        guy_rope(sc, G(u, -V, WALL), G(u, -V - 70, 0), bias=-30)
    leaning_scuta(sc, 30, -V, 2)
    # a spear rack by the door
    for k in range(3):
        sc.stick(G(-L - 40, -100 + k * 14, 0), G(-L - 46, -96 + k * 14, 150), 3.5,
                 shade("wood", 0.6), bias=-40)
        sc.capsule(G(-L - 46, -96 + k * 14, 150), G(-L - 47, -95 + k * 14, 168), 3, 1, "steel",
                   bias=-41)
    sc.stick(G(-L - 44, -110, 80), G(-L - 44, -60, 80), 4, shade("darkwood", 0.5), bias=-42)


def tent_site(sc, L, V, WALL, RIDGE):
    """A tent going up: the poles stand, the leather lies folded beside them."""
    sc.shadow([G(-L, 0, 0), G(L, 0, 0), G(-L, 0, RIDGE), G(L, 0, RIDGE)], 0.16)
    # marked-out plot
    plot = [G(-L, -V), G(L, -V), G(L, V), G(-L, V)]
    sc.flat2d(1e5, lambda svg, to2d: svg.poly([to2d(p) for p in plot], "#8a6a3a", "#5a4020",
                                              2, opacity=0.35), layer=-4)
    for u in (-L, L):
        sc.stick(G(u, 0, 0), G(u, 0, RIDGE), 7, shade("wood", 0.6), bias=-1)
        for vv in (-V, V):
            sc.stick(G(u, vv, 0), G(u, 0, RIDGE), 4.5, shade("wood", 0.45))
    sc.stick(G(-L - 10, 0, RIDGE), G(L + 10, 0, RIDGE), 7, shade("wood", 0.7), bias=-2)
    for vv in (-V, V):
        sc.stick(G(-L, vv, WALL), G(L, vv, WALL), 4, shade("wood", 0.5))
        for u in (-L, 0, L):
            sc.stick(G(u, vv, 0), G(u, vv, WALL), 4, shade("wood", 0.5))
    # folded leather and a heap of pegs
    grid_box(sc, -60, 40, -V - 100, -V - 40, 0, 28, "canvas", bias=-10)
    grid_box(sc, -50, 30, -V - 95, -V - 45, 28, 44, "canvas", top="canvas", bias=-11)
    sc.face([G(-60, -V - 100, 10), G(40, -V - 100, 10), G(40, -V - 100, 18), G(-60, -V - 100, 18)],
            "red", bias=-12)
    for k in range(6):
        a = 0.5 * k
        sc.stick(G(L + 30 + 8 * math.cos(a), -V - 40 + 9 * k, 4),
                 G(L + 70 + 8 * math.cos(a), -V - 50 + 9 * k, 8), 4, shade("wood", 0.55), bias=-13)
    mallet(sc, G(L + 10, -V - 90, 0))


def mallet(sc, p):
    sc.stick(p, vadd(p, (40, -10, 6)), 4, shade("wood", 0.6), bias=-20)
    sc.capsule(vadd(p, (40, -10, 6)), vadd(p, (40, -10, 30)), 8, 8, "darkwood", bias=-21)


def column(sc, u, v, z0, z1, r=13, material="plaster", bias=0.0):
    c = G(u, v)
    sc.cylinder((c[0], c[1]), r, z0 + 8, z1 - 10, material, bias=bias)
    sc.cylinder((c[0], c[1]), r + 5, z0, z0 + 8, "stone", bias=bias - 0.2)
    sc.cylinder((c[0], c[1]), r + 6, z1 - 10, z1, "stone", bias=bias - 0.3)


def hip_roof(sc, u0, u1, v0, v1, z, ridge_z, inset, material, deco_lines=True, bias=0.0):
    """A hipped roof over the rectangle, its ridge inset from both ends."""
    a, b, c, d = G(u0, v0, z), G(u1, v0, z), G(u1, v1, z), G(u0, v1, z)
    vm = (v0 + v1) / 2
    r0, r1 = G(u0 + inset, vm, ridge_z), G(u1 - inset, vm, ridge_z)
    tile_line = shade(material, 0.35)

    def rows(p, q, r, s):
        # tile courses parallel to the eave p-q, up to the ridge r-s
        def deco(svg, to2d, n):
            for k in range(1, 7):
                t = k / 7
                e0 = vadd(p, vmul(vsub(s, p), t))
                e1 = vadd(q, vmul(vsub(r, q), t))
                svg.line([to2d(e0), to2d(e1)], tile_line, 2.2, opacity=0.8)
        return deco if deco_lines else None
    sc.face([a, b, r1, r0], material, deco=rows(a, b, r1, r0), bias=bias)       # south-east
    sc.face([b, c, r1], material, deco=None, bias=bias)                            # north-east
    sc.face([c, d, r0, r1], material, deco=rows(c, d, r0, r1), bias=bias)       # north-west
    sc.face([d, a, r0], material, deco=None, bias=bias)                            # south-west
    sc.stick(r0, r1, 9, shade(material, 0.4), bias=bias - 1)
    return [a, b, c, d, r0, r1]


def window(svg, to2d, P, s0, s1, t0, t1, shutter=None):
    q = [to2d(P(s0, t0)), to2d(P(s1, t0)), to2d(P(s1, t1)), to2d(P(s0, t1))]
    svg.poly(q, "#2a1c14", OUTLINE, 1.5)
    if shutter:
        w = (s1 - s0) * 0.5
        for a, b in ((s0 - w, s0), (s1, s1 + w)):
            svg.poly([to2d(P(a, t0)), to2d(P(b, t0)), to2d(P(b, t1)), to2d(P(a, t1))],
                     shutter, OUTLINE, 1.5)


def house(sc, site=False):
    """The centurions' house: plastered walls on a stone footing, a tiled hipped roof and a
    columned porch on the south-east front."""
    U0, U1, V0, V1, H = -235.0, 235.0, -150.0, 185.0, 165.0
    if site:
        house_site(sc, U0, U1, V0, V1, H)
        return
    sc.shadow([G(u, v, z) for u in (U0, U1) for v in (V0 - 70, V1) for z in (0, H)] +
              [G(U0 + 130, 17, 275), G(U1 - 130, 17, 275)])
    stone = shade("stone", 0.4)

    def se_front(svg, to2d, n):
        P = on_face(G(U0, V0), G(U1, V0), G(U1, V0, H), G(U0, V0, H))
        # footing, door, windows and a red band under the eaves
        svg.poly([to2d(P(0, 0)), to2d(P(1, 0)), to2d(P(1, 0.14)), to2d(P(0, 0.14))],
                 shade("stone", 0.62), OUTLINE, 1.5)
        for k in range(1, 12):
            svg.line([to2d(P(k / 12, 0)), to2d(P(k / 12, 0.14))], stone, 1.5)
        svg.poly([to2d(P(0, 0.86)), to2d(P(1, 0.86)), to2d(P(1, 0.94)), to2d(P(0, 0.94))],
                 shade("red", 0.55), None)
        door = [to2d(P(0.43, 0)), to2d(P(0.57, 0)), to2d(P(0.57, 0.66)), to2d(P(0.5, 0.72)),
                to2d(P(0.43, 0.66))]
        svg.poly(door, shade("darkwood", 0.55), OUTLINE, 2)
        svg.line([to2d(P(0.5, 0)), to2d(P(0.5, 0.7))], OUTLINE, 1.5)
        for s_ in (0.46, 0.54):
            for t in (0.2, 0.35, 0.5):
                x, y = to2d(P(s_, t))
                svg.circle(x, y, 2.2, shade("bronze", 0.85))
        window(svg, to2d, P, 0.14, 0.22, 0.5, 0.72)
        window(svg, to2d, P, 0.78, 0.86, 0.5, 0.72)
        # a shield emblem over the door
        x, y = to2d(P(0.5, 0.8))
        svg.circle(x, y, 11, svg.mat("gold"), OUTLINE, 1.5)
        svg.circle(x, y, 5, shade("red", 0.6))

    def sw_end(svg, to2d, n):
        P = on_face(G(U0, V1), G(U0, V0), G(U0, V0, H), G(U0, V1, H))
        svg.poly([to2d(P(0, 0)), to2d(P(1, 0)), to2d(P(1, 0.14)), to2d(P(0, 0.14))],
                 shade("stone", 0.5), OUTLINE, 1.5)
        for k in range(1, 9):
            svg.line([to2d(P(k / 9, 0)), to2d(P(k / 9, 0.14))], stone, 1.5)
        svg.poly([to2d(P(0, 0.86)), to2d(P(1, 0.86)), to2d(P(1, 0.94)), to2d(P(0, 0.94))],
                 shade("red", 0.45), None)
        window(svg, to2d, P, 0.25, 0.36, 0.5, 0.72, shade("red", 0.45))
        window(svg, to2d, P, 0.64, 0.75, 0.5, 0.72, shade("red", 0.45))

    outline = [G(U0, V0), G(U1, V0), G(U1, V1), G(U0, V1)]
    decos = {0: se_front, 3: sw_end}
    sc.prism_walls(outline, 0, H, "plaster", deco=lambda i, a, b: decos.get(i))
    hip_roof(sc, U0 - 22, U1 + 22, V0 - 36, V1 + 22, H, 285, 150, "terracotta", bias=-2)
    # porch: a stone floor and steps, columns under the eaves along the front
    PV = V0 - 30
    grid_box(sc, U0 + 20, U1 - 20, PV - 14, V0, 0, 14, "stone", bias=-3)
    grid_box(sc, -60, 60, PV - 40, PV - 14, 0, 8, "stone", bias=-4)
    for k, u in enumerate((-190.0, -80.0, 80.0, 190.0)):
        column(sc, u, PV + 8, 14, 162, r=11, bias=-10 - k)
    # banners either side of the steps
    for u in (-120.0, 120.0):
        ban = [G(u - 16, V0 - 3, 40), G(u + 16, V0 - 3, 40), G(u + 16, V0 - 3, 125),
               G(u - 16, V0 - 3, 125)]
        sc.face(ban, "red", back="red", cull=False, bias=-9,
                deco=lambda svg, to2d, n, u=u: svg.circle(*to2d(G(u, V0 - 4, 100)), 7,
                                                          shade("gold", 0.8)))
    # a chimney
    grid_box(sc, 60, 92, 40, 72, 230, 305, "stone", bias=-5)


def house_site(sc, U0, U1, V0, V1, H):
    """The house going up: footing laid, two walls half built, scaffolding, a heap of
    roof tiles."""
    sc.shadow([G(U0, V0), G(U1, V1), G(U0, V1, 120), G(U1, V1, 120)], 0.14)
    grid_box(sc, U0, U1, V0, V0 + 24, 0, 26, "stone", bias=0)
    grid_box(sc, U0, U0 + 24, V0, V1, 0, 26, "stone", bias=0)
    grid_box(sc, U0, U1, V1 - 24, V1, 0, 110, "plaster", top="stone")
    grid_box(sc, U1 - 24, U1, V0, V1, 0, 80, "plaster", top="stone")
    grid_box(sc, U0, U0 + 24, V0 + 120, V1, 26, 60, "plaster", top="stone", bias=-1)
    pole = shade("wood", 0.55)
    for u in (U0 + 40, 0.0, U1 - 40):
        for v in (V1 - 50, V1 + 30):
            sc.stick(G(u, v), G(u, v, 180), 5, pole)
        sc.stick(G(u, V1 - 50, 120), G(u, V1 + 30, 120), 4, pole)
    for v in (V1 - 50, V1 + 30):
        sc.stick(G(U0 + 40, v, 120), G(U1 - 40, v, 120), 4, pole)
        sc.stick(G(U0 + 40, v, 60), G(U1 - 40, v, 60), 4, pole)
    # planks on the scaffold
    sc.face([G(U0 + 40, V1 - 50, 121), G(U1 - 40, V1 - 50, 121), G(U1 - 40, V1 + 30, 121),
             G(U0 + 40, V1 + 30, 121)], "wood", bias=-1)
    # heaps of tiles and stones in front
    for k in range(3):
        grid_box(sc, -150 + k * 70, -100 + k * 70, V0 - 110, V0 - 60, 0, 22 + 10 * k,
                 "terracotta", bias=-5 - k)
    for k in range(5):
        grid_box(sc, 80 + (k % 3) * 36, 112 + (k % 3) * 36, V0 - 120 + (k // 3) * 40,
                 V0 - 90 + (k // 3) * 40, 0, 24, "stone", bias=-8 - k)
    # a ladder against the back wall
    for dv in (-14, 14):
        sc.stick(G(-40 + dv, V1 - 40, 0), G(-40 + dv, V1 - 28, 150), 4, pole, bias=-2)
    for k in range(1, 8):
        z = 150 * k / 8
        sc.stick(G(-54, V1 - 40 + 12 * k / 8, z), G(-26, V1 - 40 + 12 * k / 8, z), 3, pole,
                 bias=-2.1)
    mallet(sc, G(U0 - 10, V0 - 60))


def stable(sc, site=False):
    """The stable: a long timber barn with open stalls and horses looking out, a hay stack,
    a trough and a fence."""
    U0, U1, V0, V1, H, R = -250.0, 200.0, -120.0, 130.0, 125.0, 235.0
    if site:
        stable_site(sc, U0, U1, V0, V1, H, R)
        return
    sc.shadow([G(u, v, z) for u in (U0, U1) for v in (V0, V1) for z in (0, H)] +
              [G(U0, 5, R), G(U1, 5, R)])
    plank = shade("wood", 0.38)

    def planks(a, b, c, d, n=14, horizontal=True):
        def deco(svg, to2d, nrm):
            P = on_face(a, b, c, d)
            if horizontal:
                for k in range(1, 6):
                    svg.line([to2d(P(0, k / 6)), to2d(P(1, k / 6))], plank, 1.6)
            for k in range(1, n):
                svg.line([to2d(P(k / n, 0)), to2d(P(k / n, 1))], plank, 1.2, opacity=0.6)
        return deco

    def se_front(svg, to2d, n):
        a, b = G(U0, V0), G(U1, V0)
        P = on_face(a, b, G(U1, V0, H), G(U0, V0, H))
        planks(a, b, G(U1, V0, H), G(U0, V0, H), 16)(svg, to2d, n)
        for s0 in (0.08, 0.4, 0.72):
            door = [to2d(P(s0, 0)), to2d(P(s0 + 0.2, 0)), to2d(P(s0 + 0.2, 0.78)),
                    to2d(P(s0, 0.78))]
            svg.poly(door, "#24160c", OUTLINE, 2)
            # half door
            half = [to2d(P(s0, 0)), to2d(P(s0 + 0.2, 0)), to2d(P(s0 + 0.2, 0.36)),
                    to2d(P(s0, 0.36))]
            svg.poly(half, shade("darkwood", 0.6), OUTLINE, 2)
            svg.line([to2d(P(s0, 0)), to2d(P(s0 + 0.2, 0.36))], shade("darkwood", 0.35), 3)
    outline = [G(U0, V0), G(U1, V0), G(U1, V1), G(U0, V1)]
    sw = planks(G(U0, V1), G(U0, V0), G(U0, V0, H), G(U0, V1, H), 10)
    sc.prism_walls(outline, 0, H, "wood", deco=lambda i, a, b: {0: se_front, 3: sw}.get(i))
    # gable ends
    vm = (V0 + V1) / 2
    def gable_planks(u):
        def deco(svg, to2d, n):
            for k in range(1, 10):
                s_ = k / 10
                v = V1 + (V0 - V1) * s_
                top = H + (R - H) * (1 - abs(2 * s_ - 1))
                svg.line([to2d(G(u, v, H)), to2d(G(u, v, top - 3))], plank, 1.2, opacity=0.6)
        return deco
    for u, rev in ((U0, False), (U1, True)):
        tri = [G(u, V1, H), G(u, V0, H), G(u, vm, R)]
        if rev:
            tri.reverse()
        sc.face(tri, "wood", bias=-1, deco=gable_planks(u))
    # roof of wooden shingles
    ov = 26.0
    shingle = shade("thatch", 0.3)

    def courses(p, q, r, s):
        def deco(svg, to2d, n):
            for k in range(1, 8):
                t = k / 8
                svg.line([to2d(vadd(p, vmul(vsub(s, p), t))), to2d(vadd(q, vmul(vsub(r, q), t)))],
                         shingle, 2, opacity=0.8)
        return deco
    a, b = G(U0 - ov, V0 - ov, H - 12), G(U1 + ov, V0 - ov, H - 12)
    c, d = G(U1 + ov, vm, R), G(U0 - ov, vm, R)
    sc.face([a, b, c, d], "thatch", deco=courses(a, b, c, d), bias=-2)
    a2, b2 = G(U1 + ov, V1 + ov, H - 12), G(U0 - ov, V1 + ov, H - 12)
    sc.face([a2, b2, d, c], "thatch", deco=courses(a2, b2, d, c), bias=-2)
    sc.stick(d, c, 10, shade("thatch", 0.3), bias=-3)
    # horses looking out of two stalls
    wall_key = depth(G((U0 + U1) / 2, V0, H / 2))
    for s0, coat in ((0.18, "chestnut"), (0.82, "black")):
        u = U0 + (U1 - U0) * s0
        sc.capsule(G(u, V0 + 6, 78), G(u + 6, V0 - 22, 72), 12, 9, coat, key=wall_key - 1)
        sc.capsule(G(u + 6, V0 - 22, 72), G(u + 8, V0 - 40, 58), 9, 7, coat, key=wall_key - 1.1)
        for dv in (-6, 6):
            sc.capsule(G(u + dv, V0 - 8, 92), G(u + dv * 1.2, V0 - 10, 102), 3.5, 2, coat,
                       key=wall_key - 1.2)
    # hay stack at the north-east end, trough and fence in front
    sc.ellipsoid(G(U0 - 70, -40, 30), (62, 62, 36), ((1, 0, 0), (0, 1, 0), (0, 0, 1)), "hay",
                 bias=-1)
    sc.cone(G(U0 - 70, -40)[:2], 60, 30, 130, "hay", lines=True, bias=-2)
    grid_box(sc, -60, 80, V0 - 110, V0 - 80, 0, 34, "wood", top="water", bias=-10)
    for u in range(int(U0) - 60, int(U1) + 100, 70):
        sc.stick(G(u, V0 - 160), G(u, V0 - 160, 60), 7, shade("wood", 0.55), bias=-20)
    for z in (22, 50):
        sc.stick(G(U0 - 60, V0 - 160, z), G(U1 + 60, V0 - 160, z), 5, shade("wood", 0.7),
                 bias=-21)


def stable_site(sc, U0, U1, V0, V1, H, R):
    sc.shadow([G(U0, V0), G(U1, V1), G(U0, V1, H), G(U1, V1, H)], 0.14)
    post = shade("wood", 0.55)
    vm = (V0 + V1) / 2
    for u in (U0, (U0 + U1) / 2, U1):
        for v in (V0, V1):
            sc.stick(G(u, v), G(u, v, H), 9, post)
        sc.stick(G(u, V0, H), G(u, vm, R), 7, post, bias=-1)
        sc.stick(G(u, V1, H), G(u, vm, R), 7, post, bias=-1)
    for v in (V0, V1):
        sc.stick(G(U0, v, H), G(U1, v, H), 8, shade("wood", 0.7), bias=-0.5)
    sc.stick(G(U0, vm, R), G(U1, vm, R), 8, shade("wood", 0.7), bias=-2)
    # the back wall is planked already
    sc.face([G(U1, V1), G(U0, V1), G(U0, V1, H * 0.6), G(U1, V1, H * 0.6)], "wood", bias=1)
    # a pile of logs
    for k in range(3):
        for j in range(3 - k):
            z = 14 + k * 24
            v = V0 - 120 + j * 26 + k * 13
            sc.log(G(-140, v, z), G(60, v, z), 13, "wood", bias=-5 - k)
    mallet(sc, G(120, V0 - 100))
