# A door in its frame, for a doorway 1.4 m wide and 2.2 m tall in a 0.2 m
# wall: origin on the floor at the middle of the opening. The leaf is its own
# part, pivoted on its hinge edge (the model's right, seen from the front), so
# turning it about Z swings it open.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, box, bevel_box, cylinder, sphere, main  # noqa: E402

WIDTH, HEIGHT, WALL = 1.4, 2.2, 0.2
JAMB = 0.12


def build():
    m = Model("door")
    wood = m.material("wood", texture="door_wood", tile=1.0)
    trim = m.material("trim", texture="skirting", tile=0.3)
    brass = m.material("brass", color=(0.45, 0.34, 0.14), roughness=0.35)

    frame = m.part("Frame")
    for sx in (-1, 1):
        x = sx * (WIDTH / 2 - JAMB / 2)
        frame.add(box(JAMB, WALL + 0.02, HEIGHT), trim, loc=(x, 0, HEIGHT / 2))
        for sy in (-1, 1):  # architraves on both faces
            frame.add(bevel_box(0.09, 0.025, HEIGHT), trim, loc=(x + sx * 0.02, sy * (WALL / 2 + 0.012), HEIGHT / 2))
    frame.add(box(WIDTH, WALL + 0.02, 0.06), trim, loc=(0, 0, HEIGHT - 0.03))
    for sy in (-1, 1):
        frame.add(bevel_box(WIDTH + 0.04, 0.025, 0.1), trim, loc=(0, sy * (WALL / 2 + 0.012), HEIGHT - 0.05))

    opening = WIDTH - 2 * JAMB
    leaf_w, leaf_h, leaf_t = opening - 0.01, HEIGHT - 0.07, 0.045
    hinge_x = -opening / 2
    leaf = m.part("Leaf", pivot=(hinge_x, 0, 0))
    cx = hinge_x + 0.005 + leaf_w / 2
    leaf.add(box(leaf_w, leaf_t, leaf_h), wood, loc=(cx, 0, 0.005 + leaf_h / 2))
    # Four raised panels on each face.
    for sy in (-1, 1):
        for col in (-1, 1):
            for z, h in ((0.25, 0.7), (1.15, 0.75)):
                leaf.add(bevel_box(leaf_w * 0.36, 0.02, h, 0.008), wood,
                         loc=(cx + col * leaf_w * 0.22, sy * (leaf_t / 2 + 0.006), z + h / 2))
    # Hinges, and a round knob on both faces at the latch edge.
    for z in (0.25, leaf_h - 0.25):
        leaf.add(cylinder(0.012, 0.1, 8), brass, loc=(hinge_x, 0, z))
    knob_x = cx + leaf_w / 2 - 0.07
    for sy in (-1, 1):
        leaf.add(cylinder(0.03, 0.01, 12), brass, loc=(knob_x, sy * (leaf_t / 2), 1.0), rot=(sy * 90, 0, 0))
        leaf.add(cylinder(0.008, 0.05, 8), brass, loc=(knob_x, sy * (leaf_t / 2), 1.0), rot=(sy * 90, 0, 0))
        leaf.add(sphere(0.028, 12, 8), brass, loc=(knob_x, sy * (leaf_t / 2 + 0.06), 1.0))
    return m


main(build)
