# A sash window with moonlit panes and torn curtains, for a wall's face:
# 1.0 m wide, 1.3 m tall, its back on the wall (origin at the bottom middle of
# the back), glass to the front.
import math
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Geo, Model, box, bevel_box, cylinder, hash01, main  # noqa: E402


def curtain(width, height, folds, seed):
    """A hanging curtain: a pleated sheet with a torn bottom edge."""
    cols, rows = folds * 4, 6
    g = Geo()
    for j in range(rows + 1):
        for i in range(cols + 1):
            u = i / cols
            z = height * (1 - j / rows)
            if j == rows:
                z += 0.25 * hash01(seed, i)
            y = -0.03 * math.sin(u * folds * 2 * math.pi)
            g.verts.append((u * width - width / 2, y, z))
    for j in range(rows):
        for i in range(cols):
            a = j * (cols + 1) + i
            g.faces.append((a, a + cols + 1, a + cols + 2, a + 1))
            g.smooth.append(True)
    # The back, so it shows from both sides.
    n = len(g.faces)
    for k in range(n):
        g.faces.append(tuple(reversed(g.faces[k])))
        g.smooth.append(True)
    return g


def build():
    m = Model("window")
    frame_mat = m.material("frame", texture="painted_wood", tile=0.5)
    glass = m.material("glass", color=(0.05, 0.07, 0.12), emission=(0.03, 0.045, 0.08), roughness=0.1)
    cloth = m.material("curtain", texture="fabric_sofa", tile=0.6)
    iron = m.material("rail", color=(0.08, 0.07, 0.06), roughness=0.5)
    w, h, z0, depth = 1.0, 1.3, 0.0, 0.12
    win = m.part("Window")
    y = -depth / 2
    win.add(box(w - 0.1, 0.01, h - 0.1), glass, loc=(0, -0.04, z0 + h / 2))
    for sx in (-1, 1):
        win.add(box(0.07, depth, h), frame_mat, loc=(sx * (w / 2 - 0.035), y, z0 + h / 2))
    win.add(box(w, depth, 0.07), frame_mat, loc=(0, y, z0 + h - 0.035))
    win.add(box(w, depth, 0.07), frame_mat, loc=(0, y, z0 + 0.035))
    win.add(box(w - 0.1, 0.05, 0.04), frame_mat, loc=(0, -0.06, z0 + h / 2))
    win.add(box(0.03, 0.04, h - 0.1), frame_mat, loc=(0, -0.06, z0 + h / 2))
    for z in (0.3, 0.97):
        win.add(box(w - 0.1, 0.03, 0.02), frame_mat, loc=(0, -0.06, z0 + z))
    win.add(bevel_box(w + 0.16, 0.18, 0.05, 0.015), frame_mat, loc=(0, -0.09, z0 - 0.025))
    # The curtain rail and two curtains, one drawn further than the other.
    win.add(cylinder(0.012, w + 0.5, 8), iron, loc=(-(w + 0.5) / 2, -0.16, z0 + h + 0.15), rot=(0, 90, 0))
    for sx, width, seed in ((-1, 0.42, 3), (1, 0.32, 4)):
        win.add(curtain(width, h + 0.35, 3, seed), cloth, loc=(sx * (w / 2 + 0.03), -0.16, z0 - 0.2))
    return m


main(build)
