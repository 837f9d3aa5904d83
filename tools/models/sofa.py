# The sofa: an old three-seat velvet sofa with rolled arms, sagging
# cushions and turned feet. 2.4 m wide, 1.0 m deep, 0.9 m tall, seats to the
# front; origin on the floor.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, bevel_box, cylinder, main  # noqa: E402


def build():
    m = Model("sofa")
    fabric = m.material("velvet", texture="fabric_sofa", tile=0.7)
    wood = m.material("feet", color=(0.1, 0.06, 0.035), roughness=0.6)
    sofa = m.part("Sofa")
    w, d = 2.4, 1.0
    sofa.add(bevel_box(w - 0.1, d - 0.1, 0.28, 0.04), fabric, loc=(0, 0.0, 0.24))
    sofa.add(bevel_box(w - 0.1, 0.24, 0.55, 0.08), fabric, loc=(0, d / 2 - 0.14, 0.62))
    for sx in (-1, 1):
        sofa.add(bevel_box(0.2, d - 0.04, 0.36, 0.05), fabric, loc=(sx * (w / 2 - 0.1), 0, 0.42))
        sofa.add(cylinder(0.11, d - 0.02, 14), fabric, loc=(sx * (w / 2 - 0.1), d / 2 - 0.01, 0.62), rot=(90, 0, 0))
        for sy in (-1, 1):
            sofa.add(cylinder(0.035, 0.1, 8, r_top=0.045), wood, loc=(sx * (w / 2 - 0.1), sy * (d / 2 - 0.1), 0))
    inner = w - 0.4
    for i in range(3):
        x = -inner / 2 + (i + 0.5) * inner / 3
        sag = 0.02 if i == 1 else 0.0
        sofa.add(bevel_box(inner / 3 - 0.02, d - 0.32, 0.16, 0.06), fabric, loc=(x, -0.1, 0.45 - sag))
        sofa.add(bevel_box(inner / 3 - 0.03, 0.2, 0.42, 0.08), fabric, loc=(x, d / 2 - 0.34, 0.72 - sag), rot=(-10, 0, 0))
    return m


main(build)
