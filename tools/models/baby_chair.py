# The baby chair: a wooden high chair on splayed legs, with a tray in front
# and a footrest. Seat 0.6 m up, 1.05 m tall; origin on the floor.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, box, bevel_box, tube, main  # noqa: E402


def build():
    m = Model("baby_chair")
    wood = m.material("wood", texture="painted_wood", tile=0.4)
    cushion = m.material("cushion", color=(0.55, 0.32, 0.30), roughness=0.9)
    tray = m.material("tray", color=(0.72, 0.70, 0.62), roughness=0.5)
    chair = m.part("BabyChair")
    seat = 0.6
    for sx in (-1, 1):
        for sy in (-1, 1):
            chair.add(tube([(sx * 0.27, sy * 0.27, 0.0), (sx * 0.17, sy * 0.15, seat)], 0.022, 8), wood)
        chair.add(box(0.03, 0.46, 0.03), wood, loc=(sx * 0.22, 0, 0.25))
    chair.add(box(0.42, 0.03, 0.03), wood, loc=(0, 0.22, 0.25))
    chair.add(bevel_box(0.4, 0.06, 0.03, 0.01), wood, loc=(0, -0.24, 0.28))  # footrest
    chair.add(bevel_box(0.38, 0.36, 0.04, 0.012), wood, loc=(0, 0, seat))
    chair.add(bevel_box(0.32, 0.3, 0.04, 0.015), cushion, loc=(0, 0.01, seat + 0.04))
    # Back and arms.
    for sx in (-1, 1):
        chair.add(box(0.035, 0.035, 0.45), wood, loc=(sx * 0.17, 0.16, seat + 0.225))
        chair.add(box(0.035, 0.3, 0.035), wood, loc=(sx * 0.18, 0.0, seat + 0.2))
        chair.add(box(0.03, 0.03, 0.2), wood, loc=(sx * 0.18, -0.14, seat + 0.1))
    for z in (0.2, 0.32, 0.43):
        chair.add(bevel_box(0.32, 0.025, 0.06, 0.008), wood, loc=(0, 0.165, seat + z))
    chair.add(bevel_box(0.4, 0.04, 0.06, 0.015), wood, loc=(0, 0.165, seat + 0.45))
    # The tray, with a raised lip.
    chair.add(bevel_box(0.5, 0.26, 0.025, 0.01), tray, loc=(0, -0.24, seat + 0.23))
    chair.add(bevel_box(0.5, 0.02, 0.03, 0.008), tray, loc=(0, -0.36, seat + 0.25))
    return m


main(build)
