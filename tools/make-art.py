#!/usr/bin/env python3
"""Draws all of Castra's pictures as SVG files into content/art/.

    python3 tools/make-art.py [--out DIR] [--only PREFIX[,PREFIX...]]

Standard library only. The pictures are drawn with what NanoSVG (SDL2_image's SVG loader)
renders: paths, ellipses, fills, strokes, linear and radial gradients and opacity. No text,
filters, masks or clip paths; soft shadows are semi-transparent shapes.

Most pictures come from a tiny vector "3D" renderer: bodies are built from ellipsoids,
capsules and flat polygons in a world frame (x east, y north, z up), projected with the
game's isometric camera (ground tiles of 256 x 181 pixels, 45 degree elevation) and painted
back to front. That keeps the eight directions of every figure and every building seen from
the same camera and lit by the same sun.
"""

import argparse
import math
import os
import random
import sys

# ---------------------------------------------------------------------------------------------
# Camera, light and palette
# ---------------------------------------------------------------------------------------------

KY = 181.0 / 256.0          # ground y (north) on screen: the 256 x 181 diamond
KZ = math.sqrt(0.5)         # height on screen: a 45 degree elevation
SUN = (-0.52, -0.38, 0.76)  # toward the sun: from the left, in front and high
_sl = math.sqrt(sum(c * c for c in SUN))
SUN = tuple(c / _sl for c in SUN)
TO_VIEWER = (0.0, -math.sqrt(0.5), math.sqrt(0.5))

OUTLINE = "#2b1d12"

# name: (highlight, base, shadow). Radial gradients use these three stops.
MATERIALS = {
    "red":        ("#f07a62", "#c0302c", "#6e1418"),
    "darkred":    ("#c5504a", "#8e1f22", "#4a0c10"),
    "bronze":     ("#fff0b0", "#d4a043", "#7a4f18"),
    "gold":       ("#fff7c8", "#f0c040", "#8a6010"),
    "steel":      ("#ffffff", "#aab4be", "#4c5560"),
    "iron":       ("#d8dde2", "#7d868f", "#363c42"),
    "skin":       ("#ffd8b0", "#e0a474", "#98603a"),
    "skin2":      ("#f0c090", "#c88a5a", "#7c4c2a"),
    "leather":    ("#c08a5a", "#7c4a26", "#3c200c"),
    "wood":       ("#d8a870", "#9a6636", "#4c2c12"),
    "darkwood":   ("#a07448", "#664222", "#2c180a"),
    "green":      ("#9ad486", "#3f8c3a", "#1a4418"),
    "darkgreen":  ("#6aa05a", "#2c6428", "#10300c"),
    "blue":       ("#8cb8f0", "#3266a8", "#142c58"),
    "darkblue":   ("#5a80c0", "#23457a", "#0c1c3c"),
    "blond":      ("#fff0a0", "#dcb448", "#8a6418"),
    "redhair":    ("#f0a060", "#b8582a", "#602810"),
    "brownhair":  ("#a87a50", "#6a4424", "#30180a"),
    "grey":       ("#ffffff", "#c8c8c0", "#6c6c64"),
    "wool":       ("#fffaf0", "#dccba2", "#8c7a52"),
    "linen":      ("#ffffff", "#ebe2c8", "#9a9078"),
    "brown":      ("#c0946a", "#8a6440", "#443018"),
    "ochre":      ("#f4d08a", "#c8963e", "#70501a"),
    "paleblue":   ("#d4e6f0", "#8aa8bc", "#445868"),
    "chestnut":   ("#d08a58", "#94522a", "#4a240c"),
    "greyhorse":  ("#ffffff", "#c4c0b8", "#6a6660"),
    "black":      ("#6a625a", "#2c2622", "#100c0a"),
    "hay":        ("#fff0a0", "#d8b454", "#846420"),
    "stone":      ("#f0ead8", "#b8ac94", "#625848"),
    "plaster":    ("#fffaf0", "#e8dcc0", "#988a6c"),
    "canvas":     ("#fffbee", "#eadcb8", "#a08e66"),
    "terracotta": ("#f09a72", "#c0583a", "#6a2a18"),
    "thatch":     ("#f0d488", "#c49a4c", "#6c4e1c"),
    "ash":        ("#8a847c", "#4a4440", "#1c1816"),
    "rope":       ("#f0dca0", "#bc9a58", "#6a5228"),
    "water":      ("#9ad6f0", "#3a8cc0", "#154a78"),
    "daub":       ("#f4e2b8", "#c9a87a", "#6e5636"),
    "charcoal":   ("#5a524c", "#2a2422", "#0c0a0a"),
    "turf":       ("#9ac05a", "#6a8c38", "#34481a"),
    "leaf":       ("#a8d86a", "#4e9a34", "#1c4614"),
    "pine":       ("#6aa868", "#2e6a3a", "#0e2c18"),
}


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgb_hex(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v * 255)))) for v in c)


def mix(a, b, t):
    """Colour a (hex) toward b (hex) by t."""
    ca, cb = hex_rgb(a), hex_rgb(b)
    return rgb_hex(tuple(x + (y - x) * t for x, y in zip(ca, cb)))


def shade(material, light):
    """Flat colour of a material lit by light in [0, 1] (0 shadow, 0.6 base, 1 highlight)."""
    hi, base, lo = MATERIALS[material]
    if light < 0.6:
        return mix(lo, base, max(0.0, light) / 0.6)
    return mix(base, hi, min(1.0, (light - 0.6) / 0.4) * 0.7)


def num(v):
    """Short decimal text for a coordinate."""
    r = round(v, 1)
    if r == int(r):
        return str(int(r))
    return "%.1f" % r


def pts(points):
    return " ".join("%s,%s" % (num(x), num(y)) for x, y in points)


# ---------------------------------------------------------------------------------------------
# SVG document
# ---------------------------------------------------------------------------------------------

class Svg:
    """One picture. Gradients go to <defs> first: NanoSVG needs them before their use."""

    def __init__(self, w, h, sw=1.0):
        self.w, self.h = w, h
        self.defs = []
        self.ids = set()
        self.body = []
        self.sw = sw  # outline width that every shape gets unless it says otherwise

    # -- paints --------------------------------------------------------------------------
    def mat(self, name):
        """Shared radial gradient of a material, lit from the upper left of each shape."""
        gid = "m" + name
        if gid not in self.ids:
            hi, base, lo = MATERIALS[name]
            self.ids.add(gid)
            self.defs.append(
                '<radialGradient id="%s" cx="32%%" cy="28%%" r="80%%">'
                '<stop offset="0" stop-color="%s"/><stop offset=".45" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></radialGradient>' % (gid, hi, base, lo))
        return "url(#%s)" % gid

    def linear(self, gid, stops, x1="0%", y1="0%", x2="0%", y2="100%", user=False):
        """A linear gradient; stops are (offset, colour[, opacity]). Coordinates are
        percentages of each shape's box unless user is set (then picture pixels)."""
        if gid not in self.ids:
            self.ids.add(gid)
            units = ' gradientUnits="userSpaceOnUse"' if user else ""
            s = "".join(self._stop(st) for st in stops)
            self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s'
                             '</linearGradient>' % (gid, x1, y1, x2, y2, units, s))
        return "url(#%s)" % gid

    def radial(self, gid, stops, cx="50%", cy="50%", r="50%", user=False):
        if gid not in self.ids:
            self.ids.add(gid)
            units = ' gradientUnits="userSpaceOnUse"' if user else ""
            s = "".join(self._stop(st) for st in stops)
            self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s'
                             '</radialGradient>' % (gid, cx, cy, r, units, s))
        return "url(#%s)" % gid

    @staticmethod
    def _stop(st):
        if len(st) == 3 and st[2] < 1:
            return '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (
                num(st[0]) if st[0] not in (0, 1) else st[0], st[1], num(st[2]))
        return '<stop offset="%s" stop-color="%s"/>' % (
            num(st[0]) if st[0] not in (0, 1) else st[0], st[1])

    # -- shapes --------------------------------------------------------------------------
    def _style(self, fill, stroke, sw, opacity, extra=""):
        s = ' fill="%s"' % (fill or "none")
        if not stroke:
            s += ' stroke="none"'
        elif stroke != OUTLINE or num(sw) != num(self.sw):
            s += ' stroke="%s" stroke-width="%s"' % (stroke, num(sw))
        if opacity is not None and opacity < 1:
            s += ' opacity="%s"' % num(opacity) if opacity >= 0.1 else ' opacity="%.2f"' % opacity
        return s + extra

    def path(self, d, fill=None, stroke=None, sw=1.0, opacity=None, cap=None):
        extra = ' stroke-linecap="%s"' % cap if cap else ""
        self.body.append('<path d="%s"%s/>' % (d, self._style(fill, stroke, sw, opacity, extra)))

    def poly(self, points, fill=None, stroke=None, sw=1.0, opacity=None, closed=True):
        if len(points) < 2:
            return
        d = "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points) + (" Z" if closed else "")
        self.path(d, fill, stroke, sw, opacity)

    def line(self, points, stroke, sw=1.0, opacity=None, cap="round"):
        d = "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points)
        self.path(d, None, stroke, sw, opacity, cap)

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, sw=1.0, opacity=None, angle=0.0):
        t = ""
        if abs(angle) > 0.5:
            t = ' transform="rotate(%s %s %s)"' % (num(angle), num(cx), num(cy))
        self.body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s%s/>' % (
            num(cx), num(cy), num(max(rx, 0.1)), num(max(ry, 0.1)), t,
            self._style(fill, stroke, sw, opacity)))

    def circle(self, cx, cy, r, fill=None, stroke=None, sw=1.0, opacity=None):
        self.body.append('<circle cx="%s" cy="%s" r="%s"%s/>' % (
            num(cx), num(cy), num(max(r, 0.1)), self._style(fill, stroke, sw, opacity)))

    def rect(self, x, y, w, h, fill=None, stroke=None, sw=1.0, opacity=None, rx=0):
        r = ' rx="%s"' % num(rx) if rx else ""
        self.body.append('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
            num(x), num(y), num(w), num(h), r, self._style(fill, stroke, sw, opacity)))

    def raw(self, text):
        self.body.append(text)

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return (head + defs + self.group_open() + "".join(self.body) + "</g></svg>\n")

    def group_open(self):
        """The outline that the shapes inherit."""
        return '<g stroke="%s" stroke-width="%s" stroke-linejoin="round">' % (OUTLINE, num(self.sw))


def capsule_path(a, b, ra, rb):
    """Outline of two circles (a, ra) and (b, rb) joined by their outer tangents."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    d = math.hypot(dx, dy)
    if d < abs(ra - rb) + 0.01:
        big, r = (a, ra) if ra >= rb else (b, rb)
        return "M%s %s m-%s 0 a%s %s 0 1 0 %s 0 a%s %s 0 1 0 -%s 0Z" % (
            num(big[0]), num(big[1]), num(r), num(r), num(r), num(2 * r), num(r), num(r),
            num(2 * r))
    ux, uy = dx / d, dy / d
    s = (ra - rb) / d
    c = math.sqrt(max(0.0, 1 - s * s))
    # normals of the two tangent lines
    n1 = (s * ux - c * uy, s * uy + c * ux)
    n2 = (s * ux + c * uy, s * uy - c * ux)
    p1 = (ax + n1[0] * ra, ay + n1[1] * ra)
    p2 = (bx + n1[0] * rb, by + n1[1] * rb)
    p3 = (bx + n2[0] * rb, by + n2[1] * rb)
    p4 = (ax + n2[0] * ra, ay + n2[1] * ra)
    return "M%s %s L%s %s A%s %s 0 0 0 %s %s L%s %s A%s %s 0 0 0 %s %sZ" % (
        num(p1[0]), num(p1[1]), num(p2[0]), num(p2[1]), num(rb), num(rb), num(p3[0]),
        num(p3[1]), num(p4[0]), num(p4[1]), num(ra), num(ra), num(p1[0]), num(p1[1]))


# ---------------------------------------------------------------------------------------------
# Vectors
# ---------------------------------------------------------------------------------------------

def vadd(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def vsub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def vmul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def vdot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def vcross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def vnorm(a):
    l = math.sqrt(vdot(a, a))
    return (a[0] / l, a[1] / l, a[2] / l) if l > 1e-9 else (0.0, 0.0, 1.0)


DEPTH_Y, DEPTH_Z = 1.0, 1.0


def depth(p):
    """Distance into the picture: larger is farther from the viewer."""
    return p[1] * DEPTH_Y - p[2] * DEPTH_Z


class FrontCamera:
    """Swaps the isometric camera for one that looks almost straight at its subject (the
    advisor's portrait), and back again."""

    def __enter__(self):
        global KY, KZ, TO_VIEWER, DEPTH_Y, DEPTH_Z
        self.saved = (KY, KZ, TO_VIEWER, DEPTH_Y, DEPTH_Z)
        e = math.radians(14)
        KY, KZ = math.sin(e), math.cos(e)
        TO_VIEWER = (0.0, -math.cos(e), math.sin(e))
        DEPTH_Y, DEPTH_Z = math.cos(e), math.sin(e)
        return self

    def __exit__(self, *exc):
        global KY, KZ, TO_VIEWER, DEPTH_Y, DEPTH_Z
        KY, KZ, TO_VIEWER, DEPTH_Y, DEPTH_Z = self.saved
        return False


# ---------------------------------------------------------------------------------------------
# The painter: 3D primitives drawn back to front
# ---------------------------------------------------------------------------------------------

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
                self.origin[1] - (p[1] * KY + p[2] * KZ) * self.scale)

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
        cols = [(v[0], -(v[1] * KY + v[2] * KZ)) for v in a]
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
        facing = vdot(n, TO_VIEWER)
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
    return math.atan2(math.sin(a) / KY, math.cos(a))


