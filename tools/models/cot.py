# The cot: a painted wooden crib with slatted sides, a mattress and a folded
# blanket. 1.5 m long (X), 0.85 m deep, 0.95 m tall; origin on the floor. Its
# front side is dropped to 0.62 m, as a cot's is for lifting the baby out, so
# the baby shows over it from across the room.
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import Model, box, bevel_box, cylinder, main  # noqa: E402


FRONT_TOP = 0.62


def build():
    m = Model("cot")
    wood = m.material("wood", texture="painted_wood", tile=0.6)
    sheet = m.material("mattress", color=(0.55, 0.58, 0.62), roughness=0.95)
    blanket = m.material("blanket", texture="swaddle", tile=0.4)
    cot = m.part("Cot")
    w, d, h = 1.5, 0.85, 0.95
    post = 0.06
    for sx in (-1, 1):
        for sy in (-1, 1):
            x, y = sx * (w / 2 - post / 2), sy * (d / 2 - post / 2)
            cot.add(box(post, post, h), wood, loc=(x, y, h / 2))
            cot.add(cylinder(0.035, 0.05, 10), wood, loc=(x, y, h))
    # Long sides: top and bottom rails with slats between.
    for sy, top in ((-1, FRONT_TOP), (1, h)):
        y = sy * (d / 2 - post / 2)
        cot.add(box(w - 2 * post, 0.045, 0.06), wood, loc=(0, y, top - 0.06))
        cot.add(box(w - 2 * post, 0.045, 0.07), wood, loc=(0, y, 0.28))
        n = 15
        for i in range(n):
            x = -w / 2 + post + (i + 0.5) * (w - 2 * post) / n
            cot.add(box(0.03, 0.03, top - 0.39), wood, loc=(x, y, 0.31 + (top - 0.39) / 2))
    # Ends: solid boards with an arched top rail.
    for sx in (-1, 1):
        x = sx * (w / 2 - post / 2)
        cot.add(box(0.03, d - 2 * post, 0.5), wood, loc=(x, 0, 0.52))
        cot.add(bevel_box(0.05, d - 2 * post, 0.1, 0.02), wood, loc=(x, 0, h - 0.02))
    # Base and mattress.
    cot.add(box(w - 2 * post, d - 2 * post, 0.03), wood, loc=(0, 0, 0.3))
    cot.add(bevel_box(w - 2 * post - 0.02, d - 2 * post - 0.02, 0.12, 0.03), sheet, loc=(0, 0, 0.375))
    cot.add(bevel_box(0.55, d - 2 * post - 0.04, 0.05, 0.02), blanket, loc=(0.38, 0, 0.455))
    return m


main(build)
