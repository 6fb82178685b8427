"""The painter: 3D primitives in world units, projected and drawn back to front; the
picture directions and the heading of a body walking along one of them.
"""

import math

from . import camera
from .camera import OUTLINE, SUN, depth, shade
from .svg import capsule_path
from .vectors import vadd, vcross, vdot, vmul, vnorm, vsub


class Scene3:
    """Collects primitives in world units and paints them sorted by depth.

    origin is the picture pixel of the world point (0, 0, 0); scale turns world units into
    pixels (1 for buildings: one world unit is one pixel at zoom 1)."""

    def __init__(self, origin, scale=1.0, outline=OUTLINE, line_width=1.0):
        self.origin = origin
        self.scale = scale
        self.items = []
        self.outline = outline
        self.lw = line_width

    def to2d(self, p):
        return (self.origin[0] + p[0] * self.scale,
                self.origin[1] - (p[1] * camera.KY + p[2] * camera.KZ) * self.scale)

    def add(self, key, draw, layer=0):
        self.items.append((layer, -key, len(self.items), draw))

    def extend(self, x, y, rx, ry):
        """A drawn shape reaches rx, ry around (x, y); only measuring scenes care."""
        return None

    # -- primitives ----------------------------------------------------------------------
    def ellipsoid(self, c, radii, axes, material, layer=0, outline=True, flat=None,
                  bias=0.0):
        """Ellipsoid centred at c with radii along the three unit axes."""
        a = [vmul(ax, r) for ax, r in zip(axes, radii)]
        # projected shape matrix of the silhouette
        cols = [(v[0], -(v[1] * camera.KY + v[2] * camera.KZ)) for v in a]
        sxx = sum(x * x for x, _ in cols)
        sxy = sum(x * y for x, y in cols)
        syy = sum(y * y for _, y in cols)
        tr, det = sxx + syy, sxx * syy - sxy * sxy
        disc = math.sqrt(max(0.0, tr * tr / 4 - det))
        l1, l2 = tr / 2 + disc, max(0.0, tr / 2 - disc)
        ang = 0.5 * math.degrees(math.atan2(2 * sxy, sxx - syy))
        rx, ry = math.sqrt(l1) * self.scale, math.sqrt(l2) * self.scale
        cx, cy = self.to2d(c)
        self.extend(cx, cy, rx + self.lw, rx + self.lw)
        stroke = self.outline if outline else None

        def draw(svg):
            fill = flat if flat else svg.mat(material)
            svg.ellipse(cx, cy, rx, ry, fill, stroke, self.lw, angle=ang)
        self.add(depth(c) + bias, draw, layer)

    def sphere(self, c, r, material, **kw):
        self.ellipsoid(c, (r, r, r), ((1, 0, 0), (0, 1, 0), (0, 0, 1)), material, **kw)

    def capsule(self, a, b, ra, rb, material, layer=0, outline=True, bias=0.0, flat=None,
                key=None):
        pa, pb = self.to2d(a), self.to2d(b)
        s = self.scale
        self.extend(pa[0], pa[1], ra * s + self.lw, ra * s + self.lw)
        self.extend(pb[0], pb[1], rb * s + self.lw, rb * s + self.lw)
        stroke = self.outline if outline else None
        mid = vmul(vadd(a, b), 0.5)

        def draw(svg):
            fill = flat if flat else svg.mat(material)
            svg.path(capsule_path(pa, pb, ra * s, rb * s), fill, stroke, self.lw)
        self.add((depth(mid) if key is None else key) + bias, draw, layer)

    def stick(self, a, b, width, colour, layer=0, bias=0.0, outline=True):
        """A thin pole: a stroked line with an outline under it."""
        pa, pb = self.to2d(a), self.to2d(b)
        w = width * self.scale
        for p in (pa, pb):
            self.extend(p[0], p[1], w, w)
        mid = vmul(vadd(a, b), 0.5)
        ol = self.outline

        def draw(svg):
            if outline:
                svg.line([pa, pb], ol, w + 2 * self.lw)
            svg.line([pa, pb], colour, w)
        self.add(depth(mid) + bias, draw, layer)

    def face(self, points, material, layer=0, back=None, outline=True, bias=0.0,
             light=None, deco=None, lw=None, key=None, opacity=None, cull=True):
        """A flat polygon, lit by the sun. back is the material seen from behind (None:
        invisible from behind unless cull is off). deco(svg, to2d, n) draws on it."""
        n = vnorm(vcross(vsub(points[1], points[0]), vsub(points[2], points[0])))
        facing = vdot(n, camera.TO_VIEWER)
        mat = material
        if facing < 0:
            if back is None and cull:
                return
            if back is not None:
                mat = back
            n = vmul(n, -1)
        lit = light if light is not None else 0.42 + 0.62 * max(0.0, vdot(n, SUN))
        colour = shade(mat, lit)
        p2 = [self.to2d(p) for p in points]
        cen = vmul(tuple(map(sum, zip(*points))), 1.0 / len(points))
        stroke = self.outline if outline else None
        w = self.lw if lw is None else lw

        def draw(svg):
            svg.poly(p2, colour, stroke, w, opacity)
            if deco:
                deco(svg, self.to2d, n)
        self.add((depth(cen) if key is None else key) + bias, draw, layer)

    def flat2d(self, key, fn, layer=0):
        """Free drawing at a depth: fn(svg, to2d)."""
        self.add(key, lambda svg: fn(svg, self.to2d), layer)

    def cap(self, c, r, axis, h0, material, layer=0, bias=0.0, outline=True):
        """The part of the sphere (c, r) above the plane at h0 * r along axis: a helmet or
        a head of hair. Drawn as the hull of its projected surface points."""
        axis = vnorm(axis)
        a1 = vnorm(vcross(axis, (0.3, 0.2, 0.9) if abs(axis[2]) < 0.9 else (1, 0, 0)))
        a2 = vcross(axis, a1)
        pts2 = []
        for i in range(9):
            h = h0 + (1 - h0) * i / 8.0
            rr = math.sqrt(max(0.0, 1 - h * h))
            for k in range(24):
                t = 2 * math.pi * k / 24
                p = vadd(c, vmul(vadd(vadd(vmul(axis, h), vmul(a1, rr * math.cos(t))),
                                      vmul(a2, rr * math.sin(t))), r))
                pts2.append(self.to2d(p))
        hull = convex_hull(pts2)
        stroke = self.outline if outline else None
        top = vadd(c, vmul(axis, r * 0.5))

        def draw(svg):
            svg.poly(hull, svg.mat(material), stroke, self.lw)
        self.add(depth(top) + bias, draw, layer)

    def group(self):
        """A sub-scene whose primitives are painted in the order they are added."""
        g = Scene3(self.origin, self.scale, self.outline, self.lw)
        g.ordered = True
        return g

    def end_group(self, g, key, layer=0):
        items = list(g.items)
        self.add(key, lambda svg: [d(svg) for _, _, _, d in items], layer)

    def render(self, svg):
        if getattr(self, "ordered", False):
            for _, _, _, draw in self.items:
                draw(svg)
            return
        for _, _, _, draw in sorted(self.items, key=lambda t: (t[0], t[1], t[2])):
            draw(svg)


