"""The SVG document: one picture, its gradients and shapes, and the capsule outline.
"""

import math

from .camera import MATERIALS, OUTLINE, num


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
