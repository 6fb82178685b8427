"""Ruins and fires: scorched ground and rubble where a building burnt, and the flames.
"""

import math
import random

from .camera import num, shade
from .svg import Svg
from .buildings import G, rng_for
from .artillery import AXES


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
