"""The figures on foot: what each wears and carries, its body posed for walking, striking and
dying, and the training menu's other units drawn for their icons.
"""

import math

from . import camera
from .camera import OUTLINE, depth, shade
from .svg import Svg
from .vectors import vadd, vdot, vmul, vnorm, vsub
from .painter import Scene3, frame_axes, screen_heading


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
        return vdot(self.axis(1, 0, 0), camera.TO_VIEWER)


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
        front = [p for p in ring if vdot(vsub(p, T(0, 0, top + 2.2)), camera.TO_VIEWER) > -0.5]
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
            if vdot(n, camera.TO_VIEWER) > 0.15:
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
