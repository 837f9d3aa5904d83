#!/usr/bin/env python3
# Prints the bounds of every part of .glb models in the engine's frame (the
# loader mirrors glTF's X), from the files' own accessor bounds: the numbers
# a prefab's colliders are written from.
#   tools/models/bounds.py scenes/resources/models/*.glb
import json
import struct
import sys


def read_gltf(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, _, _ = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67:
        raise SystemExit("%s: not a .glb" % path)
    length, _ = struct.unpack_from("<II", data, 12)
    return json.loads(data[20:20 + length])


def part_bounds(gltf):
    """{node name: (min, max)} in the node's own frame and in the model's, engine axes."""
    out = {}

    def visit(index, offset):
        node = gltf["nodes"][index]
        t = node.get("translation", [0, 0, 0])
        if "rotation" in node or "scale" in node or "matrix" in node:
            raise SystemExit("node %s is turned or scaled: bounds would be wrong" % node.get("name"))
        at = [offset[i] + t[i] for i in range(3)]
        if "mesh" in node:
            lo, hi = [1e9] * 3, [-1e9] * 3
            for prim in gltf["meshes"][node["mesh"]]["primitives"]:
                acc = gltf["accessors"][prim["attributes"]["POSITION"]]
                lo = [min(lo[i], acc["min"][i]) for i in range(3)]
                hi = [max(hi[i], acc["max"][i]) for i in range(3)]
            # glTF -> engine: mirror X (so min and max of X swap).
            own = ([-hi[0], lo[1], lo[2]], [-lo[0], hi[1], hi[2]])
            pos = [-at[0], at[1], at[2]]
            out[node.get("name", "")] = (own, ([own[0][i] + pos[i] for i in range(3)],
                                               [own[1][i] + pos[i] for i in range(3)]), pos)
        for child in node.get("children", []):
            visit(child, at)

    for root in gltf["scenes"][gltf.get("scene", 0)]["nodes"]:
        visit(root, [0, 0, 0])
    return out


def fmt(v):
    return "[%s]" % ", ".join("%.3f" % (c + 0.0) for c in v)


if __name__ == "__main__":
    for path in sys.argv[1:]:
        parts = part_bounds(read_gltf(path))
        lo = [min(b[1][0][i] for b in parts.values()) for i in range(3)]
        hi = [max(b[1][1][i] for b in parts.values()) for i in range(3)]
        size = [hi[i] - lo[i] for i in range(3)]
        centre = [(hi[i] + lo[i]) / 2 for i in range(3)]
        print("%s: centre %s size %s" % (path.split("/")[-1], fmt(centre), fmt(size)))
        for name, (own, placed, pos) in parts.items():
            c = [(own[0][i] + own[1][i]) / 2 for i in range(3)]
            s = [own[1][i] - own[0][i] for i in range(3)]
            print("  %-10s at %s  own centre %s size %s" % (name, fmt(pos), fmt(c), fmt(s)))
