#!/usr/bin/env python3
"""Builds the peer: the Gameplay house as a Godot 3 project, generated from
scenes/Gameplay.json so that the two cannot drift. What the game draws in
the measured state (the house, a level's props, the torch in hand) becomes
one node each: a primitive a MeshInstance of Godot's own mesh of that shape
with the object's colour and emission, a model an instance of the same .glb
(a part: that part alone, bench/peer/project/Part.gd), a lamp an OmniLight,
the torch a shadowed SpotLight under the camera. Everything is placed once
at its world pose; nothing in the house moves while it is measured. Each
level's state is a scene of its own: House.tscn (level 1), House2.tscn to
House4.tscn.

    make_peer.py SCENES_DIR OUT_DIR

The game's frame is left-handed (+z forward) and mirrors glTF's x; Godot's
is right-handed (-z forward): a pose M becomes S M S with S = diag(1, 1, -1),
and a model's S M X with X = diag(-1, 1, 1)."""
import sys
sys.dont_write_bytecode = True  # noqa: E402 (no __pycache__ in the source tree)
import math
import os
import shutil

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import scene_file  # noqa: E402

# What the measured frames show that the file leaves inactive: the level
# played (its root is started by the game) and the torch in the player's hand.
TORCH = ["PlayerController/Body/Camera/RightHand/Torch", "PlayerController/Body/Camera/RightHand/Torch/Light"]
LEVELS = 4


def scene_name(level):
    """The peer's scene of the house in level `level`'s state (0 to 3)."""
    return "House.tscn" if level == 0 else "House%d.tscn" % (level + 1)
CAMERA = "PlayerController/Body/Camera"
SKIP = {"Hud"}  # the in-play interface: the peer has none


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def trs(transform):
    px, py, pz = transform.get("position", [0, 0, 0])
    rx, ry, rz = (math.radians(v) for v in transform.get("rotation", [0, 0, 0]))
    sx, sy, sz = transform.get("scale", [1, 1, 1])

    def rot(axis, a):
        c, s = math.cos(a), math.sin(a)
        if axis == 0:
            return [[1, 0, 0, 0], [0, c, -s, 0], [0, s, c, 0], [0, 0, 0, 1]]
        if axis == 1:
            return [[c, 0, s, 0], [0, 1, 0, 0], [-s, 0, c, 0], [0, 0, 0, 1]]
        return [[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]

    t = [[1, 0, 0, px], [0, 1, 0, py], [0, 0, 1, pz], [0, 0, 0, 1]]
    r = matmul(rot(1, ry), matmul(rot(0, rx), rot(2, rz)))  # engine order: y, then x, then z
    s = [[sx, 0, 0, 0], [0, sy, 0, 0], [0, 0, sz, 0], [0, 0, 0, 1]]
    return matmul(t, matmul(r, s))


S = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, -1, 0], [0, 0, 0, 1]]
IDENTITY = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
X = [[-1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]


def godot_transform(m):
    """Godot's Transform(): the basis row by row, then the origin."""
    v = [m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2], m[0][3], m[1][3], m[2][3]]
    return "Transform( %s )" % ", ".join("%.6g" % (0.0 if abs(x) < 1e-9 else x) for x in v)


def color(value, default=(1.0, 1.0, 1.0, 1.0)):
    if value is None:
        return default
    if isinstance(value, str):
        h = value.lstrip("#")
        c = [int(h[i:i + 2], 16) / 255.0 for i in range(0, len(h), 2)]
    else:
        c = list(value)
    while len(c) < 4:
        c.append(1.0)
    return tuple(c)


def gcolor(c):
    return "Color( %.4g, %.4g, %.4g, %.4g )" % c


