"""The projectiles: the onager's stone, spinning, and the ballista's bolt in flight."""

import math

from .camera import OUTLINE, shade
from .svg import Svg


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
