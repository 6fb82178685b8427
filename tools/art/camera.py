"""The camera, the light and the palette: the isometric projection's constants, the sun, the
materials' three colours, colour mixing, the short number text of coordinates, the depth
order and the front camera of the advisor's portrait.
"""

import math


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
