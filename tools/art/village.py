"""The Gallic village. A house's position (its anchor) is not its middle: the game puts its
door and its fires at fixed offsets from the anchor, so each house is drawn around them.
  kind 0: door at (52, 68), fires within x 65..320, y 90..250
  kind 1: door at (96, 78), fires within x 80..300, y 80..250
  kind 2: door at (320, 45), fires within x 20..420, y 150..310
"""

import math

from . import camera
from .camera import OUTLINE, depth, shade
from .vectors import vadd, vmul, vsub
from .buildings import G, on_face
from .artillery import AXES


def screen_to_ground(x, y):
    """World ground point that is drawn x right and y up of the anchor."""
    return (x, y / camera.KY)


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