# ---------------------------------------------------------------------------------------------
# Figures
# ---------------------------------------------------------------------------------------------

class Look:
    """What a figure wears and carries."""

    def __init__(self, **kw):
        self.size = 1.0          # body size (the boy is smaller)
        self.tunic = "red"       # skirt and sleeves
        self.body = "steel"      # torso (armour or tunic)
        self.pauldrons = None    # shoulder plates
        self.legs = "skin"       # shins (or trousers)
        self.thighs = None       # thighs, when trousers
        self.feet = "leather"
        self.skin = "skin"
        self.helmet = None       # "galea", "centurion", "winged"
        self.helmet_mat = "bronze"
        self.crest = None        # crest material
        self.hair = None
        self.beard = None        # "moustache", "long"
        self.headscarf = None
        self.shield = None       # "scutum", "oval", "round"
        self.shield_mat = "red"
        self.weapon = None       # "gladius", "longsword", "spear", "staff", "stick"
        self.cloak = None
        self.dress = None        # long dress or robe to the ground (material)
        self.hunch = 0.0         # degrees the back is bent forward
        self.greaves = None
        self.braids = False      # two locks of hair down to the shoulders
        self.belt = None         # a belt or girdle over the tunic
        self.bald = False        # the hair is only a ring at the back
        for k, v in kw.items():
            if not hasattr(self, k):
                raise KeyError(k)
            setattr(self, k, v)


class Body:
    """A figure's frame: local (forward, right, up) coordinates turned into world points."""

    def __init__(self, sc, theta, base=(0.0, 0.0, 0.0), size=1.0):
        self.sc = sc
        self.F, self.R, self.U = frame_axes(theta)
        self.base = base
        self.size = size

    def W(self, f, r, u):
        s = self.size
        p = vadd(vadd(vmul(self.F, f * s), vmul(self.R, r * s)), vmul(self.U, u * s))
        return vadd(self.base, p)

    def axis(self, f, r, u):
        return vnorm(vadd(vadd(vmul(self.F, f), vmul(self.R, r)), vmul(self.U, u)))

    def axes(self):
        return (self.axis(1, 0, 0), self.axis(0, 1, 0), self.axis(0, 0, 1))

    def facing_viewer(self):
        return vdot(self.axis(1, 0, 0), TO_VIEWER)


def limb_dir(pitch, splay=0.0):
    """Unit vector (f, r, u) of a limb hanging down at pitch 0, forward at 90, up at 180;
    splay turns it sideways (positive to the body's right)."""
    a, b = math.radians(pitch), math.radians(splay)
    return (math.sin(a) * math.cos(b), math.sin(b), -math.cos(a) * math.cos(b))


def fadd(p, d, k):
    return (p[0] + d[0] * k, p[1] + d[1] * k, p[2] + d[2] * k)


class Pose:
    """Angles of one frame, in degrees."""

    def __init__(self):
        self.leg = [0.0, 0.0]      # thigh pitch, left and right (forward positive)
        self.knee = [0.0, 0.0]     # knee flex
        self.arm = [30.0, 15.0]    # upper-arm pitch, left (shield) and right (weapon)
        self.splay = [-12.0, 12.0]
        self.elbow = [50.0, 30.0]
        self.wrist = 60.0          # weapon angle beyond the forearm
        self.lean = 0.0            # torso lean forward
        self.bob = 0.0
        self.lunge = 0.0           # the body moves forward
        self.hip_drop = 0.0        # the hips sink (dying)
        self.dying = False
        self.shins_forward = False


def walk_pose(frame, stride=28.0, arm_swing=18.0):
    ph = 2 * math.pi * frame / 4
    p = Pose()
    c, s = math.cos(ph), math.sin(ph)
    p.leg = [stride * c, -stride * c]
    p.knee = [40 * max(0.0, -s), 40 * max(0.0, s)]
    p.arm = [35.0 + 4 * c, 12 + arm_swing * c]
    p.elbow = [55.0, 30.0]
    p.bob = 1.2 * abs(s)
    p.wrist = 70
    return p


def attack_pose(frame):
    p = Pose()
    p.leg = [18.0, -16.0]
    p.knee = [12.0, 18.0]
    swing = [(165, 35, 40, 0.0), (140, 10, 40, 3.0), (85, 0, 20, 6.0), (45, 35, 30, 4.0)][frame]
    p.arm = [45.0 + 12 * (frame == 2), swing[0]]
    p.elbow = [60.0 - 15 * (frame == 2), swing[1]]
    p.wrist = swing[2]
    p.splay = [-10.0, 18.0 if frame < 2 else 6.0]
    p.lean = swing[3]
    p.lunge = [0.0, 1.0, 3.0, 1.5][frame]
    return p


def die_pose(frame):
    """Struck down: the knees give, the body sits down and falls on its back."""
    p = Pose()
    p.hip_drop = [5.0, 12.0, 18.0, 20.0][frame]
    p.lean = [-18.0, -38.0, -64.0, -84.0][frame]
    p.leg = [[25.0, 60.0, 75.0, 72.0][frame], [15.0, 50.0, 70.0, 60.0][frame]]
    p.arm = [[70.0, 110.0, 150.0, 170.0][frame], [95.0, 130.0, 160.0, 172.0][frame]]
    p.splay = [-20.0 - 12 * frame, 20.0 + 14 * frame]
    p.elbow = [30.0, 20.0]
    p.wrist = 30
    p.lunge = [2.0, 6.0, 12.0, 15.0][frame]
    p.shins_forward = frame >= 2
    p.dying = True
    return p


# the body turns as it falls, so that it lies across the picture's diagonal
DIE_TWIST = [10.0, 22.0, 36.0, 44.0]

HIP, KNEE_LEN, SHIN_LEN = 25.0, 12.5, 12.5
SHOULDER, SHOULDER_W = 45.0, 10.0
UPPER_ARM, FOREARM = 10.5, 9.5
HEAD, HEAD_R = 57.5, 10.0


