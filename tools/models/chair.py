# A kitchen chair: spindle back, plank seat, splayed legs. Seat 0.46 m up,
# 0.95 m tall, seat to the front; origin on the floor.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, bevel_box, tube, main  # noqa: E402


def build():
    m = Model("chair")
    wood = m.material("wood", texture="door_wood", tile=0.9)
    c = m.part("Chair")
    seat = 0.46
    for sx in (-1, 1):
        for sy in (-1, 1):
            c.add(tube([(sx * 0.22, sy * 0.21, 0.0), (sx * 0.18, sy * 0.17, seat)], 0.02, 8), wood)
        c.add(tube([(sx * 0.2, -0.19, 0.18), (sx * 0.2, 0.19, 0.18)], 0.012, 6), wood)
        c.add(tube([(sx * 0.18, 0.18, seat), (sx * 0.19, 0.22, 0.95)], 0.02, 8), wood)
    c.add(bevel_box(0.44, 0.42, 0.04, 0.012), wood, loc=(0, 0, seat + 0.02))
    for i in range(4):
        x = -0.105 + i * 0.07
        c.add(tube([(x, 0.19, seat + 0.04), (x, 0.215, 0.85)], 0.01, 6), wood)
    c.add(bevel_box(0.44, 0.04, 0.09, 0.015), wood, loc=(0, 0.215, 0.89))
    return m


main(build)
