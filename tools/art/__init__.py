"""Castra's pictures, drawn as SVG files by tools/make-art.py.

Standard library only. The pictures are drawn with what NanoSVG (SDL2_image's SVG loader)
renders: paths, ellipses, fills, strokes, linear and radial gradients and opacity. No text,
filters, masks or clip paths; soft shadows are semi-transparent shapes.

Most pictures come from a tiny vector "3D" renderer: bodies are built from ellipsoids,
capsules and flat polygons in a world frame (x east, y north, z up), projected with the
game's isometric camera (ground tiles of 256 x 181 pixels, 45 degree elevation) and painted
back to front. That keeps the eight directions of every figure and every building seen from
the same camera and lit by the same sun.

One module a subject, each importing only the ones above it:

    camera      the projection, the sun, the palette, number text, the front camera
    svg         one SVG picture and its shapes
    vectors     three-number vectors
    painter     the 3D primitives painted back to front, the picture directions
    figures     soldiers and civilians on foot
    horsemen    riders and the turtle
    buildings   the building scene on the grid; the tent, the house, the stable and their sites
    artillery   the onager and the ballista
    village     the Gallic houses
    ruins       ruins and fires
    ground      ground tiles, fields, paths, the sea and its shores, footprints, the palisade,
                trees, bushes and rocks
    interface   buttons, tabs, panels, icons, bars, arrows, the halo
    screens     the logo, the intro, the map and the advisor's portrait
    projectiles the stone and the bolt
    catalogue   every picture with its name, size and pivot, and the art folder's README

The camera's KY, KZ, TO_VIEWER, DEPTH_Y and DEPTH_Z change while the front camera is on, so
other modules read them as camera.KY (never import them by name).
"""
