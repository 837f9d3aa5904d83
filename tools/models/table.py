# The kitchen table: a heavy plank top on four turned legs. 1.8 m long,
# 1.0 m wide, 0.78 m tall; origin on the floor.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, box, bevel_box, lathe, main  # noqa: E402

LEG = [(0.035, 0.0), (0.03, 0.04), (0.03, 0.3), (0.045, 0.34), (0.03, 0.38), (0.035, 0.6), (0.04, 0.62),
       (0.04, 0.7)]


def build():
    m = Model("table")
    wood = m.material("wood", texture="door_wood", tile=0.9)
    t = m.part("Table")
    w, d, h = 1.8, 1.0, 0.78
    for i in range(4):
        t.add(bevel_box(w / 4 - 0.006, d, 0.05, 0.008), wood, loc=(-w / 2 + (i + 0.5) * w / 4, 0, h - 0.025))
    for sx in (-1, 1):
        for sy in (-1, 1):
            t.add(lathe(LEG, 10), wood, loc=(sx * (w / 2 - 0.1), sy * (d / 2 - 0.1), 0))
        t.add(box(0.03, d - 0.2, 0.1), wood, loc=(sx * (w / 2 - 0.1), 0, h - 0.1))
    for sy in (-1, 1):
        t.add(box(w - 0.2, 0.03, 0.1), wood, loc=(0, sy * (d / 2 - 0.1), h - 0.1))
    return m


main(build)
