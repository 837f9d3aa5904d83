# The house's shell: papered walls with skirting, the boarded floor and the
# plastered ceiling, as one model whose parts "Walls", "Floor" and
# "Ceiling" are drawn in scenes/House.json. The walls are read from that
# scene's House/Walls boxes, so the drawn walls are where the colliders are;
# textures repeat by the metre, which stretched boxes cannot do.
import json
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shapes import ROOT, Geo, Model, box, main  # noqa: E402

SKIRTING_HEIGHT, SKIRTING_DEPTH = 0.14, 0.02


def without_comments(text):
    """JSON with // and /* */ comments, as scene files are written, made plain."""
    out, i, quoted = [], 0, False
    while i < len(text):
        c = text[i]
        if quoted:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
            out.append(c)
        elif text.startswith("//", i):
            i = text.find("\n", i) - 1 if "\n" in text[i:] else len(text)
        elif text.startswith("/*", i):
            i = text.find("*/", i) + 1
        else:
            out.append(c)
        i += 1
    return "".join(out)


def wall_boxes():
    """The (centre, size) of every wall box under House/Walls (an object with a
    BoxCollider of the default size, stretched by its scale), in the engine's frame."""
    with open(os.path.join(ROOT, "scenes", "House.json")) as f:
        scene = json.loads(without_comments(f.read()))
    house = next(o for o in scene["objects"] if o["name"] == "House")
    walls = next(o for o in house["children"] if o["name"] == "Walls")
    boxes = []
    for w in walls["children"]:
        if not any(c["type"] == "BoxCollider" for c in w.get("components", [])):
            continue  # the doors and windows set into the walls
        t = w.get("transform", {})
        boxes.append((t.get("position", [0, 0, 0]), t.get("scale", [1, 1, 1])))
    return boxes


def engine_box(centre, size):
    """A box given in the engine's frame, as geometry in the model's frame."""
    x, y, z = centre
    sx, sy, sz = size
    return box(sx, sz, sy).transformed(loc=(-x, -z, y))


def build():
    m = Model("house")
    paper = m.material("wallpaper", texture="wallpaper", tile=1.2)
    skirt = m.material("skirting", texture="skirting", tile=SKIRTING_HEIGHT / 0.8)
    boards = m.material("floor", texture="floor_boards", tile=2.0)
    plaster = m.material("plaster", texture="plaster", tile=2.5)
    walls = m.part("Walls")
    lo, hi = [1e9] * 3, [-1e9] * 3
    for (x, y, z), (sx, sy, sz) in wall_boxes():
        walls.add(engine_box((x, y, z), (sx, sy, sz)), paper)
        lo = [min(lo[0], x - sx / 2), min(lo[1], y - sy / 2), min(lo[2], z - sz / 2)]
        hi = [max(hi[0], x + sx / 2), max(hi[1], y + sy / 2), max(hi[2], z + sz / 2)]
        if abs(y - sy / 2) > 1e-3:
            continue  # not standing on the floor: the wall over a doorway
        # Skirting along the long faces of a wall standing on the floor.
        h = SKIRTING_HEIGHT
        if sx >= sz:
            for side in (-1, 1):
                walls.add(engine_box((x, h / 2, z + side * (sz / 2 + SKIRTING_DEPTH / 2)), (sx, h, SKIRTING_DEPTH)), skirt)
        if sz >= sx:
            for side in (-1, 1):
                walls.add(engine_box((x + side * (sx / 2 + SKIRTING_DEPTH / 2), h / 2, z), (SKIRTING_DEPTH, h, sz)), skirt)
    # Floor and ceiling span the walls' extent: faces only, the floor facing
    # up and the ceiling down.
    (x0, _, z0), (x1, top, z1) = lo, hi
    floor = m.part("Floor")
    floor.add(Geo([(-x0, -z0, 0), (-x1, -z0, 0), (-x1, -z1, 0), (-x0, -z1, 0)], [(0, 1, 2, 3)]), boards)
    ceiling = m.part("Ceiling")
    ceiling.add(Geo([(-x0, -z0, top), (-x1, -z0, top), (-x1, -z1, top), (-x0, -z1, top)], [(0, 3, 2, 1)]), plaster)
    return m


main(build)
