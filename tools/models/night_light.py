# The nursery's night light: a pale green glowing moon on a little wooden stand,
# 0.25 m tall, origin at the bottom. The moon is the part "Glow".
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, bevel_box, cylinder, sphere, main  # noqa: E402


def build():
    m = Model("night_light")
    wood = m.material("wood", texture="painted_wood", tile=0.3)
    glow = m.material("glow", color=(0.6, 1.0, 0.7), emission=(0.25, 0.8, 0.4))
    stand = m.part("Stand")
    stand.add(bevel_box(0.16, 0.1, 0.03, 0.01), wood, loc=(0, 0, 0.015))
    stand.add(cylinder(0.012, 0.08, 8), wood, loc=(0, 0, 0.03))
    moon = m.part("Glow", pivot=(0, 0, 0.17))
    # A crescent: a sphere with a second, darker-side bite taken by a smaller sphere in front.
    moon.add(sphere(0.075, 16, 10), glow, loc=(0, 0, 0.17), scale=(1.0, 0.55, 1.0))
    moon.add(sphere(0.02, 8, 6), glow, loc=(0.09, 0, 0.23))
    return m


main(build)
