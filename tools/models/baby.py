# The baby: a swaddled infant with a round face, crying. Modelled upright,
# 0.6 m from feet to crown, face to the front, origin at the bundle's middle.
# Its head (pivot at the neck) and arms (pivots at the shoulders) are parts.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, ellipsoid, lathe, sphere, tube, main  # noqa: E402


def build():
    m = Model("baby")
    cloth = m.material("swaddle", texture="swaddle", tile=0.25)
    skin = m.material("skin", color=(0.86, 0.64, 0.52), roughness=0.7)
    cheek = m.material("cheek", color=(0.88, 0.50, 0.45), roughness=0.7)
    dark = m.material("eyes", color=(0.05, 0.03, 0.03), roughness=0.4)
    mouth = m.material("mouth", color=(0.35, 0.08, 0.08), roughness=0.6)
    bonnet = m.material("bonnet", color=(0.62, 0.70, 0.82), roughness=0.9)

    body = m.part("Body")
    # The bundle: narrow at the feet, full at the chest, folded under the chin.
    prof = [(0.0, -0.30), (0.06, -0.295), (0.095, -0.26), (0.115, -0.18), (0.125, -0.06),
            (0.128, 0.04), (0.12, 0.09), (0.10, 0.12), (0.07, 0.135), (0.0, 0.14)]
    body.add(lathe(prof, 20), cloth, scale=(1.0, 0.85, 1.0))
    # The wrap's diagonal fold across the front.
    body.add(tube([(0.11, -0.09, -0.12), (0.03, -0.115, -0.02), (-0.06, -0.112, 0.06), (-0.11, -0.08, 0.10)],
                  [0.022, 0.026, 0.026, 0.02], 8), cloth)
    # The hood framing the face.
    hood = [(0.095, 0.09), (0.115, 0.15), (0.118, 0.22), (0.105, 0.28), (0.07, 0.325), (0.0, 0.34)]
    body.add(lathe(hood, 20, start=-20, sweep=220, cap_bottom=False, cap_top=False), cloth,
             loc=(0, 0.01, 0), scale=(1.0, 1.0, 1.0), rot=(0, 0, 0))

    head = m.part("Head", pivot=(0, 0, 0.13))
    head.add(sphere(0.085, 18, 12), skin, loc=(0, -0.01, 0.21), scale=(1.0, 0.95, 1.0))
    head.add(ellipsoid(0.088, 0.06, 0.07, 14, 8), bonnet, loc=(0, 0.025, 0.25))
    for sx in (-1, 1):
        # Screwed-shut eyes: dark crescents; round cheeks; small ears.
        head.add(ellipsoid(0.017, 0.008, 0.006, 10, 6), dark, loc=(sx * 0.032, -0.088, 0.225), rot=(0, sx * -12, 0))
        head.add(ellipsoid(0.022, 0.012, 0.018, 10, 6), cheek, loc=(sx * 0.048, -0.074, 0.19))
        head.add(ellipsoid(0.012, 0.02, 0.02, 8, 6), skin, loc=(sx * 0.083, -0.005, 0.21))
        head.add(ellipsoid(0.01, 0.004, 0.004, 6, 4), dark, loc=(sx * 0.033, -0.089, 0.242), rot=(0, sx * 15, 0))
    head.add(sphere(0.011, 10, 6), skin, loc=(0, -0.094, 0.203))
    head.add(ellipsoid(0.022, 0.01, 0.016, 12, 8), mouth, loc=(0, -0.084, 0.172))

    for name, sx in (("ArmL", 1), ("ArmR", -1)):
        arm = m.part(name, pivot=(sx * 0.10, -0.02, 0.06))
        arm.add(tube([(sx * 0.10, -0.02, 0.06), (sx * 0.11, -0.07, 0.02), (sx * 0.07, -0.115, 0.04),
                      (sx * 0.035, -0.125, 0.075)], [0.032, 0.034, 0.03, 0.026], 10), cloth)
        arm.add(sphere(0.024, 10, 8), skin, loc=(sx * 0.03, -0.128, 0.085))
    return m


main(build)
