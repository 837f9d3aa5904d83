# The torch: a battered metal hand torch, 0.22 m long, lens to the front,
# origin at the middle of its grip.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, box, lathe, main  # noqa: E402


def torch(m, part, at=(0, 0, 0)):
    """Adds the torch to `part`, its grip's middle at `at`, pointing to the front (-Y)."""
    metal = m.material("metal", color=(0.42, 0.42, 0.44), roughness=0.35)
    rubber = m.material("rubber", color=(0.04, 0.04, 0.04), roughness=0.9)
    lens = m.material("lens", color=(1.0, 0.95, 0.8), emission=(1.0, 0.9, 0.7), roughness=0.1)
    switch = m.material("switch", color=(0.5, 0.1, 0.05), roughness=0.5)
    prof = [(0.0, -0.1), (0.018, -0.1), (0.02, -0.095), (0.02, 0.05), (0.024, 0.065), (0.032, 0.1),
            (0.034, 0.115), (0.03, 0.12)]
    part.add(lathe(prof, 16, cap_bottom=False), metal, loc=at, rot=(90, 0, 0))
    part.add(lathe([(0.03, 0.118), (0.0, 0.121)], 16, cap_bottom=False, cap_top=False), lens, loc=at, rot=(90, 0, 0))
    for z in (-0.07, -0.04, -0.01, 0.02):
        part.add(lathe([(0.0205, z), (0.022, z + 0.004), (0.022, z + 0.012), (0.0205, z + 0.016)], 16,
                       cap_bottom=False, cap_top=False), rubber, loc=at, rot=(90, 0, 0))
    x, y, z = at
    part.add(box(0.012, 0.02, 0.008), switch, loc=(x, y - 0.035, z + 0.022))


def build():
    m = Model("torch")
    torch(m, m.part("Torch"))
    return m


if __name__ == "__main__":
    main(build)