def humanoid(sc, look, theta, pose, base=(0.0, 0.0, 0.0), mounted=False):
    """Adds one person to the scene. mounted: sits on a horse (base is the saddle)."""
    b = Body(sc, theta, base, look.size)
    axes = b.axes()
    r_ax = axes[1]
    lean = math.radians(pose.lean + look.hunch)
    lunge = pose.lunge

    # legs: find where the feet are, then lower the body onto the stance foot
    hips = [(lunge, -5.0, HIP), (lunge, 5.0, HIP)]
    if mounted:
        hips = [(0.0, -6.0, 0.0), (0.0, 6.0, 0.0)]
    knees, ankles = [], []
    for i in range(2):
        if mounted:
            kd = limb_dir(55, -35 if i == 0 else 35)
            k = fadd(hips[i], kd, KNEE_LEN)
            a = fadd(k, limb_dir(-5, -8 if i == 0 else 8), SHIN_LEN)
        elif pose.dying:
            # the shins reach down to the ground: kneeling first, then sitting
            kd = limb_dir(pose.leg[i])
            k = fadd(hips[i], kd, KNEE_LEN)
            c = (k[2] - pose.hip_drop - 1.5) / SHIN_LEN
            ps = math.degrees(math.acos(max(-1.0, min(1.0, c))))
            ps = ps if pose.shins_forward else -ps
            a = fadd(k, limb_dir(ps, 8 if i else -8), SHIN_LEN)
        else:
            kd = limb_dir(pose.leg[i])
            k = fadd(hips[i], kd, KNEE_LEN)
            a = fadd(k, limb_dir(pose.leg[i] - pose.knee[i]), SHIN_LEN)
        knees.append(k)
        ankles.append(a)
    lift = 0.0 if mounted else 2.0 - min(a[2] for a in ankles) + pose.bob
    if pose.dying:
        lift = -pose.hip_drop

    def L(p):
        return b.W(p[0], p[1], p[2] + lift)

    thigh_mat = look.thighs or look.tunic
    for i in range(2):
        hip, knee, ankle = L(hips[i]), L(knees[i]), L(ankles[i])
        if look.dress and not mounted:
            continue
        sc.capsule(hip, knee, 4.0 * look.size, 3.4 * look.size, thigh_mat)
        sc.capsule(knee, ankle, 3.3 * look.size, 2.8 * look.size,
                   look.greaves or look.legs)
    for i in range(2):
        ankle = ankles[i]
        if mounted:
            foot = L(fadd(ankle, (1, 0, 0), 2.5))
        else:
            foot = L(fadd(ankle, limb_dir(90), 2.5))
        if look.dress and not mounted:
            foot = L(fadd(ankles[i], (0, 0, -1), 1.0))
        sc.ellipsoid(foot, (4.6 * look.size, 2.7 * look.size, 2.2 * look.size),
                     axes, look.feet)

    # the upper body turns about the hips when it leans
    waist = (lunge, 0.0, HIP + (0.0 if not mounted else 0.0))
    if mounted:
        waist = (0.0, 0.0, 2.0)

    def T(f, r, u):
        """A point of the upper body, given upright relative to the waist."""
        u0 = u - waist[2]
        fl = f * math.cos(lean) + u0 * math.sin(lean)
        ul = -f * math.sin(lean) + u0 * math.cos(lean)
        return L((waist[0] + fl, r, waist[2] + ul))

    ta = (b.axis(math.cos(lean), 0, -math.sin(lean)), r_ax,
          b.axis(math.sin(lean), 0, math.cos(lean)))
    top = HIP if not mounted else 2.0
    sh = top + (SHOULDER - HIP)
    hd = top + (HEAD - HIP)

    if look.dress and not mounted:
        # a long dress or robe: a bell from the waist to the ankles
        sc.ellipsoid(L((lunge * 0.5, 0, 5.5)), (10.5 * look.size, 12.0 * look.size,
                     6.0 * look.size), axes, look.dress, bias=0.5)
        sc.ellipsoid(L((lunge * 0.5, 0, 15.0)), (8.5 * look.size, 10.0 * look.size,
                     13.0 * look.size), axes, look.dress)
    else:
        sc.ellipsoid(T(0, 0, top + 0.5), (8.5 * look.size, 10.5 * look.size, 7.0 * look.size),
                     ta, look.tunic)
    if look.cloak:
        cl = [T(-6.5, 10, sh + 1), T(-6.5, -10, sh + 1), T(-11, -13, top - 14),
              T(-11, 13, top - 14)]
        sc.face(cl, look.cloak, back="darkred" if look.cloak == "red" else look.cloak,
                bias=2.0)
    sc.ellipsoid(T(0, 0, top + 11.5), (6.8 * look.size, 9.2 * look.size, 12.0 * look.size),
                 ta, look.body)
    if look.belt and abs(pose.lean) < 30:
        ring = [T(7.2 * math.cos(t), 9.6 * math.sin(t), top + 2.2)
                for t in [2 * math.pi * k / 20 for k in range(21)]]
        front = [p for p in ring if vdot(vsub(p, T(0, 0, top + 2.2)), TO_VIEWER) > -0.5]
        colour = shade(look.belt, 0.55)

        def draw_belt(svg, front=front, colour=colour):
            if len(front) > 1:
                to2d = sc.to2d
                svg.line([to2d(p) for p in front], OUTLINE, 3.4 * sc.scale)
                svg.line([to2d(p) for p in front], colour, 2.0 * sc.scale)
        sc.add(depth(T(0, 0, top + 11.5)) - 0.05, draw_belt)
    if look.pauldrons:
        for side in (-1, 1):
            sc.ellipsoid(T(0, side * 9.5, sh + 0.5), (5.5 * look.size, 4.5 * look.size,
                         3.8 * look.size), ta, look.pauldrons, bias=-0.5)

    # arms: 0 left (shield), 1 right (weapon)
    hands = []
    for i, side in enumerate((-1, 1)):
        s = T(0, side * SHOULDER_W, sh)
        sl = (0, side * SHOULDER_W, sh)
        pitch = pose.arm[i] - math.degrees(lean) * 0.5
        d1 = limb_dir(pitch, pose.splay[i])
        el = fadd(sl, d1, UPPER_ARM)
        d2 = limb_dir(pitch + pose.elbow[i], pose.splay[i] * 0.5)
        hand = fadd(el, d2, FOREARM)
        e_w, h_w = T(*el), T(*hand)
        sc.capsule(s, e_w, 3.4 * look.size, 3.0 * look.size,
                   look.tunic if not look.dress else look.dress)
        sc.capsule(e_w, h_w, 3.0 * look.size, 2.6 * look.size, look.skin)
        sc.sphere(h_w, 2.9 * look.size, look.skin, bias=-0.3)
        hands.append((hand, pitch + pose.elbow[i]))

    # weapon in the right hand
    hand, arm_pitch = hands[1]
    wd = limb_dir(arm_pitch + pose.wrist, pose.splay[1] * 0.3)
    if look.weapon in ("gladius", "longsword"):
        ln = 16.0 if look.weapon == "gladius" else 20.0
        tip = fadd(hand, wd, ln)
        grip = fadd(hand, wd, 2.5)
        sc.capsule(T(*grip), T(*tip), 1.6 * look.size, 0.7 * look.size,
                   "steel" if look.weapon == "gladius" else "iron", bias=-0.6)
        sc.sphere(T(*fadd(hand, wd, 1.6)), 1.8 * look.size, "bronze", bias=-0.8)
    elif look.weapon in ("spear", "staff", "stick"):
        if look.weapon == "stick":
            sd = limb_dir(arm_pitch + pose.wrist - 90, 0)
            a, z = fadd(hand, sd, -20.0), fadd(hand, sd, 4.0)
            sc.stick(T(*a), T(*z), 1.8 * look.size, shade("wood", 0.55), bias=-0.6)
        else:
            ln = 40.0 if look.weapon == "spear" else 16.0
            back = fadd(hand, wd, -ln * 0.45)
            tip = fadd(hand, wd, ln * 0.55)
            sc.stick(T(*back), T(*tip), 1.5 * look.size, shade("wood", 0.6), bias=-0.6)
            if look.weapon == "spear":
                sc.capsule(T(*tip), T(*fadd(tip, wd, 5.0)), 1.8 * look.size,
                           0.4 * look.size, "iron", bias=-0.7)

    # shield on the left forearm
    hand_l, _ = hands[0]
    if look.shield:
        shield(sc, b, T, hand_l, look)

    # head: drawn as one group, in an order that depends on which way the face looks
    head_c = T(0, 0, hd)
    hr = HEAD_R * look.size
    fv = b.facing_viewer()
    g = sc.group()
    up = ta[2]
    fwd = ta[0]
    beard_long = look.beard == "long"
    if beard_long and fv <= -0.3:
        g.ellipsoid(T(hr * 0.55, 0, hd - 7.5), (4.0 * look.size, 6.5 * look.size,
                    6.5 * look.size), ta, "grey")
    if look.headscarf:
        g.ellipsoid(T(-7.0, 0, hd - 5), (hr * 0.45, hr * 0.7, hr * 0.7), ta, look.headscarf)
    g.sphere(head_c, hr, look.skin)
    # eyes, before any hair or helmet so that a brim covers them
    if fv > -0.5:
        for side in (-1, 1):
            n = b.axis(math.cos(0.42), side * math.sin(0.42), -0.05)
            if vdot(n, TO_VIEWER) > 0.15:
                ep = vadd(head_c, vmul(n, hr * 0.96))
                g.ellipsoid(ep, (0.9 * look.size, 0.9 * look.size, 1.5 * look.size), ta,
                            "black", outline=False, flat="#241812")
    if look.braids and fv <= -0.2:
        for side in (-1, 1):
            g.capsule(T(-2, side * hr * 0.85, hd - 2), T(-1, side * hr * 0.95, hd - 13),
                      2.6 * look.size, 2.0 * look.size, look.hair)
    if look.hair and look.bald:
        g.cap(head_c, hr * 1.05, vnorm(vadd(up, vmul(fwd, -2.4))), 0.25, look.hair)
    elif look.hair:
        g.cap(head_c, hr * 1.06, vnorm(vadd(up, vmul(fwd, -0.9))), -0.15, look.hair)
    if look.headscarf:
        g.cap(head_c, hr * 1.1, vnorm(vadd(up, vmul(fwd, -0.7))), 0.0, look.headscarf)
    if look.helmet:
        g.cap(head_c, hr * 1.08, vnorm(vadd(up, vmul(fwd, -0.45))), 0.02, look.helmet_mat)
        if look.helmet != "winged" and fv > -0.2:
            # brow ridge
            g.capsule(T(hr * 0.78, -hr * 0.62, hd + 2.6), T(hr * 0.78, hr * 0.62, hd + 2.6),
                      1.3 * look.size, 1.3 * look.size, look.helmet_mat)
    if look.braids and fv > -0.2:
        for side in (-1, 1):
            g.capsule(T(-2, side * hr * 0.85, hd - 2), T(-1, side * hr * 0.95, hd - 13),
                      2.6 * look.size, 2.0 * look.size, look.hair)
    if fv > -0.5:
        if look.beard == "moustache":
            g.ellipsoid(T(hr * 0.9, 0, hd - 3.8), (1.6 * look.size, 5.4 * look.size,
                        1.4 * look.size), ta, look.hair or "blond")
        if beard_long:
            g.ellipsoid(T(hr * 0.55, 0, hd - 7.5), (4.0 * look.size, 6.5 * look.size,
                        6.5 * look.size), ta, "grey")
    if look.crest:
        if look.helmet == "centurion":
            g.ellipsoid(T(-0.5, 0, hd + 12.0), (hr * 0.22, hr * 1.15, hr * 0.5), ta,
                        look.crest)
        else:
            g.ellipsoid(T(-1.5, 0, hd + 11.5), (hr * 0.75, hr * 0.22, hr * 0.48), ta,
                        look.crest)
    if look.helmet == "winged":
        for side in (-1, 1):
            g.ellipsoid(T(-1.5, side * hr * 1.05, hd + 5.5),
                        (hr * 0.55, hr * 0.12, hr * 0.55), ta, "linen")
        g.sphere(T(-0.5, 0, hd + 10.5), hr * 0.22, "iron")
    sc.end_group(g, depth(head_c) - 1.0)
    return b


def shield(sc, b, T, hand, look):
    """A shield held on the left forearm, facing forward and a little outward."""
    s = look.size
    cen = (hand[0] + 2.5, hand[1] - 0.5, hand[2] - 5.0)
    turn = math.radians(-18)
    n = (math.cos(turn), math.sin(turn), 0.0)          # local facing of the shield
    side = (-n[1], n[0], 0.0)                            # local right along the shield face

    def S(a, t, back=0.0):
        return T(cen[0] + n[0] * back + side[0] * a, cen[1] + n[1] * back + side[1] * a,
                 cen[2] + t)
    front = look.shield_mat
    rim = "bronze" if look.shield == "scutum" else "wood"
    trim = shade(rim, 0.85)

    def cross(svg, to2d, nrm, a0, a1, t_half):
        svg.line([to2d(S(a0, 0, 0.3)), to2d(S(a1, 0, 0.3))], trim, 1.3 * sc.scale)

    if look.shield == "scutum":
        w, h = 11.0 * s, 15.5 * s
        cols = [(-w, -3.2 * s), (-w * 0.45, 0.0), (w * 0.45, 0.0), (w, -3.2 * s)]
        for j in range(3):
            (a0, k0), (a1, k1) = cols[j], cols[j + 1]
            quad = [S(a1, -h, k1), S(a0, -h, k0), S(a0, h, k0), S(a1, h, k1)]

            def deco(svg, to2d, nrm, a0=a0, a1=a1, k0=k0, k1=k1):
                svg.line([to2d(S(a0, 0.0, k0 + 0.3)), to2d(S(a1, 0.0, k1 + 0.3))], trim,
                         1.4 * sc.scale)
                if j == 1:
                    svg.line([to2d(S(0, -h + 2, 0.3)), to2d(S(0, h - 2, 0.3))], trim,
                             1.4 * sc.scale)
            sc.face(quad, front, back="leather", deco=deco, key=depth(S(0, 0)), bias=-0.2)
        sc.sphere(S(0, 0, 1.2 * s), 3.0 * s, "bronze", bias=-0.4)
    else:
        rx, ry = (9.0 * s, 14.5 * s) if look.shield == "oval" else (11.0 * s, 11.0 * s)
        ring = [S(rx * math.cos(t), ry * math.sin(t), -1.2 * s * math.cos(t) ** 2)
                for t in [-2 * math.pi * k / 16 for k in range(16)]]
        inner = [(0.72 * rx * math.cos(t), 0.72 * ry * math.sin(t))
                 for t in [2 * math.pi * k / 16 for k in range(16)]]

        def deco(svg, to2d, nrm):
            svg.poly([to2d(S(x, y, 0.2)) for x, y in inner], None, trim, 1.2 * sc.scale)
            svg.line([to2d(S(0, -ry + 1.5, 0.3)), to2d(S(0, ry - 1.5, 0.3))],
                     shade("wood", 0.7), 2.2 * sc.scale)
        sc.face(ring, front, back="wood", deco=deco, key=depth(S(0, 0)), bias=-0.2)
        sc.sphere(S(0, 0, 1.0 * s), 2.8 * s, "iron", bias=-0.4)


FOOT_LOOKS = {
    "legionary": Look(tunic="red", body="steel", pauldrons="steel", helmet="galea",
                      crest="red", shield="scutum", shield_mat="red", weapon="gladius"),
    "centurion": Look(tunic="red", body="bronze", helmet="centurion", helmet_mat="steel",
                      crest="red", cloak="red", shield="oval", shield_mat="darkred",
                      weapon="gladius", greaves="bronze"),
    "gallic_soldier1": Look(tunic="green", body="green", legs="blue", thighs="blue",
                            hair="blond", beard="moustache", shield="oval", braids=True,
                            belt="leather",
                            shield_mat="blue", weapon="longsword", skin="skin"),
    "gallic_soldier2": Look(tunic="blue", body="blue", legs="darkgreen", thighs="darkgreen",
                            hair="redhair", beard="moustache", helmet="winged",
                            belt="leather",
                            helmet_mat="iron", shield="round", shield_mat="green",
                            weapon="spear"),
    "civilian_boy": Look(size=0.78, tunic="ochre", body="ochre", hair="brownhair",
                         weapon=None, feet="leather", belt="brown"),
    "civilian_woman": Look(tunic="wool", body="wool", dress="paleblue",
                           headscarf="linen", hair="brownhair", belt="ochre"),
    "civilian_old_man": Look(tunic="brown", body="wool", dress="brown", hair="grey",
                             bald=True, beard="long", weapon="stick", hunch=14.0,
                             belt="rope"),
}

# The training menu's other units: drawn for their icons only.
UNIT_LOOKS = {
    "archer": Look(tunic="darkgreen", body="leather", helmet="galea", helmet_mat="iron",
                   weapon="staff", belt="brown", cloak="brown"),
    "slinger": Look(tunic="ochre", body="wool", hair="brownhair", weapon="stick", belt="leather"),
    "engineer": Look(tunic="brown", body="leather", helmet="galea", helmet_mat="iron",
                     weapon="stick", belt="rope", shield="round", shield_mat="wood"),
    "medic": Look(tunic="linen", body="linen", hair="grey", beard="long", belt="red",
                  cloak="darkred"),
    "standard_bearer": Look(tunic="red", body="steel", pauldrons="steel", helmet="galea",
                            cloak="brown", weapon="staff", shield="round", shield_mat="darkred"),
    "praetorian": Look(tunic="darkblue", body="gold", pauldrons="gold", helmet="galea",
                       helmet_mat="gold", crest="darkblue", shield="scutum", shield_mat="darkblue",
                       weapon="gladius", greaves="gold", cloak="darkblue"),
    "augur": Look(tunic="linen", body="linen", dress="linen", cloak="darkred", hair="grey",
                  bald=True, weapon="staff", belt="gold"),
}
UNIT_RIDER_LOOKS = {
    "scout": (Look(tunic="ochre", body="leather", hair="brownhair", weapon="spear",
                   cloak="brown", belt="leather"), "black", "ochre"),
}

