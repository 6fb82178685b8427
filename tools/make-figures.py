#!/usr/bin/env python3
"""Writes the battle figure templates content/prefabs/<Name>.xml: the four Roman kinds, the
three Gallic soldier kinds and the three civilian kinds in looks a, b and c, each with its
side tag, clip prefix, frame rate, contact shape and the clips <prefix>Walk0..7,
<prefix>Attack0..7 and Die drawn from content/art. Run from the repository's top folder."""

import os

# Game directions 0..7 (counter-clockwise from east) and the compass names of the pictures.
COMPASS = ["e", "ne", "n", "nw", "w", "sw", "s", "se"]

# name, art, clip prefix, type, tag, (width, height), (pivotX, pivotY), contact radius
KINDS = [
    ("Legionair", "legionary", "Legion", 1, "Roman", (64, 96), (0.5, 0.146), 22),
    ("Centurion", "centurion", "Cent", 2, "Roman", (64, 96), (0.5, 0.146), 22),
    ("Cavalry", "cavalryman", "Caval", 3, "Roman", (128, 112), (0.5, 0.125), 34),
    ("Turtle", "turtle", "Turtle", 4, "Roman", (128, 112), (0.5, 0.179), 40),
    ("GSoldier1", "gallic_soldier1", "GSoldier1", 11, "Gallic", (64, 96), (0.5, 0.146), 22),
    ("GSoldier2", "gallic_soldier2", "GSoldier2", 12, "Gallic", (64, 96), (0.5, 0.146), 22),
    ("GCavalry", "gallic_horseman", "GCaval", 13, "Gallic", (128, 112), (0.5, 0.125), 34),
    ("Boy", "civilian_boy", "Boy", 14, "civil", (64, 96), (0.5, 0.146), 20),
    ("Women", "civilian_woman", "Women", 15, "civil", (64, 96), (0.5, 0.146), 20),
    ("Elderly", "civilian_old_man", "Elderly", 16, "civil", (64, 96), (0.5, 0.146), 20),
]
# The Gauls come in three looks, told apart by a tint.
LOOKS = {"a": "#ffffff", "b": "#d4e0ff", "c": "#ffe9bf"}
DESCRIPTION = {
    "Roman": "a Roman soldier",
    "Gallic": "a Gallic soldier",
    "civil": "a Gallic civilian",
}
FRAME_RATE = 4  # a foot soldier walks 3 units a frame (frameRate x 0.25 x 3)


def frames(art, clip, direction):
    return " ".join(f"{art}_{clip}_{COMPASS[direction]}_{i}" for i in range(4))


def template(name, art, prefix, kind, tag, size, pivot, radius, colour):
    w, h = size
    lines = [
        "<prefab>",
        f"  <!-- {name}: {DESCRIPTION[tag]} of kind {kind}. Made by tools/make-figures.py. -->",
        f'  <object name="{name}" tag="{tag}">',
        f'    <Sprite texture="{art}_walk_sw_0" width="{w}" height="{h}" pivotX="{pivot[0]}" '
        f'pivotY="{pivot[1]}" colour="{colour}"/>',
        f'    <Animator defaultClip="{prefix}Walk5">',
    ]
    for d in range(8):
        lines.append(f'      <clip name="{prefix}Walk{d}" frames="{frames(art, "walk", d)}" fps="8"/>')
    for d in range(8):
        lines.append(f'      <clip name="{prefix}Attack{d}" frames="{frames(art, "attack", d)}" fps="8"/>')
    lines.append(f'      <clip name="Die" frames="{frames(art, "die", 5)}" fps="6" loop="false"/>')
    lines += [
        "    </Animator>",
        # A figure has nothing to do while it touches one of its own side: no stays between them.
        f'    <Collider shape="circle" radius="{radius}" offsetY="{round(radius * 0.6)}" layer="Figure" '
        f'stayGroup="{tag}"/>',
        f'    <BaseSprite type="{kind}" spriteName="{prefix}" frameRate="{FRAME_RATE}"/>',
        "  </object>",
        "</prefab>",
        "",
    ]
    return "\n".join(lines)


def main():
    out = os.path.join("content", "prefabs")
    for name, art, prefix, kind, tag, size, pivot, radius in KINDS:
        looks = {"": "#ffffff"} if tag == "Roman" else LOOKS
        for look, colour in looks.items():
            with open(os.path.join(out, f"{name}{look}.xml"), "w") as f:
                f.write(template(name + look, art, prefix, kind, tag, size, pivot, radius, colour))


if __name__ == "__main__":
    main()
