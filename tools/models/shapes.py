# The shapes every model script builds from, and the one way they leave
# Blender: as a .glb in scenes/resources/models/.
#
# Models are written in Blender's own frame as its front view shows them: Z
# up, the model's front towards -Y, its own right hand at -X. Blender's
# exporter writes that front as glTF's +Z (its "front"), and the engine's
# loader mirrors glTF's X into its left-handed frame, which keeps the front
# at the engine's +Z (forward) and puts the model's right at +X.
# to_engine() below gives a point's engine coordinates.
#
# A model is a set of named parts. Each part is one mesh in the file, placed
# by its node at its pivot (a door leaf at its hinge, a head at its neck), so
# the animations that turn a part turn it about the right point. Geometry is
# built here as plain vertex and face lists so the output is the same bytes
# on every run; texture coordinates are box-mapped in metres.
import math
import os
import sys

import bpy
from mathutils import Euler, Matrix, Vector

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "scenes", "resources", "models")
TEXTURES = os.path.join(ROOT, "scenes", "resources", "textures")


def to_engine(p):
    """Where a point written in a model script ends up in the engine's frame."""
    x, y, z = p
    return (-x, z, -y)


# --- primitive geometry: (verts, faces, smooth flags) -----------------------

class Geo:
    """Vertices, faces (tuples of vertex indices, counter-clockwise seen from
    outside) and a smooth-shading flag per face."""

    def __init__(self, verts=None, faces=None, smooth=None):
        self.verts = list(verts or [])
        self.faces = list(faces or [])
        self.smooth = list(smooth if smooth is not None else [False] * len(self.faces))

    def add(self, other):
        base = len(self.verts)
        self.verts += other.verts
        self.faces += [tuple(i + base for i in f) for f in other.faces]
        self.smooth += other.smooth
        return self

    def transformed(self, loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
        if not isinstance(scale, (tuple, list)):
            scale = (scale, scale, scale)
        m = (Matrix.Translation(loc) @ Euler([math.radians(a) for a in rot], "XYZ").to_matrix().to_4x4()
             @ Matrix.Diagonal((scale[0], scale[1], scale[2], 1)))
        g = Geo([tuple(m @ Vector(v)) for v in self.verts], self.faces, self.smooth)
        if scale[0] * scale[1] * scale[2] < 0:
            g.faces = [tuple(reversed(f)) for f in g.faces]
        return g

    def map(self, fn):
        """The same faces with every vertex moved by fn((x, y, z)) -> (x, y, z)."""
        return Geo([tuple(fn(v)) for v in self.verts], self.faces, self.smooth)


def box(sx, sy, sz):
    """A box of size sx x sy x sz centred on the origin."""
    x, y, z = sx / 2, sy / 2, sz / 2
    g = Geo()
    quads = [
        ((-x, -y, -z), (x, -y, -z), (x, -y, z), (-x, -y, z)),   # -Y
        ((x, y, -z), (-x, y, -z), (-x, y, z), (x, y, z)),       # +Y
        ((x, -y, -z), (x, y, -z), (x, y, z), (x, -y, z)),       # +X
        ((-x, y, -z), (-x, -y, -z), (-x, -y, z), (-x, y, z)),   # -X
        ((-x, -y, z), (x, -y, z), (x, y, z), (-x, y, z)),       # +Z
        ((-x, y, -z), (x, y, -z), (x, -y, -z), (-x, -y, -z)),   # -Z
    ]
    for q in quads:  # own vertices per side: hard edges
        n = len(g.verts)
        g.verts += q
        g.faces.append((n, n + 1, n + 2, n + 3))
        g.smooth.append(False)
    return g


def bevel_box(sx, sy, sz, r=0.01):
    """A box with its edges chamfered by r: catches the torch on its edges."""
    r = min(r, sx / 2.01, sy / 2.01, sz / 2.01)
    # An octagonal prism in XY, chamfered top and bottom: a lathe-like hull.
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    ring = [(hx, -hy + r), (hx, hy - r), (hx - r, hy), (-hx + r, hy),
            (-hx, hy - r), (-hx, -hy + r), (-hx + r, -hy), (hx - r, -hy)]
    inner = [(x - math.copysign(r, x) if abs(x) >= hx - 1e-9 else x,
              y - math.copysign(r, y) if abs(y) >= hy - 1e-9 else y) for x, y in ring]
    levels = [(-hz, inner), (-hz + r, ring), (hz - r, ring), (hz, inner)]
    g = Geo()
    for z, pts in levels:
        g.verts += [(x, y, z) for x, y in pts]
    n = len(ring)
    for l in range(3):
        for i in range(n):
            j = (i + 1) % n
            a, b = l * n + i, l * n + j
            g.faces.append((a, b, b + n, a + n))
            g.smooth.append(False)
    g.faces.append(tuple(range(3 * n, 4 * n)))
    g.smooth.append(False)
    g.faces.append(tuple(reversed(range(0, n))))
    g.smooth.append(False)
    return g


def lathe(profile, segments=16, smooth=True, cap_bottom=True, cap_top=True, start=0.0, sweep=360.0):
    """Turns a profile [(radius, z), ...], bottom to top, about the Z axis."""
    g = Geo()
    full = abs(sweep - 360.0) < 1e-6
    cols = segments if full else segments + 1
    for r, z in profile:
        for i in range(cols):
            a = math.radians(start + sweep * i / segments)
            g.verts.append((r * math.cos(a), r * math.sin(a), z))
    for l in range(len(profile) - 1):
        for i in range(segments):
            j = (i + 1) % cols
            a, b = l * cols + i, l * cols + j
            g.faces.append((a, b, b + cols, a + cols))
            g.smooth.append(smooth)
    if full:
        for cap, ring, flip in ((cap_bottom, 0, True), (cap_top, len(profile) - 1, False)):
            r, z = profile[ring]
            if not cap or r < 1e-6:
                continue
            n = len(g.verts)
            g.verts += [(r * math.cos(math.radians(start + 360 * i / segments)),
                         r * math.sin(math.radians(start + 360 * i / segments)), z) for i in range(segments)]
            f = tuple(range(n, n + segments))
            g.faces.append(tuple(reversed(f)) if flip else f)
            g.smooth.append(False)
    return g


def cylinder(r, h, segments=12, r_top=None, smooth=True, caps=True):
    """A cylinder (or a cone frustum) on the Z axis from z=0 to z=h."""
    return lathe([(r, 0), (r if r_top is None else r_top, h)], segments, smooth, caps, caps)


def sphere(r, segments=16, rings=10):
    prof = [(r * math.sin(math.pi * i / rings), -r * math.cos(math.pi * i / rings)) for i in range(rings + 1)]
    return lathe(prof, segments, True, False, False)


def tube(points, radii, segments=8, caps=True):
    """A tube swept along a polyline of points with a radius at each point."""
    if not isinstance(radii, (list, tuple)):
        radii = [radii] * len(points)
    pts = [Vector(p) for p in points]
    g = Geo()
    prev_side = None
    for k, p in enumerate(pts):
        if k == 0:
            t = (pts[1] - pts[0]).normalized()
        elif k == len(pts) - 1:
            t = (pts[-1] - pts[-2]).normalized()
        else:
            t = ((pts[k + 1] - pts[k]).normalized() + (pts[k] - pts[k - 1]).normalized()).normalized()
        if prev_side is None:
            ref = Vector((0, 0, 1)) if abs(t.z) < 0.9 else Vector((1, 0, 0))
            side = t.cross(ref).normalized()
        else:
            side = (prev_side - t * prev_side.dot(t)).normalized()
        prev_side = side
        up = side.cross(t).normalized()
        for i in range(segments):
            a = 2 * math.pi * i / segments
            g.verts.append(tuple(p + (side * math.cos(a) + up * math.sin(a)) * radii[k]))
    for l in range(len(pts) - 1):
        for i in range(segments):
            j = (i + 1) % segments
            a, b = l * segments + i, l * segments + j
            g.faces.append((a, a + segments, b + segments, b))
            g.smooth.append(True)
    if caps:
        g.faces.append(tuple(range(segments)))
        g.smooth.append(True)
        last = (len(pts) - 1) * segments
        g.faces.append(tuple(reversed(range(last, last + segments))))
        g.smooth.append(True)
    return g


def ellipsoid(rx, ry, rz, segments=16, rings=10):
    return sphere(1.0, segments, rings).transformed(scale=(rx, ry, rz))


# --- deterministic noise for ragged and worn shapes ------------------------

def hash01(*ints):
    """A repeatable pseudo-random number in [0, 1) from integers."""
    h = 2166136261
    for i in ints:
        h = ((h ^ (int(i) & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
        h ^= h >> 13
        h = (h * 1274126177) & 0xFFFFFFFF
    return (h & 0xFFFFFF) / float(0x1000000)


# --- models ------------------------------------------------------------------

class Part:
    def __init__(self, model, name, pivot, parent):
        self.model, self.name, self.pivot, self.parent = model, name, tuple(pivot), parent
        self.geo = Geo()
        self.mats = []  # material name per face

    def add(self, geo, material, loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
        """Adds geometry given in the model's frame (not the pivot's)."""
        g = geo.transformed(loc, rot, scale)
        px, py, pz = self.pivot_world()
        g = g.map(lambda v: (v[0] - px, v[1] - py, v[2] - pz))
        self.geo.add(g)
        self.mats += [material] * len(g.faces)
        return self

    def pivot_world(self):
        return self.pivot

    def triangles(self):
        return sum(len(f) - 2 for f in self.geo.faces)


class Model:
    def __init__(self, name):
        self.name = name
        self.parts = []
        self.materials = {}

    def material(self, name, color=(0.8, 0.8, 0.8), texture=None, emission=(0, 0, 0), alpha=1.0,
                 roughness=0.85, tile=1.0):
        """A material; `texture` names a PNG in scenes/resources/textures (its colours are the
        final colours), `tile` is how many metres one repeat of it covers."""
        self.materials[name] = dict(color=color, texture=texture, emission=emission, alpha=alpha,
                                    roughness=roughness, tile=tile)
        return name

    def part(self, name, pivot=(0, 0, 0), parent=None):
        p = Part(self, name, pivot, parent)
        self.parts.append(p)
        return p

    def triangles(self):
        return sum(p.triangles() for p in self.parts)

    # Blender side ----------------------------------------------------------

    def _blender_material(self, name):
        look = self.materials[name]
        mat = bpy.data.materials.new(self.name + "_" + name)
        mat.use_nodes = True
        bsdf = mat.node_tree.nodes["Principled BSDF"]
        r, g, b = look["color"]
        bsdf.inputs["Base Color"].default_value = (r, g, b, 1.0)
        bsdf.inputs["Roughness"].default_value = look["roughness"]
        bsdf.inputs["Metallic"].default_value = 0.0
        bsdf.inputs["Specular"].default_value = 0.3
        if any(look["emission"]):
            bsdf.inputs["Emission"].default_value = tuple(look["emission"]) + (1.0,)
            bsdf.inputs["Emission Strength"].default_value = 1.0
        if look["alpha"] < 1.0:
            bsdf.inputs["Alpha"].default_value = look["alpha"]
            mat.blend_method = "BLEND"
        if look["texture"]:
            path = os.path.join(TEXTURES, look["texture"] + ".png")
            img = bpy.data.images.load(path, check_existing=True)
            tex = mat.node_tree.nodes.new("ShaderNodeTexImage")
            tex.image = img
            mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
        return mat

    def _blender_object(self, part, mats, objects):
        mesh = bpy.data.meshes.new(part.name)
        geo = part.geo
        mesh.from_pydata([tuple(v) for v in geo.verts], [], [tuple(f) for f in geo.faces])
        order = sorted(set(part.mats), key=list(self.materials).index)
        for m in order:
            mesh.materials.append(mats[m])
        mesh.polygons.foreach_set("material_index", [order.index(m) for m in part.mats])
        mesh.polygons.foreach_set("use_smooth", [bool(s) for s in geo.smooth])
        # Box-mapped texture coordinates, in the model's frame, in metres per tile.
        uv = mesh.uv_layers.new(name="UVMap")
        px, py, pz = part.pivot
        for poly in mesh.polygons:
            tile = self.materials[part.mats[poly.index]]["tile"]
            n = poly.normal
            ax = max(range(3), key=lambda i: abs(n[i]))
            for li in poly.loop_indices:
                v = mesh.vertices[mesh.loops[li].vertex_index].co
                w = (v.x + px, v.y + py, v.z + pz)
                if ax == 0:
                    u, t = w[1] * math.copysign(1, n[0]), w[2]
                elif ax == 1:
                    u, t = -w[0] * math.copysign(1, n[1]), w[2]
                else:
                    u, t = w[0], w[1] * math.copysign(1, n[2])
                uv.data[li].uv = (u / tile, t / tile)
        mesh.validate()
        obj = bpy.data.objects.new(part.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        if part.parent is not None:
            parent = objects[part.parent]
            obj.parent = parent
            ppx, ppy, ppz = next(p.pivot for p in self.parts if p.name == part.parent)
            obj.location = (px - ppx, py - ppy, pz - ppz)
        else:
            obj.location = part.pivot
        return obj

    def export(self, filename=None):
        """Writes the model as scenes/resources/models/<filename>.glb and prints its budget."""
        bpy.ops.wm.read_factory_settings(use_empty=True)
        mats = {n: self._blender_material(n) for n in self.materials}
        objects = {}
        for part in self.parts:
            objects[part.name] = self._blender_object(part, mats, objects)
        os.makedirs(MODELS, exist_ok=True)
        path = os.path.join(MODELS, (filename or self.name) + ".glb")
        bpy.ops.export_scene.gltf(
            filepath=path, export_format="GLB", export_apply=True, export_yup=True,
            export_texcoords=True, export_normals=True, export_materials="EXPORT",
            export_image_format="AUTO", export_colors=False, export_extras=False,
            export_cameras=False, export_lights=False, export_animations=False,
            export_skins=False, export_morph=False, use_selection=False, will_save_settings=False)
        counts = ", ".join("%s %d at %s" % (p.name, p.triangles(), fmt(to_engine(p.pivot))) for p in self.parts)
        print("MODEL %s: %d triangles (%s)" % (self.name, self.triangles(), counts))
        return path


def fmt(v):
    return "[%s]" % ", ".join("%g" % round(c + 0.0, 4) for c in v)


def main(build):
    """Runs a model script's build() under Blender and exits with its status."""
    try:
        build().export()
    except Exception:
        import traceback
        traceback.print_exc()
        sys.exit(1)