FIGURE_W, FIGURE_H, FIGURE_FEET = 64, 96, (32, 82)
FIGURE_SCALE = 1.12


def shadow(svg, cx, cy, rx, ry, strength=0.3):
    svg.ellipse(cx, cy, rx, ry, "#000000", None, opacity=strength)


def foot_figure(name, clip, d_index, frame):
    look = FOOT_LOOKS[name] if name in FOOT_LOOKS else UNIT_LOOKS[name]
    svg = Svg(FIGURE_W, FIGURE_H, 0.9)
    sc = Scene3(FIGURE_FEET, FIGURE_SCALE, line_width=0.9)
    theta = screen_heading(d_index)
    if clip == "walk":
        pose = walk_pose(frame, stride=24.0 if look.dress else 28.0)
        if look.weapon == "stick":
            pose.arm[1], pose.elbow[1], pose.wrist = 40.0 + 10 * math.cos(math.pi * frame / 2), 20.0, 80.0
    elif clip == "attack":
        pose = attack_pose(frame)
    else:
        pose = die_pose(frame)
        theta += math.radians(DIE_TWIST[frame])
    if name.startswith("civilian") and clip != "die":
        if look.weapon is None:
            # bare hands: both arms flail in the attack, swing in the walk
            if clip == "attack":
                pose.arm[0] = [150.0, 110.0, 80.0, 60.0][frame]
                pose.elbow[0] = 30.0
    shadow(svg, FIGURE_FEET[0], FIGURE_FEET[1], 15 * look.size, 6.5 * look.size,
           0.28 if clip != "die" else 0.22)
    humanoid(sc, look, theta, pose)
    sc.render(svg)
    return svg


# ---------------------------------------------------------------------------------------------
# Horsemen and the turtle
# ---------------------------------------------------------------------------------------------

RIDER_LOOKS = {
    "cavalryman": (Look(tunic="red", body="iron", helmet="galea", crest="red",
                        shield="oval", shield_mat="red", weapon="spear", cloak="red"),
                   "chestnut", "red"),
    "gallic_horseman": (Look(tunic="green", body="green", legs="blue", thighs="blue",
                             hair="blond", beard="moustache", braids=True, shield="oval",
                             shield_mat="blue", weapon="spear", cloak="darkgreen",
                             belt="leather"),
                        "greyhorse", "blue"),
}

RIDER_W, RIDER_H, RIDER_FEET = 128, 112, (64, 98)
HORSE_SIZE = 1.22


class Horse:
    """A horse in local (forward, right, up) coordinates with a pitch (rearing) and a roll
    (falling on its side)."""

    def __init__(self, sc, theta, coat, cloth):
        self.sc = sc
        self.F, self.R, self.U = frame_axes(theta)
        self.coat, self.cloth = coat, cloth
        self.pitch = 0.0
        self.roll = 0.0
        self.roll_side = 1.0
        self.drop = 0.0

    def L(self, f, r, u):
        if self.pitch:
            # rear up about the hind hooves
            c, s = math.cos(self.pitch), math.sin(self.pitch)
            f0 = -15.0
            f, u = f0 + (f - f0) * c - u * s, (f - f0) * s + u * c
        if self.roll:
            # fall onto one side (roll_side 1: the right), about the hooves of that side
            c, s = math.cos(self.roll), math.sin(self.roll)
            r0 = 6.0
            r *= self.roll_side
            r, u = r0 + (r - r0) * c + u * s - 24.0 * s, -(r - r0) * s + u * c
            r *= self.roll_side
            u = max(u, -2.0)
        u -= self.drop
        k = HORSE_SIZE
        return vadd(vadd(vmul(self.F, f * k), vmul(self.R, r * k)), vmul(self.U, u * k))

    def axes(self):
        o = self.L(0, 0, 0)
        return tuple(vnorm(vsub(self.L(*a), o)) for a in ((1, 0, 0), (0, 1, 0), (0, 0, 1)))

    def draw(self, legs, tail_swing=0.0, head_dip=0.0):
        sc, L, coat = self.sc, self.L, self.coat
        ax = self.axes()
        dark = "black" if coat != "black" else "darkwood"
        mane = "black" if coat == "chestnut" else ("grey" if coat == "greyhorse" else "black")
        # legs: (f, r) of the shoulder, thigh pitch, knee flex
        for (f0, r0), (pitch, flex) in zip(((13, -5), (13, 5), (-15, -5), (-15, 5)), legs):
            top = (f0, r0, 30.0)
            d1 = limb_dir(pitch)
            knee = fadd(top, d1, 15.0)
            d2 = limb_dir(pitch + (flex if f0 < 0 else -flex))
            hoof = fadd(knee, d2, 13.0)
            sc.capsule(L(*top), L(*knee), 4.2, 2.8, coat)
            sc.capsule(L(*knee), L(*hoof), 2.6, 2.2, coat)
            sc.ellipsoid(L(hoof[0] + 0.8, hoof[1], hoof[2] + 0.5), (3.0, 2.6, 2.0), ax, dark)
        sc.capsule(L(-21, 0, 40), L(-27 - tail_swing, 0, 21), 3.4, 1.8, mane, bias=0.5)
        sc.ellipsoid(L(0, 0, 34), (22.0, 9.5, 10.5), ax, coat)
        sc.ellipsoid(L(12, 0, 35), (10.0, 8.8, 10.0), ax, coat, bias=-0.2)
        sc.capsule(L(16, 0, 38), L(25, 0, 52 - head_dip), 7.0, 5.2, coat, bias=-0.3)
        sc.capsule(L(15, 0, 46), L(23.5, 0, 58 - head_dip), 2.6, 2.2, mane, bias=-0.5)
        sc.capsule(L(26, 0, 55 - head_dip), L(35, 0, 45 - head_dip), 5.4, 3.6, coat,
                   bias=-0.6)
        for side in (-1, 1):
            sc.capsule(L(25, side * 2.6, 58 - head_dip), L(24.2, side * 3.0, 62.5 - head_dip),
                       1.4, 0.8, coat, bias=-0.7)
        sc.ellipsoid(L(-3, 0, 44), (10.0, 10.2, 2.6), ax, self.cloth, bias=-0.4)


def rider_figure(name, clip, d_index, frame):
    look, coat, cloth = RIDER_LOOKS[name] if name in RIDER_LOOKS else UNIT_RIDER_LOOKS[name]
    svg = Svg(RIDER_W, RIDER_H, 0.9)
    # horse and rider lie down in a heap that would leave the picture at the bottom: the dying
    # frames are drawn a little higher up
    lift = (0, -18 * frame / 3.0) if clip == "die" else (0, 0)
    feet = (RIDER_FEET[0] + lift[0], RIDER_FEET[1] + lift[1])
    sc = Scene3(feet, FIGURE_SCALE, line_width=0.9)
    theta = screen_heading(d_index)
    horse = Horse(sc, theta, coat, cloth)
    ph = 2 * math.pi * frame / 4
    c, s_ = math.cos(ph), math.sin(ph)
    if clip == "walk":
        a = 24.0
        legs = [(a * c, 40 * max(0, s_)), (-a * c, 40 * max(0, -s_)),
                (-a * c, 40 * max(0, -s_)), (a * c, 40 * max(0, s_))]
        bob = 1.5 * abs(s_)
        horse.drop = -bob
        pose = Pose()
        pose.arm = [40.0, 150.0 - 12 * c]
        pose.elbow = [50.0, 20.0]
        pose.wrist = -70
        tail = 3 * c
        head = 2 * s_
    elif clip == "attack":
        horse.pitch = math.radians([4.0, 12.0, 8.0, 2.0][frame])
        legs = [(50.0 + 10 * frame % 2, 70.0), (35.0, 60.0), (-10.0, 5.0), (10.0, 5.0)]
        pose = Pose()
        pose.arm = [45.0, [170.0, 150.0, 100.0, 120.0][frame]]
        pose.elbow = [50.0, [20.0, 10.0, 0.0, 10.0][frame]]
        pose.wrist = [-60.0, -40.0, -10.0, -30.0][frame]
        tail = 4.0
        head = -3.0
    else:
        horse.roll = math.radians([10.0, 35.0, 65.0, 85.0][frame])
        # the horse falls away from the viewer, the rider is thrown toward him
        horse.roll_side = 1.0 if horse.R[1] >= 0 else -1.0
        horse.drop = [0.0, 2.0, 3.0, 2.0][frame]
        legs = [(30.0, 60.0), (20.0, 40.0), (-20.0, 30.0), (-10.0, 20.0)]
        pose = None
        tail = 0.0
        head = 4.0 + 2 * frame
    shadow(svg, feet[0], feet[1], 34, 14, 0.26)
    horse.draw(legs, tail, head)
    if pose is not None:
        humanoid(sc, look, theta, pose, base=horse.L(-3, 0, 45.5), mounted=True)
    else:
        # the rider is thrown off to the left
        dp = die_pose(frame)
        F, R, _ = frame_axes(theta)
        off = vadd(vmul(R, -horse.roll_side * (8.0 + 3 * frame)), vmul(F, -8.0))
        base = vadd(off, (0, 0, max(0.0, 30.0 - 13.0 * frame)))
        humanoid(sc, look, theta + math.radians(DIE_TWIST[frame]), dp, base=base)
    sc.render(svg)
    return svg


TURTLE_W, TURTLE_H, TURTLE_FEET = 128, 112, (64, 92)


def turtle_figure(clip, d_index, frame):
    """The testudo: six legionaries under a box of shields."""
    svg = Svg(TURTLE_W, TURTLE_H, 0.9)
    sc = Scene3(TURTLE_FEET, FIGURE_SCALE, line_width=0.9)
    theta = screen_heading(d_index)
    F, R, U = frame_axes(theta)

    def L(f, r, u):
        return vadd(vadd(vmul(F, f), vmul(R, r)), vmul(U, u))
    ph = 2 * math.pi * frame / 4
    lx, ly, top = 27.0, 20.0, 40.0
    shove = 0.0
    collapse = 0.0
    if clip == "attack":
        shove = [0.0, 3.0, 6.0, 2.0][frame]
    elif clip == "die":
        collapse = [0.2, 0.45, 0.75, 1.0][frame]
    shadow(svg, TURTLE_FEET[0], TURTLE_FEET[1], 40, 19, 0.28)
    # legs under the box, three ranks of two
    for i, f0 in enumerate((-17.0, 0.0, 17.0)):
        for j, r0 in enumerate((-9.0, 9.0)):
            for k, side in enumerate((-3.0, 3.0)):
                if clip == "walk":
                    a = 24 * math.cos(ph + math.pi * ((i + j + k) % 2))
                elif clip == "attack":
                    a = 15.0 if k == 0 else -12.0
                else:
                    a = 40.0 * collapse * (1 if k else -1)
                hip = L(f0 + shove, r0 + side, 14.0 - 10 * collapse)
                foot = fadd(hip, vadd(vmul(F, math.sin(math.radians(a))),
                                      vmul(U, -math.cos(math.radians(a)))), 12.0)
                foot = (foot[0], foot[1], max(foot[2], 1.0))
                sc.capsule(hip, foot, 3.0, 2.5, "skin")
                sc.ellipsoid(fadd(foot, F, 1.5), (4.0, 2.4, 2.0), (F, R, U), "leather")
            sc.ellipsoid(L(f0 + shove, r0, 16.0 - 10 * collapse), (7.0, 7.5, 5.0),
                         (F, R, U), "red")

    def scutum(centre, normal, along, up_dir, w=7.0, h=15.0, lean=0.0):
        n = vnorm(normal)
        c = centre
        quad = [vadd(c, vadd(vmul(along, -w), vmul(up_dir, -h))),
                vadd(c, vadd(vmul(along, w), vmul(up_dir, -h))),
                vadd(c, vadd(vmul(along, w), vmul(up_dir, h))),
                vadd(c, vadd(vmul(along, -w), vmul(up_dir, h)))]
        nq = vcross(vsub(quad[1], quad[0]), vsub(quad[2], quad[0]))
        if vdot(nq, n) < 0:
            quad.reverse()
        trim = shade("bronze", 0.9)

        def deco(svg, to2d, nrm, c=c):
            bx, by = to2d(vadd(c, vmul(n, 0.8)))
            svg.circle(bx, by, 2.2 * sc.scale, trim, OUTLINE, 0.7)
        sc.face(quad, "red", back="leather", deco=deco, cull=False)

    fall = collapse
    sink = 22.0 * fall
    # front, back and side walls (they tip outward as the turtle breaks)
    for side_name, normal, along, base_pt, count, half in (
            ("front", F, R, L(lx + shove, 0, 0), 3, ly),
            ("back", vmul(F, -1), R, L(-lx + shove, 0, 0), 3, ly),
            ("right", R, F, L(shove, ly, 0), 4, lx),
            ("left", vmul(R, -1), F, L(shove, -ly, 0), 4, lx)):
        tip = math.radians(75.0 * fall)
        up_dir = vnorm(vadd(vmul(U, math.cos(tip)), vmul(normal, math.sin(tip))))
        for k in range(count):
            t = -half + (2 * half) * (k + 0.5) / count
            w = half / count + 1.0
            c = vadd(vadd(base_pt, vmul(along, t)), vmul(up_dir, 26.0 - 8 * fall))
            c = vadd(c, vmul(normal, 1.0))
            if side_name == "front" and clip == "attack" and frame in (1, 2) and k == 1:
                # a gap in the wall, a sword thrusting out of it
                tipp = vadd(c, vmul(normal, 9.0 + 4 * frame))
                sc.capsule(vadd(c, vmul(normal, -2.0)), tipp, 1.5, 0.6, "steel", bias=-3)
                c = vadd(c, vmul(along, -2.5))
            scutum(c, normal, along, up_dir, w=w, h=12.5)
    # roof, two layers of shields held overhead
    for i in range(3):
        for j in range(2):
            f0 = -lx + 2 * lx * (i + 0.5) / 3 + shove
            r0 = -ly + 2 * ly * (j + 0.5) / 2
            tilt = math.radians(10.0 * (1 if j else -1) + 40.0 * fall * (1 if j else -1))
            up_dir = vnorm(vadd(vmul(F, 1.0), (0, 0, 0)))
            normal = vnorm(vadd(vmul(U, math.cos(tilt)), vmul(R, math.sin(tilt))))
            along = vnorm(vcross(normal, F))
            c = L(f0, r0, top + 1.5 - sink)
            scutum(c, normal, along, vnorm(vcross(along, normal)), w=ly / 2 + 1.0,
                   h=lx / 3 + 1.0)
    sc.render(svg)
    return svg


