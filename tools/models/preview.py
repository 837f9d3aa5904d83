# A quick look at models in Blender before the engine draws them: imports
# .glb files and renders each from the front, three-quarters, into one PNG.
#   blender -b --factory-startup -noaudio --python tools/models/preview.py -- out.png a.glb b.glb ...
import math
import sys

import bpy
import numpy

# Blender 3.4's glTF importer still says numpy.bool, gone since numpy 1.24.
if not hasattr(numpy, "bool"):
    numpy.bool = bool
from mathutils import Vector

args = sys.argv[sys.argv.index("--") + 1:]
out, files = args[0], args[1:]
scene = bpy.context.scene
SIZE = int(__import__("os").environ.get("PREVIEW_SIZE", "256"))
scene.render.resolution_x = SIZE * min(len(files), 4)
scene.render.resolution_y = SIZE * ((len(files) + 3) // 4)
bpy.ops.object.select_all(action="SELECT")
bpy.ops.object.delete()
cols = min(len(files), 4)
spacing = 3.0
for i, f in enumerate(files):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=f)
    new = [o for o in bpy.data.objects if o not in before]
    roots = [o for o in new if o.parent is None]
    pts = [o.matrix_world @ Vector(c) for o in new if o.type == "MESH" for c in o.bound_box]
    lo = Vector((min(p.x for p in pts), min(p.y for p in pts), min(p.z for p in pts)))
    hi = Vector((max(p.x for p in pts), max(p.y for p in pts), max(p.z for p in pts)))
    size = max((hi - lo).length, 1e-3)
    centre = (lo + hi) / 2
    col, row = i % cols, i // cols
    target = Vector((col * spacing, 0, -row * spacing))
    for o in roots:
        o.scale = o.scale * (2.0 / size)
        o.location = (o.location - centre) * (2.0 / size) + target
rows = (len(files) + cols - 1) // cols
cam = bpy.data.cameras.new("cam")
cam.type = "ORTHO"
cam.ortho_scale = spacing * cols
camobj = bpy.data.objects.new("cam", cam)
scene.collection.objects.link(camobj)
scene.camera = camobj
look = Vector(((cols - 1) * spacing / 2, 0, -(rows - 1) * spacing / 2))
yaw, pitch, d = math.radians(30), math.radians(20), 30
camobj.location = look + Vector((-math.sin(yaw) * math.cos(pitch), -math.cos(yaw) * math.cos(pitch), math.sin(pitch))) * d
camobj.rotation_euler = (look - camobj.location).to_track_quat("-Z", "Y").to_euler()
sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
sun.data.energy = 3
sun.rotation_euler = (math.radians(50), 0, math.radians(-40))
scene.collection.objects.link(sun)
world = bpy.data.worlds.new("w")
world.color = (0.25, 0.25, 0.28)
scene.world = world
scene.render.engine = "CYCLES"
scene.cycles.samples = 8
scene.cycles.use_denoising = False
scene.cycles.device = "CPU"
scene.render.filepath = out
bpy.ops.render.render(write_still=True)
