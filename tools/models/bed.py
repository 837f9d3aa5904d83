# The bed: a dark wooden double bed with a tall headboard, a mattress, a
# rumpled quilt and two pillows. 1.6 m wide, 2.2 m long, headboard at the
# back; origin on the floor.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Geo, Model, box, bevel_box, cylinder, hash01, main  # noqa: E402


def quilt(w, l, t, cols=10, rows=12, seed=5):
    """A quilt thrown over the bed: a slab whose top is rumpled and whose
    sides hang down over the mattress edge."""
    g = Geo()
    hang = 0.22
    for j in range(rows + 1):
        for i in range(cols + 1):
            u, v = i / cols, j / rows
            x = (u - 0.5) * (w + 2 * 0.04)
            y = (v - 0.5) * l
            edge = min(u, 1 - u)
            z = t + 0.025 * (hash01(seed, i, j) - 0.5)
            if edge < 0.08:
                z = t - hang * (1 - edge / 0.08)
            g.verts.append((x, y, z))
    for j in range(rows):
        for i in range(cols):
            a = j * (cols + 1) + i
            g.faces.append((a, a + 1, a + cols + 2, a + cols + 1))
            g.smooth.append(True)
    return g


def build():
    m = Model("bed")
    wood = m.material("wood", texture="door_wood", tile=1.0)
    sheet = m.material("sheet", color=(0.48, 0.47, 0.44), roughness=0.95)
    fabric = m.material("quilt", texture="fabric_bed", tile=0.8)
    bed = m.part("Bed")
    w, l = 1.6, 2.2
    for sx in (-1, 1):
        bed.add(box(0.08, 0.08, 1.15), wood, loc=(sx * (w / 2 - 0.04), l / 2 - 0.04, 0.575))
        bed.add(cylinder(0.05, 0.06, 10), wood, loc=(sx * (w / 2 - 0.04), l / 2 - 0.04, 1.15))
        bed.add(box(0.08, 0.08, 0.6), wood, loc=(sx * (w / 2 - 0.04), -l / 2 + 0.04, 0.3))
        bed.add(box(0.04, l - 0.16, 0.18), wood, loc=(sx * (w / 2 - 0.03), 0, 0.3))
    bed.add(bevel_box(w - 0.16, 0.05, 0.7, 0.015), wood, loc=(0, l / 2 - 0.04, 0.75))
    bed.add(bevel_box(w + 0.04, 0.07, 0.06, 0.02), wood, loc=(0, l / 2 - 0.04, 1.12))
    bed.add(bevel_box(w - 0.16, 0.04, 0.3, 0.012), wood, loc=(0, -l / 2 + 0.04, 0.36))
    bed.add(bevel_box(w - 0.1, l - 0.14, 0.22, 0.05), sheet, loc=(0, 0, 0.42))
    bed.add(quilt(w - 0.1, l * 0.66, 0.55), fabric, loc=(0, -l * 0.16, 0))
    for sx in (-1, 1):
        bed.add(bevel_box(0.62, 0.38, 0.14, 0.06), sheet, loc=(sx * 0.36, l / 2 - 0.3, 0.6), rot=(-12, 0, 0))
    return m


main(build)