# ---------------------------------------------------------------------------------------------
# Buildings: world units are pixels; the ground is laid out along the two grid axes
# ---------------------------------------------------------------------------------------------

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


# ---------------------------------------------------------------------------------------------
# Artillery: both engines shoot toward the east; the stone and the bolt leave them 200 units
# right of and 200 units above the engine's position.
# ---------------------------------------------------------------------------------------------

AXES = ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0))


def beam(sc, a, b, w, material="wood", bias=0.0):
    """A squared timber from a to b (3D), w thick."""
    d = vnorm(vsub(b, a))
    side = vnorm(vcross(d, (0, 0, 1))) if abs(d[2]) < 0.95 else (0.0, 1.0, 0.0)
    up = vcross(side, d)
    h = w / 2
    corners = []
    for p in (a, b):
        corners.append([vadd(p, vadd(vmul(side, sx * h), vmul(up, sy * h)))
                        for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1))])
    A, B = corners
    key = depth(vmul(vadd(a, b), 0.5))
    faces = [[A[0], A[1], B[1], B[0]], [A[1], A[2], B[2], B[1]], [A[2], A[3], B[3], B[2]],
             [A[3], A[0], B[0], B[3]], [A[3], A[2], A[1], A[0]], [B[0], B[1], B[2], B[3]]]
    for f in faces:
        sc.face(f, material, key=key, bias=bias)


def iron_band(sc, p, r, bias=-0.5):
    x, y = sc.to2d(p)
    sc.flat2d(depth(p) + bias, lambda svg, to2d: svg.ellipse(x, y, r * 0.45, r, None, OUTLINE,
                                                              2.5))


def onager(sc, arm=72.0, sling=None, stone=True, wreck=0.0):
    """The onager. arm: the arm's angle from upright, positive lying back (cocked at 72).
    sling: where the pouch is (3D) or None for hanging. wreck in [0, 1]: falling apart."""
    W = 42.0
    sc.shadow([(x, y, z) for x in (-100, 215) for y in (-W - 10, W + 10) for z in (0, 30)] +
              [(140, -W, 170 * (1 - wreck)), (140, W, 170 * (1 - wreck))], 0.22)
    spread = 30.0 * wreck
    # base frame: side beams and cross beams
    for side in (-1, 1):
        y = side * (W + spread * 0.6)
        rot = side * 0.15 * wreck
        beam(sc, (-100, y, 12), (215 - 40 * wreck, y + rot * 120, 12), 24)
    for x in (-80.0, 60.0, 195.0):
        beam(sc, (x + spread * 0.3, -W - 14, 10), (x - spread * 0.3, W + 14, 10), 20,
             "darkwood" if x != 60 else "wood")
    # torsion skein across the middle, with iron winding rings outside the beams
    pivot = (120.0, 0.0, 40.0)
    if wreck < 0.7:
        sc.capsule((120, -W - 6, 40), (120, W + 6, 40), 17, 17, "rope", bias=-1)
        for side in (-1, 1):
            sc.ellipsoid((120, side * (W + 16), 40), (16, 5, 22), AXES, "iron", bias=-1)
    # uprights with the padded cross bar the arm strikes
    tilt = math.radians(65.0 * wreck)
    for side in (-1, 1):
        base = (150.0, side * W, 24.0)
        top = (150.0 - 14 - 120 * math.sin(tilt), side * W, 24 + 150 * math.cos(tilt))
        beam(sc, base, top, 18, bias=-2)
        beam(sc, (208.0 - 30 * wreck, side * W, 20), vadd(top, (4, 0, -30)), 12, "darkwood", bias=-2)
    bar_z = 24 + 140 * math.cos(tilt)
    bar_x = 150.0 - 14 - 112 * math.sin(tilt)
    beam(sc, (bar_x, -W - 8, bar_z), (bar_x, W + 8, bar_z), 18, bias=-3)
    sc.capsule((bar_x - 12, -W + 6, bar_z - 4), (bar_x - 12, W - 6, bar_z - 4), 11, 11, "linen",
               bias=-4)
    # windlass at the back
    sc.capsule((-70, -W - 16, 34), (-70, W + 16, 34), 9, 9, "wood", bias=-1)
    for side in (-1, 1):
        for a in (0, 90):
            d = (math.cos(math.radians(a)) * 26, 0, math.sin(math.radians(a)) * 26)
            sc.stick(vadd((-70, side * (W + 22), 34), vmul(d, -1)),
                     vadd((-70, side * (W + 22), 34), d), 4, shade("wood", 0.5), bias=-1.5)
    # the arm
    L = 215.0
    if wreck > 0:
        a = math.radians(80.0)
        tip = (pivot[0] - L * math.sin(a) * 0.8, 60 * wreck, pivot[2] + 10)
    else:
        a = math.radians(arm)
        tip = (pivot[0] - L * math.sin(a), 0.0, pivot[2] + L * math.cos(a))
    sc.capsule(pivot, tip, 11, 7, "wood", bias=-6)
    for t in (0.3, 0.6):
        iron_band(sc, vadd(pivot, vmul(vsub(tip, pivot), t)), 9)
    # the sling and its stone
    if wreck == 0:
        pouch = sling if sling else (tip[0] + 10, 0.0, tip[2] - 70)
        sc.stick(tip, pouch, 2.2, shade("rope", 0.5), bias=-7, outline=False)
        sc.ellipsoid(pouch, (10, 8, 6), AXES, "leather", bias=-7.5)
        if stone:
            sc.sphere(vadd(pouch, (0, 0, 7)), 11, "stone", bias=-8)
    # a heap of stones by the frame
    for k, (x, y) in enumerate(((-40, -W - 52), (-14, -W - 58), (-28, -W - 80), (-2, -W - 82))):
        sc.sphere((x, y, 11), 11, "stone", bias=-10 - k)
    sc.sphere((-20, -W - 68, 28), 11, "stone", bias=-15)


def ballista(sc, draw=1.0, bolt=True, wreck=0.0):
    """The ballista: a great crossbow on a pedestal, aimed up toward the east.
    draw in [0, 1]: how far the string is pulled back."""
    e = math.radians(30.0 - 20.0 * wreck)
    pz = 160.0 * (1 - 0.75 * wreck)
    pivot = (0.0, 0.0, pz)
    fwd = (math.cos(e), 0.0, math.sin(e))
    sc.shadow([(x, y, 0) for x in (-110, 110) for y in (-90, 90)] +
              [vadd(pivot, vmul(fwd, 190)), vadd(pivot, vmul(fwd, -140))], 0.22)

    def S(t, y=0.0, up=0.0):
        """A point along the stock: t forward from the pivot, y across, up above it."""
        return (pivot[0] + fwd[0] * t - math.sin(e) * up, y, pivot[2] + fwd[2] * t +
                math.cos(e) * up)
    # pedestal: a cross of beams on the ground, a post and four braces
    for a, b in (((-110, 0, 10), (110, 0, 10)), ((0, -110, 10), (0, 110, 10))):
        beam(sc, a, b, 22, "darkwood")
    lean = 50.0 * wreck
    post_top = (lean, 0.0, pz - 10)
    beam(sc, (0, 0, 20), post_top, 26)
    for a in ((-95, 0, 18), (95, 0, 18), (0, -95, 18), (0, 95, 18)):
        beam(sc, a, vadd(post_top, vmul(vsub(a, post_top), 0.55)), 12, "darkwood", bias=-1)
    # the stock (slider case)
    back, front = S(-140), S(190)
    beam(sc, back, front, 22, "wood", bias=-2)
    # the spring frame across the stock, its two rope springs and the arms
    fy = 58.0
    for side in (-1, 1):
        beam(sc, S(120, side * 20, -34), S(120, side * (fy + 14), -34), 14, "darkwood", bias=-3)
        beam(sc, S(120, side * 20, 34), S(120, side * (fy + 14), 34), 14, "darkwood", bias=-3)
        sc.capsule(S(120, side * fy, -40), S(120, side * fy, 40), 12, 12, "rope", bias=-4)
        for up in (-40, 40):
            x, y = sc.to2d(S(120, side * fy, up))
        swing = math.radians(20 + 45 * draw) if wreck == 0 else math.radians(70)
        tip = S(120 - 95 * math.sin(swing), side * (fy + 95 * math.cos(swing)), 0)
        sc.capsule(S(120, side * fy, 0), tip, 7, 5, "wood", bias=-5)
        if wreck == 0:
            claw = S(120 - 150 * draw - 10, 0, 6)
            sc.stick(tip, claw, 2.2, shade("rope", 0.35), bias=-6, outline=False)
    beam(sc, S(120, -fy - 14, 48), S(120, fy + 14, 48), 12, "darkwood", bias=-4.5)
    # the claw and the bolt on the slider
    if wreck == 0:
        claw = S(120 - 150 * draw - 10, 0, 10)
        sc.sphere(claw, 8, "iron", bias=-6.5)
        if bolt:
            tail = S(120 - 150 * draw - 4, 0, 16)
            tipb = S(222, 0, 16)
            sc.stick(tail, tipb, 5, shade("wood", 0.7), bias=-7)
            sc.capsule(tipb, S(246, 0, 16), 4.5, 0.8, "iron", bias=-7.5)
            for side in (-1, 1):
                sc.face([tail, S(120 - 150 * draw + 24, 0, 16), S(120 - 150 * draw + 4, side * 10, 26)],
                        "linen", back="linen", cull=False, bias=-7.2)
    # winch at the back
    sc.capsule(S(-125, -30, -4), S(-125, 30, -4), 8, 8, "darkwood", bias=-3)
    for side in (-1, 1):
        c = S(-125, side * 36, -4)
        sc.stick(vadd(c, (0, 0, -20)), vadd(c, (0, 0, 20)), 4, shade("wood", 0.5), bias=-3.5)
    # spare bolts leaning on the pedestal
    for k in range(3):
        sc.stick((-60 + k * 12, -80, 0), (-40 + k * 12, -86, 120), 4, shade("wood", 0.65),
                 bias=-20 - k)
        sc.capsule((-40 + k * 12, -86, 120), (-39 + k * 12, -86, 134), 3.5, 0.8, "iron",
                   bias=-20.5 - k)


# ---------------------------------------------------------------------------------------------
# The Gallic village. A house's position (its anchor) is not its middle: the game puts its
# door and its fires at fixed offsets from the anchor, so each house is drawn around them.
#   kind 0: door at (52, 68), fires within x 65..320, y 90..250
#   kind 1: door at (96, 78), fires within x 80..300, y 80..250
#   kind 2: door at (320, 45), fires within x 20..420, y 150..310
# ---------------------------------------------------------------------------------------------

