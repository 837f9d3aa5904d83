# The ghost: a tall, gaunt figure in torn grave rags, 2.3 m, floating just
# above the floor; origin between its feet, face to the front. Its head
# (pivot at the neck) and its long arms (pivots at the shoulders) are parts.
import math
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Geo, Model, ellipsoid, hash01, lathe, sphere, tube, main  # noqa: E402


def ragged(geo, below, amount, seed):
    """Tears the hem: vertices under z=`below` drop or lift by a repeatable amount."""
    out = []
    for i, (x, y, z) in enumerate(geo.verts):
        if z < below:
            a = math.atan2(y, x)
            k = int((a + math.pi) / (2 * math.pi) * 24)
            tear = (hash01(seed, k) - 0.3) * amount * (below - z) / max(below, 1e-3)
            z = z + tear
            r = 1.0 + (hash01(seed + 1, k) - 0.5) * 0.25
            x, y = x * r, y * r
        out.append((x, y, z))
    return Geo(out, geo.faces, geo.smooth)


def build():
    m = Model("ghost")
    rags = m.material("rags", texture="shroud", tile=0.8, emission=(0.015, 0.02, 0.02))
    bone = m.material("skin", color=(0.62, 0.64, 0.58), emission=(0.03, 0.035, 0.03), roughness=0.6)
    hollow = m.material("hollow", color=(0.0, 0.0, 0.0), roughness=1.0)
    glint = m.material("glint", color=(0.7, 0.9, 0.8), emission=(0.5, 0.7, 0.6))
    hair = m.material("hair", color=(0.03, 0.03, 0.03), roughness=0.9)

    body = m.part("Body")
    robe = [(0.40, 0.10), (0.34, 0.35), (0.26, 0.8), (0.17, 1.2), (0.15, 1.45), (0.19, 1.65),
            (0.22, 1.8), (0.18, 1.9), (0.07, 1.95), (0.05, 2.0)]
    body.add(ragged(lathe(robe, 24, cap_bottom=False), 0.5, 0.6, 7), rags, scale=(1.0, 0.7, 1.0))
    # Loose strips of cloth hanging from the shoulders and waist.
    for i in range(7):
        a = 2 * math.pi * i / 7 + 0.3
        r0, z0 = 0.2, 1.7 - 0.5 * hash01(11, i)
        length = 0.6 + 0.7 * hash01(12, i)
        pts = [(r0 * math.cos(a), 0.7 * r0 * math.sin(a), z0),
               ((r0 + 0.08) * math.cos(a), 0.7 * (r0 + 0.08) * math.sin(a), z0 - length * 0.5),
               ((r0 + 0.12) * math.cos(a), 0.7 * (r0 + 0.12) * math.sin(a), z0 - length)]
        body.add(tube(pts, [0.035, 0.03, 0.008], 5), rags)

    head = m.part("Head", pivot=(0, 0, 1.97))
    head.add(ellipsoid(0.1, 0.11, 0.15, 16, 12), bone, loc=(0, -0.02, 2.12))
    head.add(ellipsoid(0.07, 0.06, 0.05, 12, 8), bone, loc=(0, -0.06, 2.0))  # the long jaw
    for sx in (-1, 1):
        head.add(ellipsoid(0.03, 0.02, 0.035, 10, 8), hollow, loc=(sx * 0.042, -0.115, 2.15))
        head.add(sphere(0.007, 8, 6), glint, loc=(sx * 0.042, -0.128, 2.15))
        # Cheek hollows, and lank hair down the back and sides.
        head.add(ellipsoid(0.02, 0.015, 0.04, 8, 6), hollow, loc=(sx * 0.07, -0.09, 2.05))
    head.add(ellipsoid(0.025, 0.02, 0.06, 10, 8), hollow, loc=(0, -0.105, 1.99))
    for i in range(14):
        a = math.pi * (0.05 + 0.9 * i / 13)
        x, y = 0.1 * math.cos(a), 0.11 * math.sin(a) - 0.02
        length = 0.45 + 0.4 * hash01(21, i)
        pts = [(x * 0.9, y * 0.9, 2.24), (x * 1.1, y * 1.15, 2.1), (x * 1.3, y * 1.35, 2.1 - length * 0.5),
               (x * 1.35, y * 1.45, 2.1 - length)]
        head.add(tube(pts, [0.02, 0.018, 0.012, 0.004], 5), hair)

    for name, sx in (("ArmL", 1), ("ArmR", -1)):
        shoulder = (sx * 0.21, -0.02, 1.8)
        arm = m.part(name, pivot=shoulder)
        # A long bony arm hanging a little forward, in a torn sleeve.
        elbow = (sx * 0.28, -0.12, 1.38)
        wrist = (sx * 0.30, -0.22, 0.98)
        arm.add(tube([shoulder, elbow, wrist], [0.04, 0.028, 0.022], 8), bone)
        arm.add(ragged(tube([shoulder, elbow, (sx * 0.29, -0.17, 1.18)], [0.075, 0.07, 0.09], 10, caps=False)
                       .map(lambda v: v), 0, 0, 1), rags)
        hand = (sx * 0.305, -0.26, 0.9)
        arm.add(ellipsoid(0.03, 0.02, 0.05, 10, 8), bone, loc=hand)
        for f in range(4):
            fx = sx * (0.29 + 0.012 * f)
            pts = [(fx, -0.27 + 0.01 * f, 0.86), (fx, -0.29 + 0.012 * f, 0.76), (fx, -0.27 + 0.015 * f, 0.68)]
            arm.add(tube(pts, [0.008, 0.006, 0.002], 5), bone)
        arm.add(tube([(sx * 0.285, -0.28, 0.9), (sx * 0.27, -0.31, 0.83)], [0.008, 0.003], 5), bone)
    return m


main(build)
