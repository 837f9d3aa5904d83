# A folded nappy: a soft white pad, narrow between wide front and back,
# with blue fastening tabs. About 0.3 x 0.22 m, origin at its bottom middle.
import math
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Geo, Model, bevel_box, main  # noqa: E402


def pad(length, wide, narrow, thick, cols=12):
    """An hourglass slab along Y, curved up at both ends like a nappy laid open."""
    g = Geo()
    rows = []
    for i in range(cols + 1):
        t = i / cols
        y = (t - 0.5) * length
        half = narrow / 2 + (wide - narrow) / 2 * (abs(t - 0.5) * 2) ** 1.5
        lift = 0.06 * (abs(t - 0.5) * 2) ** 2
        rows.append((y, half, lift))
    for y, half, lift in rows:
        for x, z in ((-half, lift), (half, lift), (half, lift + thick), (-half, lift + thick)):
            g.verts.append((x, y, z))
    for i in range(cols):
        a, b = 4 * i, 4 * (i + 1)
        for k in range(4):
            k2 = (k + 1) % 4
            g.faces.append((a + k, a + k2, b + k2, b + k))
            g.smooth.append(True)
    g.faces.append((3, 2, 1, 0))
    g.smooth.append(False)
    n = 4 * cols
    g.faces.append((n, n + 1, n + 2, n + 3))
    g.smooth.append(False)
    g.faces = [tuple(reversed(f)) for f in g.faces]  # the rings run so that this faces out
    return g


def build():
    m = Model("diaper")
    white = m.material("cloth", color=(0.85, 0.85, 0.82), roughness=0.95)
    blue = m.material("tab", color=(0.25, 0.45, 0.8), roughness=0.6)
    diaper = m.part("Diaper")
    diaper.add(pad(0.32, 0.22, 0.11, 0.025), white)
    diaper.add(pad(0.24, 0.05, 0.05, 0.012), white, loc=(0, 0, 0.022))
    for sx in (-1, 1):
        diaper.add(bevel_box(0.06, 0.04, 0.008, 0.003), blue, loc=(sx * 0.12, 0.13, 0.066), rot=(0, 0, sx * 10))
    return m


main(build)