def screen_to_ground(x, y):
    """World ground point that is drawn x right and y up of the anchor."""
    return (x, y / KY)


HUT_CENTRES = {0: (155.0, 94.0), 1: (194.0, 127.0), 2: (220.0, 85.0)}


def round_hut(sc, cx, cy, r, wall, roof_r, apex, door_angle, door_w=0.25, door_h=58,
              extras=True, rng=None):
    c = screen_to_ground(cx, cy)
    sc.shadow([(c[0] + roof_r * math.cos(t), c[1] + roof_r * math.sin(t), wall)
               for t in [k * math.pi / 6 for k in range(12)]] + [(c[0], c[1], apex)], 0.24)
    sc.cylinder(c, r, 0, wall, "daub", segments=28)
    # wattle stakes on the wall
    key = depth((c[0], c[1], wall / 2))

    def stakes(svg, to2d):
        for k in range(13):
            t = math.pi + math.pi * (k + 0.5) / 13
            a = to2d((c[0] + r * math.cos(t), c[1] + r * math.sin(t), 4))
            b = to2d((c[0] + r * math.cos(t), c[1] + r * math.sin(t), wall - 4))
            svg.line([a, b], shade("daub", 0.35), 2, opacity=0.7)
        # the door, a plank door in a blue-painted frame
        q = []
        for t, z in ((door_angle - door_w, 0), (door_angle + door_w, 0),
                     (door_angle + door_w, door_h), (door_angle, door_h + 8),
                     (door_angle - door_w, door_h)):
            q.append(to2d((c[0] + (r + 1) * math.cos(t), c[1] + (r + 1) * math.sin(t), z)))
        svg.poly(q, shade("blue", 0.5), OUTLINE, 2)
        q2 = []
        for t, z in ((door_angle - door_w * 0.75, 0), (door_angle + door_w * 0.75, 0),
                     (door_angle + door_w * 0.75, door_h - 6), (door_angle - door_w * 0.75, door_h - 6)):
            q2.append(to2d((c[0] + (r + 2) * math.cos(t), c[1] + (r + 2) * math.sin(t), z)))
        svg.poly(q2, shade("darkwood", 0.55), OUTLINE, 1.5)
    sc.flat2d(key - 0.5, stakes)
    sc.cone(c, roof_r, wall - 6, apex, "thatch", lines=True, bias=-1)
    # a smoke hole cap at the top
    sc.cone(c, 22, apex - 30, apex + 12, "thatch", bias=-2)
    return c


def gallic_hut(sc, kind):
    cx, cy = HUT_CENTRES[kind]
    if kind == 0:
        c = round_hut(sc, cx, cy, 100, 96, 116, 270, math.radians(200), door_h=66)
        woodpile(sc, (c[0] + 40, c[1] - 150))
    elif kind == 1:
        c = round_hut(sc, cx, cy, 112, 104, 130, 300, math.radians(215), door_w=0.22,
                      door_h=72)
        pot(sc, (c[0] + 20, c[1] - 185))
        woodpile(sc, (c[0] + 120, c[1] - 90))
    else:
        longhouse(sc, cx, cy)


def woodpile(sc, p):
    for k in range(3):
        for j in range(3 - k):
            y = p[1] + j * 18 + k * 9
            sc.log((p[0] - 34, y, 9 + k * 15), (p[0] + 34, y, 9 + k * 15), 9, "wood",
                   bias=-40 - k - 0.1 * j)


def pot(sc, p):
    for a in (0, 2.1, 4.2):
        sc.stick((p[0] + 26 * math.cos(a), p[1] + 26 * math.sin(a), 0), (p[0], p[1], 70), 4,
                 shade("wood", 0.5), bias=-30)
    sc.ellipsoid((p[0], p[1], 30), (22, 22, 18), AXES, "iron", bias=-31)
    for k in range(3):
        sc.stick((p[0] - 14 + 12 * k, p[1] - 8, 2), (p[0] + 10 - 10 * k, p[1] + 10, 4), 5,
                 shade("charcoal", 0.6), bias=-29)


def longhouse(sc, cx, cy):
    c = screen_to_ground(cx, cy)

    def H(u, v, z=0.0):
        g = G(u, v, z)
        return (g[0] + c[0], g[1] + c[1], z)
    U, V, WALL = 200.0, 110.0, 112.0
    sc.shadow([H(u, v, z) for u in (-U, U) for v in (-V, V) for z in (0, WALL)] +
              [H(-80, 0, 300), H(80, 0, 300)], 0.24)
    outline = [H(-U, -V), H(U, -V), H(U, V), H(-U, V)]

    def wall_deco(i, a, b):
        def deco(svg, to2d, n):
            P = on_face(a, b, (b[0], b[1], WALL), (a[0], a[1], WALL))
            for k in range(1, 9):
                svg.line([to2d(P(k / 9, 0)), to2d(P(k / 9, 1))], shade("darkwood", 0.5), 4)
            if i == 0:
                # the door, at 31 units along the south-east wall from the middle
                s0 = (31.0 + U) / (2 * U)
                door = [to2d(P(s0 - 0.07, 0)), to2d(P(s0 + 0.07, 0)), to2d(P(s0 + 0.07, 0.74)),
                        to2d(P(s0 - 0.07, 0.74))]
                svg.poly(door, shade("blue", 0.5), OUTLINE, 2)
                door = [to2d(P(s0 - 0.05, 0)), to2d(P(s0 + 0.05, 0)), to2d(P(s0 + 0.05, 0.66)),
                        to2d(P(s0 - 0.05, 0.66))]
                svg.poly(door, shade("darkwood", 0.5), OUTLINE, 1.5)
                # a painted shield and antlers on the wall
                x, y = to2d(P(0.3, 0.55))
                svg.circle(x, y, 16, svg.mat("green"), OUTLINE, 1.5)
                svg.circle(x, y, 5, svg.mat("iron"), OUTLINE, 1)
                x, y = to2d(P(0.8, 0.6))
                svg.circle(x, y, 14, svg.mat("blue"), OUTLINE, 1.5)
                svg.circle(x, y, 4.5, svg.mat("iron"), OUTLINE, 1)
        return deco
    sc.prism_walls(outline, 0, WALL, "daub", deco=wall_deco)
    ov = 16.0
    hip_roof_at = [H(-U - ov, -V - ov, WALL - 4), H(U + ov, -V - ov, WALL - 4),
                   H(U + ov, V + ov, WALL - 4), H(-U - ov, V + ov, WALL - 4)]
    r0, r1 = H(-U + 90, 0, 310), H(U - 90, 0, 310)
    a, b, cc, d = hip_roof_at
    line = shade("thatch", 0.32)

    def straw(p, q, r, s):
        def deco(svg, to2d, n):
            for k in range(1, 14):
                t = k / 14
                e0 = vadd(p, vmul(vsub(q, p), t))
                e1 = vadd(s, vmul(vsub(r, s), t))
                svg.line([to2d(vadd(e0, vmul(vsub(e1, e0), 0.05))), to2d(vadd(e0, vmul(vsub(e1, e0), 0.95)))],
                         line, 2, opacity=0.5)
        return deco
    sc.face([a, b, r1, r0], "thatch", deco=straw(a, b, r1, r0), bias=-2)
    sc.face([b, cc, r1], "thatch", bias=-2)
    sc.face([cc, d, r0, r1], "thatch", bias=-2)
    sc.face([d, a, r0], "thatch", bias=-2, deco=straw(d, a, r0, r0))
    sc.stick(r0, r1, 12, shade("thatch", 0.3), bias=-3)
    # a pen with a fence at the south-west end
    for k in range(5):
        p = H(-U - 40, -V + 55 * k)
        sc.stick(p, (p[0], p[1], 50), 6, shade("wood", 0.5), bias=-20)
    sc.stick(H(-U - 40, -V, 36), H(-U - 40, -V + 220, 36), 5, shade("wood", 0.65), bias=-21)
    woodpile(sc, H(U - 40, -V - 70)[:2])


# ---------------------------------------------------------------------------------------------
# Ruins and fires
# ---------------------------------------------------------------------------------------------

def scorch(sc, centre, ru, rv, rng, layer=-4):
    """Burnt ground: a ragged dark patch fading at its edge."""
    pts3 = []
    for k in range(24):
        t = 2 * math.pi * k / 24
        f = 0.8 + 0.3 * rng.random()
        g = G(ru * f * math.cos(t), rv * f * math.sin(t))
        pts3.append((g[0] + centre[0], g[1] + centre[1], 0.0))

    def draw(svg, to2d):
        fill = svg.radial("scorch", [(0, "#1a1410", 0.9), (0.6, "#2a2018", 0.75),
                                     (1, "#3a2c1c", 0.0)], r="55%")
        svg.poly([to2d(p) for p in pts3], fill, None)
    sc.flat2d(1e5, draw, layer)


def ruin(sc, kind, extent, walls=None, centre=(0.0, 0.0)):
    """What is left after a fire: scorched ground, charred posts and beams, ash, rubble and
    the last smoke. extent is the half size along the grid axes."""
    rng = rng_for("ruin%s" % kind)
    cu, cv = extent

    def P(u, v, z=0.0):
        g = G(u, v, z)
        return (g[0] + centre[0], g[1] + centre[1], z)
    sc.to2d((0.0, 0.0, 0.0))  # the picture reaches its position, its pivot
    scorch(sc, centre, cu * 1.25, cv * 1.25, rng)
    if walls:
        # broken wall stubs along two sides, with jagged tops
        mat = walls
        for (u0, v0, u1, v1) in ((-cu, cv, cu, cv), (cu, cv, cu, -cv)):
            n = 6
            for k in range(n):
                a = (u0 + (u1 - u0) * k / n, v0 + (v1 - v0) * k / n)
                b = (u0 + (u1 - u0) * (k + 1) / n, v0 + (v1 - v0) * (k + 1) / n)
                h0 = 8 + 60 * rng.random() * (1 if k % 3 else 0.3)
                h1 = 8 + 60 * rng.random()
                quad = [P(*a), P(*b), P(b[0], b[1], h1), P(a[0], a[1], h0)]
                sc.face(quad, mat, cull=False, back=mat, bias=-1)
    # charred posts around the outline
    for k in range(9):
        t = 2 * math.pi * (k + rng.random() * 0.4) / 9
        u, v = cu * 0.85 * math.cos(t), cv * 0.85 * math.sin(t)
        h = 30 + 70 * rng.random()
        lean = (rng.random() - 0.5) * 30
        sc.stick(P(u, v), P(u + lean, v, h), 9, shade("charcoal", 0.45), bias=-2)
    # fallen beams, rubble and ash
    for k in range(7):
        u, v = (rng.random() - 0.5) * cu * 1.4, (rng.random() - 0.5) * cv * 1.4
        a = rng.random() * math.pi
        d = 40 + 60 * rng.random()
        sc.stick(P(u - d * math.cos(a), v - d * math.sin(a), 6 + 10 * rng.random()),
                 P(u + d * math.cos(a), v + d * math.sin(a), 4), 10, shade("charcoal", 0.5),
                 bias=-3)
    for k in range(10):
        u, v = (rng.random() - 0.5) * cu * 1.6, (rng.random() - 0.5) * cv * 1.6
        r = 9 + 8 * rng.random()
        mat = "terracotta" if (walls == "plaster" and k % 2) else "stone"
        sc.ellipsoid(P(u, v, r * 0.5), (r, r * 0.9, r * 0.6), AXES, mat, bias=-4)
    for k in range(5):
        u, v = (rng.random() - 0.5) * cu, (rng.random() - 0.5) * cv
        sc.ellipsoid(P(u, v, 6), (34, 30, 12), AXES, "ash", bias=-1, outline=False)
    # embers and the last smoke
    embers = [sc.to2d(P((rng.random() - 0.5) * cu, (rng.random() - 0.5) * cv, 8))
              for _ in range(8)]
    smoke = [sc.to2d(P(-cu * 0.2 + 30 * k, cv * 0.1, 90 + 80 * k)) for k in range(4)]

    def glow(svg, to2d):
        for x, y in embers:
            svg.circle(x, y, 4, "#ff8a2a", None, opacity=0.85)
            svg.circle(x, y, 2, "#ffe070")
        for k, (x, y) in enumerate(smoke):
            svg.ellipse(x, y, 34 + 12 * k, 24 + 8 * k, "#8a8680", None, opacity=0.3 - 0.05 * k)
    sc.flat2d(-1e5, glow, layer=5)


