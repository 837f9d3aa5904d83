# The wardrobe: a tall dark double wardrobe with panelled doors, a cornice
# and bun feet. 1.6 m wide, 0.6 m deep, 2.2 m tall, doors to the front;
# origin on the floor.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, box, bevel_box, sphere, main  # noqa: E402


def build():
    m = Model("wardrobe")
    wood = m.material("wood", texture="door_wood", tile=1.0)
    dark = m.material("gap", color=(0.02, 0.015, 0.01), roughness=1.0)
    brass = m.material("brass", color=(0.45, 0.34, 0.14), roughness=0.35)
    wd = m.part("Wardrobe")
    w, d, h = 1.6, 0.6, 2.2
    wd.add(box(w, d, h - 0.2), wood, loc=(0, 0, 0.1 + (h - 0.2) / 2))
    wd.add(bevel_box(w + 0.1, d + 0.08, 0.1, 0.03), wood, loc=(0, 0.02, h - 0.05))
    wd.add(bevel_box(w + 0.04, d + 0.04, 0.08, 0.02), wood, loc=(0, 0, 0.14))
    for sx in (-1, 1):
        for sy in (-1, 1):
            wd.add(sphere(0.05, 10, 6), wood, loc=(sx * (w / 2 - 0.08), sy * (d / 2 - 0.08), 0.05))
    # Two doors, a dark seam between them, panels and handles.
    wd.add(box(0.012, 0.01, h - 0.4), dark, loc=(0, -d / 2 - 0.004, h / 2 + 0.03))
    for sx in (-1, 1):
        x = sx * w / 4
        wd.add(bevel_box(w / 2 - 0.03, 0.03, h - 0.42, 0.01), wood, loc=(x, -d / 2 - 0.012, h / 2 + 0.03))
        for z, ph in ((0.35, 0.55), (1.0, 0.95)):
            wd.add(bevel_box(w / 2 - 0.2, 0.02, ph, 0.012), wood, loc=(x, -d / 2 - 0.03, z + ph / 2))
        wd.add(box(0.02, 0.03, 0.14), brass, loc=(sx * 0.06, -d / 2 - 0.04, 1.15))
    return m


main(build)
