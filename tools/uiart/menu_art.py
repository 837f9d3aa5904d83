#!/usr/bin/env python3
"""The menu's pictures, written as RGBA PNGs to scenes/resources/ui/:
profile_<n>.png, a round 128 x 128 portrait per profile (a head and
shoulders against a coloured disc), and toggle_on.png / toggle_off.png, the
looks of a chosen and an unchosen option button (rounded 200 x 64). Run from
the repository root:

    python3 tools/uiart/menu_art.py
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 128
# (disc colour, shirt colour, hair colour) per profile
PROFILES = [
    ((0.55, 0.25, 0.25), (0.85, 0.75, 0.6), (0.25, 0.15, 0.1)),
    ((0.2, 0.35, 0.55), (0.9, 0.9, 0.95), (0.1, 0.08, 0.06)),
    ((0.25, 0.45, 0.3), (0.95, 0.8, 0.4), (0.6, 0.35, 0.15)),
    ((0.45, 0.3, 0.55), (0.6, 0.75, 0.9), (0.85, 0.75, 0.45)),
]
SKIN = (0.92, 0.76, 0.64)


def coverage(d):
    """Anti-aliased inside-ness of a signed distance in pixels."""
    return max(0.0, min(1.0, 0.5 - d))


def pixel(x, y, disc, shirt, hair):
    cx = cy = SIZE / 2
    r = math.hypot(x - cx, y - cy)
    a_disc = coverage(r - (SIZE / 2 - 2))
    colour = disc
    def over(c, a):
        nonlocal colour
        colour = tuple(colour[i] * (1 - a) + c[i] * a for i in range(3))
    # shoulders: an ellipse low in the disc
    shoulders = math.hypot((x - cx) / 44, (y - 128) / 34) - 1
    over(shirt, coverage(shoulders * 34))
    # hair behind the head, the head, a fringe
    over(hair, coverage(math.hypot(x - cx, y - 52) - 27))
    over(SKIN, coverage(math.hypot(x - cx, y - 58) - 22))
    fringe = math.hypot(x - cx, y - 44) - 22
    if y < 50:
        over(hair, coverage(fringe))
    return tuple(int(255 * c + 0.5) for c in colour) + (int(255 * a_disc + 0.5),)


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def toggle(x, y, fill, edge):
    w, h, r = 200, 64, 20
    dx = max(abs(x - w / 2) - (w / 2 - r), 0.0)
    dy = max(abs(y - h / 2) - (h / 2 - r), 0.0)
    d = math.hypot(dx, dy) - r
    a = coverage(d)
    c = edge if d > -4 else fill
    return tuple(int(255 * v + 0.5) for v in c) + (int(255 * a + 0.5),)


def main():
    out = Path("scenes/resources/ui")
    for name, fill, edge in (("toggle_on", (0.8, 0.5, 0.22), (0.98, 0.8, 0.5)),
                             ("toggle_off", (0.16, 0.16, 0.2), (0.35, 0.35, 0.4))):
        rows = [[toggle(x + 0.5, y + 0.5, fill, edge) for x in range(200)] for y in range(64)]
        (out / f"{name}.png").write_bytes(png(rows))
    for n, (disc, shirt, hair) in enumerate(PROFILES):
        rows = [[pixel(x + 0.5, y + 0.5, disc, shirt, hair) for x in range(SIZE)] for y in range(SIZE)]
        (out / f"profile_{n}.png").write_bytes(png(rows))


if __name__ == "__main__":
    main()
