"""Artillery: both engines shoot toward the east; the stone and the bolt leave them 200 units
right of and 200 units above the engine's position.
"""

import math

from .camera import OUTLINE, depth, shade
from .vectors import vadd, vcross, vmul, vnorm, vsub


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
