#!/usr/bin/env python3
"""Writes pals.bin, the standard palette: 256 entries of red, green, blue.

Layout: 0 black (the transparent index), 1-24 a grey ramp, 25-239 the
6x6x6 colour cube without its black, 240-255 warm browns and skin tones.
Every entry differs from every other. Run from this folder:
    python3 make-pals.py
"""
import pathlib

entries = [(0, 0, 0)]
entries += [(v, v, v) for v in range(5, 245, 10)]  # 24 greys between the cube's
levels = [0, 51, 102, 153, 204, 255]
entries += [(r, g, b) for r in levels for g in levels for b in levels if (r, g, b) != (0, 0, 0)]
dark, light = (56, 28, 10), (250, 214, 178)
entries += [tuple(round(d + (l - d) * i / 15) for d, l in zip(dark, light)) for i in range(16)]
assert len(entries) == 256 and len(set(entries)) == 256
pathlib.Path(__file__).with_name("pals.bin").write_bytes(bytes(c for e in entries for c in e))
