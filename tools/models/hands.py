# The player's hands and forearms, as seen from the eyes (origin at the
# camera, the model's front its view): the right hand holds the torch out,
# the left reaches forward open. The fingers of each hand are a part pivoted
# at the knuckles and the thumb one at its root, so a grip animation closes
# them; the torch is a part of the right hand.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, ellipsoid, tube, main  # noqa: E402
from torch import torch  # noqa: E402


def hand(m, side, skin, sleeve, grip):
    """One arm; side -1 is the right (Blender -X), +1 the left."""
    s = side
    # Wrist and knuckles in the camera's frame: forward is -Y, down is -Z.
    wrist = (s * 0.2, -0.28, -0.25)
    knuckles = (s * 0.19, -0.36, -0.235)
    arm = m.part("Arm" + ("R" if s < 0 else "L"), pivot=wrist)
    # The forearm drops away below the view to an elbow out of sight.
    elbow = (s * 0.28, -0.1, -0.62)
    arm.add(tube([elbow, (s * 0.24, -0.2, -0.4), wrist], [0.042, 0.036, 0.03], 12), skin)
    arm.add(tube([(s * 0.29, -0.06, -0.7), elbow, (s * 0.25, -0.18, -0.44)], [0.062, 0.058, 0.052], 12), sleeve)
    # The palm: a flattened block between wrist and knuckles.
    arm.add(ellipsoid(0.04, 0.05, 0.02, 12, 8), skin, loc=(s * 0.195, -0.325, -0.245), rot=(10, 0, s * 15))
    fingers = m.part("Fingers" + ("R" if s < 0 else "L"), pivot=knuckles)
    for k in range(4):
        x = s * (0.172 + 0.013 * k) + s * 0.0
        base = (x + s * 0.012, -0.36 + 0.004 * k, -0.232 - 0.004 * k)
        length = (0.05, 0.056, 0.052, 0.042)[k]
        r = (0.0085, 0.009, 0.0085, 0.0075)[k]
        if grip:
            # Curled round the torch's grip below the knuckles.
            pts = [base, (base[0] + s * 0.01, base[1] - 0.025, base[2] - 0.02),
                   (base[0] + s * 0.02, base[1] - 0.01, base[2] - 0.045), (base[0] + s * 0.03, base[1] + 0.01, base[2] - 0.04)]
        else:
            pts = [base, (base[0], base[1] - length * 0.55, base[2] - 0.006),
                   (base[0], base[1] - length, base[2] - 0.018), (base[0], base[1] - length * 1.2, base[2] - 0.03)]
        fingers.add(tube(pts, [r, r * 0.95, r * 0.85, r * 0.7], 7), skin)
    thumb_root = (s * 0.165, -0.31, -0.25)
    thumb = m.part("Thumb" + ("R" if s < 0 else "L"), pivot=thumb_root)
    if grip:
        pts = [thumb_root, (s * 0.15, -0.34, -0.225), (s * 0.165, -0.37, -0.215)]
    else:
        pts = [thumb_root, (s * 0.14, -0.34, -0.24), (s * 0.13, -0.37, -0.235)]
    thumb.add(tube(pts, [0.012, 0.01, 0.008], 7), skin)
    return arm


def build():
    m = Model("hands")
    skin = m.material("skin", color=(0.62, 0.45, 0.36), roughness=0.6, emission=(0.02, 0.014, 0.012))
    sleeve = m.material("sleeve", color=(0.12, 0.13, 0.16), roughness=0.95)
    hand(m, -1, skin, sleeve, grip=True)
    hand(m, 1, skin, sleeve, grip=False)
    held = m.part("Torch", pivot=(-0.19, -0.37, -0.255), parent=None)
    torch(m, held, at=(-0.19, -0.37, -0.255))
    # Raised, pushed out and drawn in so that both hands sit in the lower corners of a
    # 65-degree view: every part moves with its pivot.
    for p in m.parts:
        inward = 0.02 if p.name.endswith("R") or p.name == "Torch" else -0.02
        p.pivot = (p.pivot[0] + inward, p.pivot[1] - 0.1, p.pivot[2] + 0.1)
    return m


main(build)
