"""Writing everything out: the catalogue of pictures with their sizes and pivots, the groups
they are drawn in, and the README of the art folder.
"""

import os

from .camera import num
from .svg import Svg
from .painter import DIRECTIONS
from .figures import (
    FIGURE_FEET, FIGURE_H, FIGURE_W, FOOT_LOOKS, UNIT_LOOKS, UNIT_RIDER_LOOKS, foot_figure,
)
from .horsemen import (
    RIDER_FEET, RIDER_H, RIDER_LOOKS, RIDER_W, TURTLE_FEET, rider_figure, turtle_figure,
)
from .buildings import fit_scene, house, stable, tent
from .artillery import ballista, onager
from .village import HUT_CENTRES, gallic_hut, screen_to_ground
from .ruins import fire, ruin
from .ground import (
    GRASS, VILLAGE, bush, field, footprint, ground_tile, palisade, palisade_corner, path_tile,
    rock, sea_field, sea_tile, shore_piece, tree,
)
from .interface import (
    coin, guide_arrow, halo, icon_arrow, icon_check, icon_cross, icon_gear, icon_helmet,
    icon_note, icon_picture, icon_purse, icon_speaker, icon_tent, jewel, mana_orb, panel,
    progress_fill, progress_frame, round_button, tab, wide_button,
)
from .screens import intro_background, laurel, legatus_portrait, logo, map_picture
from .projectiles import BOLT_FLIGHT, bolt, stone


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
