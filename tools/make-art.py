#!/usr/bin/env python3
"""Draws all of Castra's pictures as SVG files into content/art/.

    python3 tools/make-art.py [--out DIR] [--only PREFIX[,PREFIX...]]

The drawing lives in the package tools/art/, one module a subject (see its __init__.py);
this writes everything out.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art.catalogue import (  # noqa: E402
    Catalogue, write_buildings, write_effects, write_figures, write_ground, write_ui,
)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Draws Castra's pictures as SVG files.")
    ap.add_argument("--out", default=os.path.join(here, "..", "content", "art"))
    ap.add_argument("--only", default="", help="comma-separated name prefixes to write")
    args = ap.parse_args(argv)
    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)
    only = [p for p in args.only.split(",") if p]
    if not only:
        for f in os.listdir(out):
            if f.endswith(".svg"):
                os.remove(os.path.join(out, f))
    cat = Catalogue(out, only)
    write_figures(cat)
    icons = write_buildings(cat)
    write_effects(cat)
    write_ground(cat)
    write_ui(cat, icons)
    if not only:
        with open(os.path.join(out, "README.md"), "w") as f:
            f.write(cat.readme())
    print("make-art: %d pictures, %d bytes written to %s" % (len(cat.rows), cat.bytes, out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