class Peer:
    def __init__(self, level=0):
        self.shown = set(TORCH + ["Levels/Level%d" % (level + 1)])
        self.nodes = []  # (type, name, transform, properties, instance-resource or None, parent)
        self.ext = {}  # path -> (id, type)
        self.sub = []  # (id, type, properties)
        self.shapes = {}
        self.materials = {}
        self.lights = 0

    def ext_resource(self, path, kind):
        if path not in self.ext:
            self.ext[path] = (len(self.ext) + 1, kind)
        return self.ext[path][0]

    def sub_resource(self, kind, props):
        self.sub.append((len(self.sub) + 1, kind, props))
        return len(self.sub)

    def shape(self, name):
        if name not in self.shapes:
            props = {"Box": [("size", "Vector3( 1, 1, 1 )")],
                     "Plane": [("size", "Vector2( 1, 1 )")],
                     "Sphere": [("radius", "0.5"), ("height", "1.0"), ("radial_segments", "24"), ("rings", "12")],
                     "Capsule": [("radius", "0.5"), ("mid_height", "1.0"), ("radial_segments", "24"), ("rings", "6")],
                     "Cylinder": [("top_radius", "0.5"), ("bottom_radius", "0.5"), ("height", "2.0"),
                                  ("radial_segments", "24"), ("rings", "1")]}[name]
            kind = {"Box": "CubeMesh", "Plane": "PlaneMesh", "Sphere": "SphereMesh", "Capsule": "CapsuleMesh",
                    "Cylinder": "CylinderMesh"}[name]
            self.shapes[name] = self.sub_resource(kind, props)
        return self.shapes[name]

    def material(self, albedo, emission):
        key = (albedo, emission)
        if key not in self.materials:
            props = [("albedo_color", gcolor(albedo))]
            if emission[:3] != (0, 0, 0) and emission[:3] != (0.0, 0.0, 0.0):
                props += [("emission_enabled", "true"), ("emission", gcolor(emission))]
            self.materials[key] = self.sub_resource("SpatialMaterial", props)
        return self.materials[key]

    def add(self, kind, name, m, props=(), instance=None, parent="."):
        self.nodes.append((kind, "%s%d" % (name, len(self.nodes)), m, list(props), instance, parent))
        return self.nodes[-1][1]

    def visit(self, obj, parent_m, path, parent="."):
        """Adds what `obj` and its children draw; what is under the player's
        camera goes under the peer's, posed relative to it."""
        here = path + [obj.get("name", "")]
        key = "/".join(here)
        if not (obj.get("active", True) or key in self.shown) or key in SKIP:
            return
        m = matmul(parent_m, trs(obj.get("transform", {})))
        if key == CAMERA:
            m, parent = IDENTITY, self.camera
        for c in obj.get("components", []):
            if not c.get("enabled", True):
                continue
            if c["type"] == "MeshRenderer":
                self.mesh(c, m, parent)
            elif c["type"] == "Light":
                self.light(c, m, parent)
        for child in obj.get("children", []):
            self.visit(child, m, here, parent)

    def mesh(self, c, m, parent):
        shadow = [] if c.get("castShadows", True) else [("cast_shadow", "0")]
        if "model" in c:
            res = self.ext_resource("res://%s.glb" % c["model"], "PackedScene")
            props = shadow
            if "part" in c:
                props = props + [("script", "ExtResource( %d )" % self.ext_resource("res://Part.gd", "Script")),
                                 ("part", '"%s"' % c["part"])]
            self.add("Spatial", os.path.basename(c["model"]), matmul(S, matmul(m, X)), props, instance=res, parent=parent)
        else:
            mat = self.material(color(c.get("color")), color(c.get("emission"), (0.0, 0.0, 0.0, 1.0)))
            props = [("mesh", "SubResource( %d )" % self.shape(c.get("shape", "Box"))),
                     ("material/0", "SubResource( %d )" % mat)] + shadow
            self.add("MeshInstance", c.get("shape", "Box"), matmul(S, matmul(m, S)), props, parent=parent)

    def light(self, c, m, parent):
        col = gcolor(color(c.get("color")))
        energy = "%.4g" % c.get("intensity", 1.0)
        rng = "%.4g" % c.get("range", 10.0)
        if c.get("lightType", "Point") == "Spot":
            props = [("light_color", col), ("light_energy", energy), ("spot_range", rng),
                     ("spot_angle", "%.4g" % (c.get("spotAngle", 30.0) / 2)),
                     ("shadow_enabled", "true" if c.get("shadows") else "false")]
            return self.add("SpotLight", "Spot", matmul(S, matmul(m, S)), props, parent=parent)
        props = [("light_color", col), ("light_energy", energy), ("omni_range", rng),
                 ("shadow_enabled", "true" if c.get("shadows") else "false")]
        return self.add("OmniLight", "Lamp", matmul(S, matmul(m, S)), props, parent=parent)

    def start(self, settings, roots):
        """The environment and the camera, before anything is placed under it."""
        cam = scene_file.find(roots, CAMERA)
        camc = next(c for c in cam["components"] if c["type"] == "Camera")
        env = settings.get("render", {})
        fog = env.get("fog")
        env_props = [("background_mode", "1"), ("background_color", "Color( 0, 0, 0, 1 )"),
                     ("ambient_light_color", gcolor(color(env.get("ambientLight", "#000000"))))]
        if fog:
            # Godot 3 has depth fog only; the curve approximates the game's
            # exponential-squared fog (95% at 1.73 / density metres).
            end = 1.73 / fog.get("density", 0.07)
            env_props += [("fog_enabled", "true"), ("fog_color", gcolor(color(fog.get("color")))),
                          ("fog_sun_amount", "0"), ("fog_depth_begin", "0.0"), ("fog_depth_end", "%.3g" % end),
                          ("fog_depth_curve", "2.0"), ("fog_height_enabled", "false")]
        env_id = self.sub_resource("Environment", env_props)
        self.add("WorldEnvironment", "Environment", None, [("environment", "SubResource( %d )" % env_id)])
        # Named plainly: the bench script moves it along the camera path.
        self.nodes.append(("Camera", "Camera", None,
                           [("fov", "%.4g" % camc.get("fieldOfView", 60)), ("near", "%.4g" % camc.get("nearClipPlane", 0.3)),
                            ("far", "%.4g" % camc.get("farClipPlane", 1000)), ("current", "true")], None, "."))
        self.camera = "Camera"

    def write(self, file):
        lines = []
        steps = len(self.ext) + len(self.sub) + 1
        lines.append("[gd_scene load_steps=%d format=2]\n" % steps)
        for path, (i, kind) in sorted(self.ext.items(), key=lambda e: e[1][0]):
            lines.append('[ext_resource path="%s" type="%s" id=%d]' % (path, kind, i))
        lines.append("")
        for i, kind, props in self.sub:
            lines.append('[sub_resource type="%s" id=%d]' % (kind, i))
            lines += ["%s = %s" % p for p in props]
            lines.append("")
        lines.append('[node name="House" type="Spatial"]\n')
        for kind, name, m, props, instance, parent in self.nodes:
            if instance is not None:
                lines.append('[node name="%s" parent="%s" instance=ExtResource( %d )]' % (name, parent, instance))
            else:
                lines.append('[node name="%s" type="%s" parent="%s"]' % (name, kind, parent))
            if m is not None:
                lines.append("transform = " + godot_transform(m))
            lines += ["%s = %s" % p for p in props]
            lines.append("")
        with open(file, "w") as f:
            f.write("\n".join(lines))


