# The goal marker: a glowing arrow pointing down at what the player must
# reach, with a ring under it. 1 m tall; the prefab scales it down.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, cylinder, lathe, main  # noqa: E402


def build():
    m = Model("marker")
    glow = m.material("glow", color=(1.0, 0.82, 0.3), emission=(0.9, 0.65, 0.2))
    arrow = m.part("Marker")
    arrow.add(lathe([(0.0, -0.5), (0.3, -0.1), (0.12, -0.1)], 16, cap_top=False, cap_bottom=False), glow)
    arrow.add(lathe([(0.12, -0.1), (0.0, -0.1)], 16, cap_top=False, cap_bottom=False), glow)
    arrow.add(cylinder(0.12, 0.6, 16), glow, loc=(0, 0, -0.1))
    ring = lathe([(0.42, -0.03), (0.48, -0.03), (0.48, 0.0), (0.42, 0.0), (0.42, -0.03)], 32,
                 cap_top=False, cap_bottom=False)
    arrow.add(ring, glow, loc=(0, 0, -0.5))
    return m


main(build)
