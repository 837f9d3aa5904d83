# The changing desk: a painted chest of drawers with a padded changing top
# and raised guards. 1.6 m wide, 0.8 m deep, 0.9 m to the top of the pad;
# drawers to the front, origin on the floor.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, box, bevel_box, cylinder, sphere, main  # noqa: E402


def build():
    m = Model("changing_desk")
    wood = m.material("wood", texture="painted_wood", tile=0.6)
    pad = m.material("pad", color=(0.38, 0.55, 0.66), roughness=0.45)
    knob = m.material("knob", color=(0.55, 0.45, 0.3), roughness=0.5)
    dark = m.material("gap", color=(0.04, 0.03, 0.03), roughness=1.0)
    desk = m.part("ChangingDesk")
    w, d, top = 1.6, 0.8, 0.8
    desk.add(box(w, d, top - 0.08), wood, loc=(0, 0, 0.08 + (top - 0.08) / 2))
    for sx in (-1, 1):
        for sy in (-1, 1):
            desk.add(cylinder(0.03, 0.08, 8, r_top=0.035), wood, loc=(sx * (w / 2 - 0.06), sy * (d / 2 - 0.06), 0))
    desk.add(bevel_box(w + 0.04, d + 0.04, 0.04, 0.012), wood, loc=(0, 0, top - 0.02))
    # Three drawers with a dark gap about each and a knob.
    for i in range(3):
        z = 0.13 + i * 0.215
        desk.add(box(w - 0.08, 0.01, 0.2), dark, loc=(0, -d / 2 - 0.004, z + 0.1))
        desk.add(bevel_box(w - 0.1, 0.025, 0.185, 0.008), wood, loc=(0, -d / 2 - 0.012, z + 0.1))
        for sx in (-1, 1):
            desk.add(sphere(0.022, 10, 6), knob, loc=(sx * 0.35, -d / 2 - 0.04, z + 0.1))
    # The pad and the guards round the back and sides.
    desk.add(bevel_box(w * 0.62, d - 0.12, 0.1, 0.04), pad, loc=(-w * 0.15, 0, top + 0.05))
    desk.add(bevel_box(w, 0.03, 0.12, 0.01), wood, loc=(0, d / 2 - 0.015, top + 0.06))
    for sx in (-1, 1):
        desk.add(bevel_box(0.03, d, 0.12, 0.01), wood, loc=(sx * (w / 2 - 0.015), 0, top + 0.06))
    return m


main(build)
