# A standard lamp: a weighted base, a thin brass pole and a pleated fabric
# shade that glows from its bulb. 1.7 m tall, origin on the floor. The shade
# and bulb are the part "Shade", so a flicker can drive their glow alone.
import math
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, cylinder, lathe, sphere, main  # noqa: E402


def build():
    m = Model("lamp")
    brass = m.material("brass", color=(0.35, 0.26, 0.12), roughness=0.35)
    shade_mat = m.material("shade", color=(0.62, 0.5, 0.32), emission=(0.25, 0.16, 0.06), roughness=0.9)
    bulb = m.material("bulb", color=(1.0, 0.85, 0.6), emission=(1.0, 0.8, 0.5))
    stand = m.part("Stand")
    stand.add(lathe([(0.0, 0.0), (0.16, 0.0), (0.16, 0.02), (0.12, 0.05), (0.03, 0.07), (0.0, 0.07)], 16), brass)
    stand.add(cylinder(0.012, 1.4, 8), brass, loc=(0, 0, 0.07))
    stand.add(sphere(0.025, 10, 6), brass, loc=(0, 0, 0.8))
    shade = m.part("Shade", pivot=(0, 0, 1.45))
    # A pleated cone: the radius wavers with the angle.
    prof = [(0.24, 1.38), (0.14, 1.68)]
    g = lathe(prof, 32, cap_bottom=False, cap_top=False)
    g = g.map(lambda v: (v[0] * (1 + 0.04 * math.cos(16 * math.atan2(v[1], v[0]))),
                         v[1] * (1 + 0.04 * math.cos(16 * math.atan2(v[1], v[0]))), v[2]))
    shade.add(g, shade_mat)
    # Its inside, so the glow shows from below too.
    inner = lathe([(0.135, 1.675), (0.235, 1.385)], 32, cap_bottom=False, cap_top=False)
    shade.add(inner, shade_mat)
    shade.add(sphere(0.045, 12, 8), bulb, loc=(0, 0, 1.5))
    return m


main(build)
