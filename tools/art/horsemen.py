"""The horsemen and the turtle: riders on their horses and the legionaries' shield wall.
"""

import math

from .camera import OUTLINE, shade
from .svg import Svg
from .vectors import vadd, vcross, vdot, vmul, vnorm, vsub
from .painter import Scene3, frame_axes, screen_heading
from .figures import (
    DIE_TWIST, FIGURE_SCALE, Look, Pose, UNIT_RIDER_LOOKS, die_pose, fadd, humanoid, limb_dir,
    shadow,
)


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