def write_path(poses, file, repeat_first=0):
    """The camera path (bench/path.py, the game's frame) as Bench.gd reads it:
    one Godot transform a line, the basis row by row, then the origin; the
    first pose held `repeat_first` frames more."""
    with open(file, "w") as f:
        for x, y, z, yaw, pitch in [poses[0]] * repeat_first + list(poses):
            m = matmul(S, matmul(trs({"position": [x, y, z], "rotation": [pitch, yaw, 0]}), S))
            f.write(godot_transform(m)[len("Transform( "):-2].replace(",", "") + "\n")


def main(scenes_dir, out_dir):
    roots, settings = scene_file.load_scene(scenes_dir, "Gameplay")
    template = os.path.join(os.path.dirname(os.path.abspath(__file__)), "project")
    os.makedirs(out_dir, exist_ok=True)
    for name in os.listdir(template):
        shutil.copy(os.path.join(template, name), os.path.join(out_dir, name))
    models = os.path.join(out_dir, "models")
    os.makedirs(models, exist_ok=True)
    source = os.path.join(scenes_dir, "resources", "models")
    for name in os.listdir(source):
        if name.endswith(".glb"):
            dst = os.path.join(models, name)
            src = os.path.join(source, name)
            if not os.path.exists(dst) or open(src, "rb").read() != open(dst, "rb").read():
                shutil.copy(src, dst)
    for level in range(LEVELS):
        peer = Peer(level)
        peer.start(settings, roots)
        for obj in roots:
            peer.visit(obj, IDENTITY, [])
        peer.write(os.path.join(out_dir, scene_name(level)))
        print("make_peer: level %d, %d nodes, %d models in %s" % (level + 1, len(peer.nodes), len(peer.ext), out_dir))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_peer.py SCENES_DIR OUT_DIR")
    main(sys.argv[1], sys.argv[2])