def flame_path(x, y, w, h, lean, wobble):
    """A tongue of flame: round at the bottom, a curling tip at the top."""
    tx, ty = x + lean, y - h
    return ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        num(x - w), num(y),
        num(x - w * 1.1), num(y - h * 0.45), num(tx - w * 0.35 + wobble), num(ty + h * 0.35),
        num(tx), num(ty),
        num(tx + w * 0.55 + wobble), num(ty + h * 0.45), num(x + w * 1.15), num(y - h * 0.35),
        num(x + w), num(y)))


def fire(frame, big):
    """One frame of a fire. Six frames loop."""
    W, H = (144, 192) if big else (96, 128)
    k = 1.5 if big else 1.0
    svg = Svg(W, H)
    bx, by = W / 2, H - 14 * k
    rng = random.Random(1000 + frame * 7 + (50 if big else 0))
    ph = 2 * math.pi * frame / 6
    glow = svg.radial("glow", [(0, "#ffb040", 0.55), (1, "#ff6010", 0.0)])
    svg.ellipse(bx, by - 4 * k, 44 * k, 20 * k, glow, None)
    # smoke above
    for j in range(2):
        sy = by - (80 + 12 * j + 5 * math.sin(ph + j)) * k
        svg.ellipse(bx + (8 * math.sin(ph * 0.5 + j * 2)) * k, sy, (16 + 6 * j) * k,
                    (11 + 3 * j) * k, "#5a5450", None, opacity=0.28 - 0.08 * j)
    layers = [("#c8281a", 1.0, 1.0), ("#f06a1a", 0.78, 0.82), ("#ffb22a", 0.55, 0.62),
              ("#fff0a0", 0.3, 0.38)]
    tongues = [(-14, 0.75, 0.0), (12, 0.8, 1.7), (0, 1.0, 3.4)]
    for colour, ws, hs in layers:
        for dx, hf, off in tongues:
            h = (84 + 10 * math.sin(ph + off)) * hf * hs * k
            lean = 10 * math.sin(ph * 1 + off) * k
            w = 16 * ws * k * (1.1 if dx == 0 else 0.9)
            svg.path(flame_path(bx + dx * k * ws, by, w, h, lean, 4 * math.cos(ph + off) * k),
                     colour, None)
    # sparks
    for j in range(5):
        t = ((frame / 6.0) + j / 5.0) % 1.0
        sx = bx + (rng.random() - 0.5) * 40 * k + 8 * math.sin(ph + j) * k
        sy = by - (30 + 90 * t) * k
        svg.circle(sx, sy, (2.2 - 1.2 * t) * k, "#ffd060", None, opacity=1 - t * 0.8)
    return svg


# ---------------------------------------------------------------------------------------------
# Ground: tiles of 256 x 181, larger pieces, the sea and its shores, the palisade
# ---------------------------------------------------------------------------------------------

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


# ---------------------------------------------------------------------------------------------
# Interface: buttons, tabs, panels, icons, bars, arrows
# ---------------------------------------------------------------------------------------------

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


# ---------------------------------------------------------------------------------------------
# The logo, the intro, the map and the advisor's portrait
# ---------------------------------------------------------------------------------------------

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
    feet = (size * 0.5, size * 0.40 + (HEAD + 2.0) * KZ * s)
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


# ---------------------------------------------------------------------------------------------
# Projectiles
# ---------------------------------------------------------------------------------------------

BOLT_FLIGHT = [50.0, 40.0, 29.0, 17.0, 0.0, -14.0]   # the bolt's heading in each flight phase


def stone(frame, size=40):
    svg = Svg(size, size)
    c = size / 2
    r = size * 0.36
    a = frame * 90.0
    svg.ellipse(c, c, r, r * 0.86, svg.mat("stone"), OUTLINE, 1.5, angle=a)
    for k in range(3):
        t = math.radians(a + 120 * k + 20)
        svg.ellipse(c + r * 0.45 * math.cos(t), c + r * 0.4 * math.sin(t), r * 0.28, r * 0.16,
                    shade("stone", 0.35), None, opacity=0.6, angle=a + 120 * k)
    return svg


def bolt(angle_deg, size=84):
    """A ballista bolt heading angle_deg above east (screen)."""
    svg = Svg(size, size)
    c = size / 2
    a = math.radians(angle_deg)
    ux, uy = math.cos(a), -math.sin(a)
    px, py = -uy, ux
    L = size * 0.44
    tail = (c - ux * L, c - uy * L)
    tip = (c + ux * L * 0.78, c + uy * L * 0.78)
    svg.line([tail, tip], OUTLINE, 6.5)
    svg.line([tail, tip], shade("wood", 0.7), 4)
    head = [(tip[0] + ux * L * 0.24, tip[1] + uy * L * 0.24), (tip[0] + px * 5, tip[1] + py * 5),
            (tip[0] - ux * 3, tip[1] - uy * 3), (tip[0] - px * 5, tip[1] - py * 5)]
    svg.poly(head, svg.mat("iron"), OUTLINE, 1.2)
    for side in (-1, 1):
        f = [(tail[0] + ux * 16, tail[1] + uy * 16), (tail[0] + side * px * 8, tail[1] + side * py * 8),
             (tail[0] + ux * 2, tail[1] + uy * 2)]
        svg.poly(f, "#f4eee0", OUTLINE, 1.2)
    return svg


# ---------------------------------------------------------------------------------------------
# Writing everything out
# ---------------------------------------------------------------------------------------------

class Catalogue:
    """Collects the pictures with their sizes and pivots, writes them and the README."""

    def __init__(self, out, only):
        self.out = out
        self.only = only
        self.rows = []
        self.bytes = 0

    def wanted(self, name):
        return not self.only or any(name.startswith(p) for p in self.only)

    def put(self, name, svg, group, pivot=None, note=""):
        """pivot: picture pixel (x from the left, y from the top) that stands on the
        object's position; None for the middle."""
        if pivot is None:
            pv = (0.5, 0.5)
        else:
            pv = (pivot[0] / svg.w, 1.0 - pivot[1] / svg.h)
        self.rows.append((group, name, svg.w, svg.h, pv, note))
        if not self.wanted(name):
            return
        text = svg.text()
        self.bytes += len(text)
        with open(os.path.join(self.out, name + ".svg"), "w") as f:
            f.write(text)

    def readme(self):
        lines = [README_HEAD]
        group = None
        rows = []
        seen = set()
        for g, name, w, h, pv, note in self.rows:
            if g == "Figures":
                # one line per figure and clip: NAME_CLIP_<direction>_<frame>
                figure, clip = name.rsplit("_", 2)[0].rsplit("_", 1)
                key = (figure, clip)
                if key in seen:
                    continue
                seen.add(key)
                name = "%s_%s_{e,ne,n,nw,w,sw,s,se}_{0..3}" % (figure, clip)
                note = "32 pictures"
            rows.append((g, name, w, h, pv, note))
        for g, name, w, h, pv, note in rows:
            if g != group:
                group = g
                lines.append("\n### %s\n\n| Texture | Size (px) | Pivot (x, y) | Notes |\n|---|---|---|---|"
                             % g)
            lines.append("| `%s` | %d x %d | %.3f, %.3f | %s |" % (name, w, h, pv[0], pv[1], note))
        lines.append(README_TAIL)
        return "\n".join(lines) + "\n"


def figure_sets():
    for name in FOOT_LOOKS:
        yield name, foot_figure, FIGURE_FEET
    for name in RIDER_LOOKS:
        yield name, rider_figure, RIDER_FEET
    yield "turtle", lambda _n, clip, d, f: turtle_figure(clip, d, f), TURTLE_FEET


def write_figures(cat):
    for name, fn, feet in figure_sets():
        for clip in ("walk", "attack", "die"):
            for dn, di in DIRECTIONS:
                for fr in range(4):
                    n = "%s_%s_%s_%d" % (name, clip, dn, fr)
                    if cat.wanted(n) or not cat.only:
                        svg = fn(name, clip, di, fr)
                    else:
                        svg = Svg(*{FIGURE_FEET: (FIGURE_W, FIGURE_H)}.get(feet, (RIDER_W, RIDER_H)))
                    cat.put(n, svg, "Figures", feet)


def thumbnail(svg, w, h, pad=4, crop=None):
    """The picture shrunk (or grown) into w x h; crop is the part of it to show."""
    x0, y0, x1, y1 = crop or (0, 0, svg.w, svg.h)
    k = min((w - 2 * pad) / (x1 - x0), (h - 2 * pad) / (y1 - y0))
    out = Svg(w, h)
    out.defs = list(svg.defs)
    out.ids = set(svg.ids)
    tx, ty = (w - (x1 - x0) * k) / 2 - x0 * k, (h - (y1 - y0) * k) / 2 - y0 * k
    out.raw('<g transform="translate(%s %s) scale(%.4f)">%s%s</g></g>' % (
        num(tx), num(ty), k, svg.group_open(), "".join(svg.body)))
    return out


def write_buildings(cat):
    ui_icons = {}

    def one(name, fn, note=""):
        svgs, origin = fit_scene([fn])
        cat.put(name, svgs[0], "Buildings and scenery", origin, note)
        return svgs[0]

    ui_icons["tent"] = one("tent", lambda sc: tent(sc), "kind 0; footprint 3x")
    one("tent_site", lambda sc: tent(sc, site=True), "construction site of kind 0")
    ui_icons["house"] = one("house", lambda sc: house(sc), "kind 1; footprint 4x")
    one("house_site", lambda sc: house(sc, site=True), "construction site of kind 1")
    ui_icons["stable"] = one("stable", lambda sc: stable(sc), "kind 2; footprint 4x")
    one("stable_site", lambda sc: stable(sc, site=True), "construction site of kind 2")

    onager_frames = [
        ("onager", lambda sc: onager(sc)),
        ("onager_shoot_0", lambda sc: onager(sc)),
        ("onager_shoot_1", lambda sc: onager(sc, arm=35, sling=(-60, 0, 150))),
        ("onager_shoot_2", lambda sc: onager(sc, arm=-4, sling=(205, 0, 290))),
        ("onager_shoot_3", lambda sc: onager(sc, arm=3, stone=False)),
        ("onager_die_0", lambda sc: onager(sc, wreck=0.15)),
        ("onager_die_1", lambda sc: onager(sc, wreck=0.4)),
        ("onager_die_2", lambda sc: onager(sc, wreck=0.7)),
        ("onager_die_3", lambda sc: onager(sc, wreck=1.0)),
    ]
    ballista_frames = [
        ("ballista", lambda sc: ballista(sc)),
        ("ballista_shoot_0", lambda sc: ballista(sc)),
        ("ballista_shoot_1", lambda sc: ballista(sc, draw=0.4, bolt=False)),
        ("ballista_shoot_2", lambda sc: ballista(sc, draw=0.0, bolt=False)),
        ("ballista_shoot_3", lambda sc: ballista(sc, draw=0.12, bolt=False)),
        ("ballista_die_0", lambda sc: ballista(sc, wreck=0.15)),
        ("ballista_die_1", lambda sc: ballista(sc, wreck=0.4)),
        ("ballista_die_2", lambda sc: ballista(sc, wreck=0.7)),
        ("ballista_die_3", lambda sc: ballista(sc, wreck=1.0)),
    ]
    for frames, kind in ((onager_frames, 3), (ballista_frames, 4)):
        svgs, origin = fit_scene([fn for _, fn in frames])
        for (name, _), svg in zip(frames, svgs):
            note = "kind %d; footprint 3x" % kind if "_" not in name else \
                ("shooting clip" if "shoot" in name else "dying clip")
            cat.put(name, svg, "Buildings and scenery", origin, note)
        ui_icons[frames[0][0]] = svgs[0]

    for k in range(3):
        one("gallic_hut_%d" % k, lambda sc, k=k: gallic_hut(sc, k),
            "Gallic house kind %d; door at %s" % (k, {0: "(52, 68)", 1: "(96, 78)", 2: "(320, 45)"}[k]))
    one("ruin_3x", lambda sc: ruin(sc, "3x", (170, 130)), "ruin of a tent")
    one("ruin_4x", lambda sc: ruin(sc, "4x", (240, 170), walls="plaster"), "ruin of a house or stable")
    for k, ext in ((0, (100, 100)), (1, (112, 112)), (2, (200, 110))):
        cx, cy = HUT_CENTRES[k]
        one("ruin_hut_%d" % k, lambda sc, k=k, ext=ext, cx=cx, cy=cy:
            ruin(sc, "h%d" % k, ext, walls="daub" if k == 2 else None, centre=screen_to_ground(cx, cy)),
            "ruin of Gallic house kind %d (drawn around the same position as the house)" % k)
    one("palisade_nw_se", lambda sc: palisade(sc, "v"), "wall piece running north-west to south-east")
    one("palisade_sw_ne", lambda sc: palisade(sc, "u"), "wall piece running south-west to north-east")
    one("palisade_gate_nw_se", lambda sc: palisade(sc, "v", gate=True), "gateway in a north-west to south-east wall")
    one("palisade_gate_sw_ne", lambda sc: palisade(sc, "u", gate=True), "gateway in a south-west to north-east wall")
    one("palisade_corner", palisade_corner, "corner watchtower")
    one("tree_oak", lambda sc: tree(sc, 1), "")
    one("tree_pine", lambda sc: tree(sc, 2, "pine"), "")
    one("bush", lambda sc: bush(sc, 3), "")
    one("rock", lambda sc: rock(sc, 4), "")
    return ui_icons