def convex_hull(points):
    """Monotone chain hull of 2D points, counter-clockwise."""
    p = sorted(set((round(x, 2), round(y, 2)) for x, y in points))
    if len(p) < 3:
        return p

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for q in p:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], q) <= 0:
            lower.pop()
        lower.append(q)
    for q in reversed(p):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], q) <= 0:
            upper.pop()
        upper.append(q)
    hull = lower[:-1] + upper[:-1]
    # thin the outline: drop points that barely turn
    out = []
    for i, q in enumerate(hull):
        a, c = hull[i - 1], hull[(i + 1) % len(hull)]
        if abs(cross(a, q, c)) > 0.08 or len(hull) < 12:
            out.append(q)
    return out


def frame_axes(theta):
    """Forward, right and up of a body facing the ground angle theta."""
    f = (math.cos(theta), math.sin(theta), 0.0)
    r = (math.sin(theta), -math.cos(theta), 0.0)
    return f, r, (0.0, 0.0, 1.0)


# Picture directions: name, game direction index (0 east, counter-clockwise by 45 degrees).
DIRECTIONS = [("e", 0), ("ne", 1), ("n", 2), ("nw", 3), ("w", 4), ("sw", 5), ("s", 6), ("se", 7)]


def screen_heading(index):
    """Ground angle of a body that walks along the screen direction of the index: a diagonal
    on screen is steeper on the ground because the ground is drawn 0.707 high."""
    a = math.radians(45 * index)
    return math.atan2(math.sin(a) / camera.KY, math.cos(a))
