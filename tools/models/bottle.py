# The feeding bottle: milk behind clear plastic, a blue collar and a teat.
# 0.19 m tall, origin at the bottom.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, lathe, main  # noqa: E402


def build():
    m = Model("bottle")
    milk = m.material("milk", color=(0.92, 0.9, 0.84), roughness=0.4, emission=(0.08, 0.08, 0.07))
    plastic = m.material("plastic", color=(0.85, 0.9, 0.95), alpha=0.25, roughness=0.1)
    collar = m.material("collar", color=(0.3, 0.5, 0.85), roughness=0.4)
    teat = m.material("teat", color=(0.85, 0.65, 0.35), alpha=0.85, roughness=0.5)
    b = m.part("Bottle")
    b.add(lathe([(0.0, 0.003), (0.028, 0.003), (0.03, 0.01), (0.03, 0.085)], 16, cap_bottom=False), milk)
    b.add(lathe([(0.029, 0.085), (0.0, 0.085)], 16, cap_bottom=False, cap_top=False), milk)
    b.add(lathe([(0.031, 0.0), (0.033, 0.01), (0.033, 0.12), (0.03, 0.13), (0.026, 0.135)], 16,
                cap_bottom=True, cap_top=False), plastic)
    b.add(lathe([(0.028, 0.13), (0.03, 0.135), (0.03, 0.155), (0.027, 0.158)], 16), collar)
    b.add(lathe([(0.022, 0.158), (0.02, 0.165), (0.009, 0.172), (0.008, 0.18), (0.007, 0.188), (0.0, 0.19)], 12,
                cap_bottom=False), teat)
    return m


main(build)