def write_effects(cat):
    for big in (False, True):
        for f in range(6):
            svg = fire(f, big)
            k = 1.5 if big else 1.0
            cat.put("fire_%s_%d" % ("big" if big else "small", f), svg, "Fires and projectiles",
                    (svg.w / 2, svg.h - 14 * k), "six frames, looping")
    for f in range(4):
        cat.put("stone_%d" % f, stone(f), "Fires and projectiles", None, "the onager's stone, spinning")
    for f, a in enumerate(BOLT_FLIGHT):
        cat.put("bolt_%d" % f, bolt(a), "Fires and projectiles", None,
                "clip LanceFly frame %d: heading %g degrees" % (f, a))
    for dn, di in DIRECTIONS:
        cat.put("bolt_%s" % dn, bolt(45.0 * di), "Fires and projectiles", None, "")
    cat.put("halo", halo(), "Fires and projectiles", None, "where soldiers come in")


def write_ground(cat):
    for k in range(4):
        cat.put("grass_%d" % k, ground_tile(GRASS, 10 + k), "Ground", None, "camp ground diamond")
    cat.put("grass_field", field(GRASS, 5), "Ground", None, "repeats seamlessly (TiledSprite)")
    for k in range(4):
        cat.put("village_ground_%d" % k, ground_tile(VILLAGE, 40 + k), "Ground", None,
                "village ground diamond")
    cat.put("village_field", field(VILLAGE, 45), "Ground", None, "repeats seamlessly (TiledSprite)")
    for prefix, pal, seed in (("path", GRASS, 20), ("village_path", VILLAGE, 60)):
        cat.put(prefix + "_ne", path_tile(pal, seed, ["ne"]), "Ground", None,
                "track from the south-west to the north-east edge")
        cat.put(prefix + "_nw", path_tile(pal, seed + 1, ["nw"]), "Ground", None,
                "track from the south-east to the north-west edge")
        cat.put(prefix + "_cross", path_tile(pal, seed + 2, ["ne", "nw"]), "Ground", None, "crossing")
    for k in range(2):
        cat.put("sea_%d" % k, sea_tile(30 + k), "Ground", None, "water diamond")
    cat.put("sea_field", sea_field(31), "Ground", None, "repeats seamlessly (TiledSprite)")
    cat.put("shore_ne", shore_piece("ne", 3), "Ground", None,
            "4 x 4 cells of the north-east sea, beach along its south-west edge")
    cat.put("shore_sw", shore_piece("sw", 4), "Ground", None,
            "4 x 4 cells of the south-west sea, beach along its north-east edge")
    for size in (3, 4):
        for blocked in (False, True):
            svg = footprint(size, blocked)
            piv = (svg.w / 2 - 8, svg.h / 2 + 7)
            cat.put("footprint_%dx%s" % (size, "_blocked" if blocked else ""), svg, "Ground", piv,
                    "%d x %d cells%s; pivot puts it 8 left, 7 below its building" % (
                        size, size, ", red" if blocked else ""))
    for blocked in (False, True):
        cat.put("footprint_tile%s" % ("_blocked" if blocked else ""), footprint(1, blocked),
                "Ground", None, "one cell of a footprint")


def write_ui(cat, building_icons):
    g = "Interface"
    cat.put("logo", logo(), g, None, "opaque: the intro draws it without blending")
    cat.put("intro_background", intro_background(), g, None, "opaque")
    cat.put("map_background", map_picture(), g, None, "opaque")
    cat.put("legatus", legatus_portrait(), g, None, "the advisor's portrait")
    cat.put("button", wide_button(), g, None, "label goes on top")
    cat.put("button_pressed", wide_button(pressed=True), g, None, "")
    cat.put("button_green", wide_button("green"), g, None, "")
    cat.put("button_shop", round_button("red", icon_purse), g, None, "")
    cat.put("button_close", round_button("bronze", lambda s, x, y, z: icon_cross(s, x, y, z), 64), g,
            None, "")
    cat.put("button_ok", round_button("green", icon_check), g, None, "")
    cat.put("button_cancel", round_button("red", icon_cross), g, None, "")
    for name, (dx, dy) in (("ne", (128, -90.5)), ("nw", (-128, -90.5)), ("se", (128, 90.5)),
                           ("sw", (-128, 90.5))):
        cat.put("button_arrow_" + name,
                round_button("red", lambda s, x, y, z, dx=dx, dy=dy: icon_arrow(s, x, y, z, dx, dy)),
                g, None, "moves the building along the grid")
    cat.put("button_sound_on", round_button("red", lambda s, x, y, z: icon_speaker(s, x, y, z, True)),
            g, None, "")
    cat.put("button_sound_off", round_button("darkred", lambda s, x, y, z: icon_speaker(s, x, y, z, False)),
            g, None, "")
    cat.put("button_music_on", round_button("red", lambda s, x, y, z: icon_note(s, x, y, z, True)),
            g, None, "")
    cat.put("button_music_off", round_button("darkred", lambda s, x, y, z: icon_note(s, x, y, z, False)),
            g, None, "")
    for name, icon in (("buildings", icon_tent), ("army", icon_helmet), ("shop", icon_purse),
                       ("options", icon_gear)):
        cat.put("tab_%s_selected" % name, tab(icon, True), g, None, "")
        cat.put("tab_%s_idle" % name, tab(icon, False), g, None, "")
    cat.put("panel_dialog", panel(880, 440), g, None, "advisor dialogs, results")
    cat.put("panel_large", panel(1120, 620), g, None, "the shop screen")
    cat.put("panel_small", panel(560, 320), g, None, "confirmation, stats pad")
    cat.put("panel_hint", panel(480, 160, ornate=False), g, None, "hints")
    cat.put("icon_gold", icon_picture(64, lambda s, x, y, z: coin(s, x, y, z * 0.45)), g, None, "")
    cat.put("icon_jewel", icon_picture(64, lambda s, x, y, z: jewel(s, x, y, z * 0.45)), g, None, "")
    cat.put("arrow_guide", guide_arrow("up", square=True), g, None, "square, pointing up")
    for d in ("down", "up", "left", "right"):
        cat.put("arrow_guide_" + d, guide_arrow(d), g, None, "")
    cat.put("progress_frame", progress_frame(), g, None, "")
    cat.put("progress_fill", progress_fill(), g, None, "stretches along x")
    cat.put("icon_mana", icon_picture(64, mana_orb), g, None, "")
    for name in list(FOOT_LOOKS) + list(RIDER_LOOKS):
        fn = rider_figure if name in RIDER_LOOKS else foot_figure
        crop = (14, 4, 114, 104) if name in RIDER_LOOKS else (4, 12, 60, 88)
        cat.put("icon_" + name, thumbnail(fn(name, "walk", 5, 0), 96, 96, 0, crop), g, None,
                "head-up display, results")
    cat.put("icon_turtle", thumbnail(turtle_figure("walk", 5, 0), 96, 96, 0, (14, 22, 114, 104)),
            g, None, "")
    for name in list(UNIT_LOOKS) + list(UNIT_RIDER_LOOKS):
        fn = rider_figure if name in UNIT_RIDER_LOOKS else foot_figure
        crop = (14, 4, 114, 104) if name in UNIT_RIDER_LOOKS else (4, 12, 60, 88)
        cat.put("icon_" + name, thumbnail(fn(name, "walk", 5, 0), 96, 96, 0, crop), g, None,
                "training menu")
    cat.put("icon_laurel", icon_picture(64, lambda s, x, y, z: laurel(s, x, y, z * 0.4)), g, None, "competitions")
    for name, svg in building_icons.items():
        cat.put("icon_" + name, thumbnail(svg, 160, 128), g, None, "shop offer")


README_HEAD = """# Castra art

Every picture of the game is an SVG file here, drawn by `tools/make-art.py` (Python 3, standard
library only) and committed, so the game needs no Python. Regenerate with

    python3 tools/make-art.py

The files only use what NanoSVG (SDL2_image's SVG loader) draws: paths, fills, strokes, linear
and radial gradients and opacity. The game loads each one at the size it is drawn
(`IMG_LoadSizedSVG_RW`). To look at them as the game will, build the `svgshow` tool and render a
contact sheet:

    cmake --build <build-dir> --target svgshow
    <build-dir>/svgshow --cols 8 sheet.png content/art/legionary_walk_*.svg

`preview.png` is such a sheet of a few pictures.

## Camera and scale

One world unit is one pixel at zoom 1. The ground is the isometric grid of the camp builder:
diamonds of 256 x 181, the grid axes running north-east and north-west on screen. A 3x
footprint is 768 x 543, a 4x footprint 1024 x 724. Everything is lit from the upper left and
casts its shadow up and to the right.

## Pivots

The pivot column is the point of the picture that stands on the object's position, in the
sprite convention of the game (0, 0 the lower-left corner, 1, 1 the upper-right).

- Buildings: the middle of their footprint on the ground. The footprint pictures have a pivot
  8 px left of and 7 px below their middle, because a footprint sits at its building's position
  plus (-8, -7): with that pivot the diamond lies exactly under the building.
- Gallic houses: not their middle. The game puts a house's door and its fires at fixed offsets
  from its position, and the houses are drawn around them (door of kind 0 at (52, 68), kind 1
  at (96, 78), kind 2 at (320, 45); fires land on the roofs). The position of kinds 0 and 1
  lies a little left of their pictures, so their pivot x is negative. Their ruins are drawn
  around the same positions.
- Onager and ballista face east. The stone and the bolt leave them where the game releases its
  projectile, 200 right of and 200 above the engine's position.
- Figures: the point between the feet.
- Fires: the base of the flames.

## Figures

Each figure has the clips walk, attack and die in eight directions, four frames each:
`<figure>_<clip>_<direction>_<frame>`. The game numbers directions counter-clockwise from east;
the picture names use compass points:

| Game direction | 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 |
|---|---|---|---|---|---|---|---|---|
| Picture name | e | ne | n | nw | w | sw | s | se |

Figures: `legionary` (kind 1), `centurion` (2), `cavalryman` (3), `turtle` (4),
`gallic_soldier1` (11), `gallic_soldier2` (12), `gallic_horseman` (13), `civilian_boy` (14),
`civilian_woman` (15), `civilian_old_man` (16). Walk loops at about 8 frames a second, attack
plays once per blow, die plays once and holds its last frame.

## Laying out the camp

The camp ground (about x -3800..3700, y -2300..2900) is best covered with `grass_field` in a
TiledSprite (tile 512 x 362), with the sea as the camera's background colour (#3a8cc0) or
`sea_field`. The shores run north-west to south-east: a row of `shore_ne` pieces along the north-east
coast (each 1024 x 724 diamond joins the next at an offset of (512, -362)) and a row of
`shore_sw` along the south-west coast. The palisade pieces join at an offset of (256, -181)
(`palisade_nw_se`) or (256, 181) (`palisade_sw_ne`); the gate near the camp door
(2246, 2229) is `palisade_gate_nw_se` in the north-east wall. `footprint_*` pictures are light so
that the game's red tint reads on them; the `_blocked` ones are already red.

## Pictures
"""

README_TAIL = """
## Sounds

The ten sound effects and the music are made at build time by `content/audio/make-sounds.sh`
(see the `castra_audio` target); they are not stored here.
"""


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Draws Castra's pictures as SVG files.")
    ap.add_argument("--out", default=os.path.join(here, "..", "content", "art"))
    ap.add_argument("--only", default="", help="comma-separated name prefixes to write")
    args = ap.parse_args(argv)
    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)
    only = [p for p in args.only.split(",") if p]
    if not only:
        for f in os.listdir(out):
            if f.endswith(".svg"):
                os.remove(os.path.join(out, f))
    cat = Catalogue(out, only)
    write_figures(cat)
    icons = write_buildings(cat)
    write_effects(cat)
    write_ground(cat)
    write_ui(cat, icons)
    if not only:
        with open(os.path.join(out, "README.md"), "w") as f:
            f.write(cat.readme())
    print("make-art: %d pictures, %d bytes written to %s" % (len(cat.rows), cat.bytes, out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
