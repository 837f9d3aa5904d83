# Loads the house, applies a quality level, moves the camera along the path
# (one pose a frame) and writes the frame times, then quits:
#   godot3 --path DIR --quality 3 --camera-path FILE --frame-times FILE --frames N [--screenshot FILE.png]
#          [--scene res://House2.tscn]
# The scene is the house in one level's state (House.tscn: level 1).
# The path file holds one Godot transform a line: the basis row by row, then
# the origin. The frame times file is bench/run's format: "# load House MS",
# then one frame's milliseconds a line (frame to frame, so its drawing too).
extends Node

var frames = 2
var poses = []
var times = []
var out = ""
var frame = 0
var last = 0
var camera
var load_ms = 0.0
var screenshot = ""
var scene = "res://House.tscn"


func _ready():
	var args = OS.get_cmdline_args()
	var quality = 3
	for i in range(args.size() - 1):
		match args[i]:
			"--quality":
				quality = int(args[i + 1])
			"--frames":
				frames = int(args[i + 1])
			"--frame-times":
				out = args[i + 1]
			"--screenshot":
				screenshot = args[i + 1]
			"--scene":
				scene = args[i + 1]
			"--camera-path":
				_read_path(args[i + 1])
	var start = OS.get_ticks_usec()
	var house = load(scene).instance()
	add_child(house)
	load_ms = (OS.get_ticks_usec() - start) / 1000.0
	camera = house.get_node("Camera")
	_apply_quality(quality, house)
	last = OS.get_ticks_usec()


func _read_path(file):
	var f = File.new()
	if f.open(file, File.READ) != OK:
		push_error("cannot read " + file)
		return
	while not f.eof_reached():
		var line = f.get_line().strip_edges()
		if line == "" or line.begins_with("#"):
			continue
		var v = line.split_floats(" ", false)
		poses.append(Transform(Vector3(v[0], v[3], v[6]), Vector3(v[1], v[4], v[7]), Vector3(v[2], v[5], v[8]),
				Vector3(v[9], v[10], v[11])))
	f.close()


# The game's quality levels: shadow map size (Godot gives the one shadowed
# light a quarter of the shadow atlas), render scale, the vignette.
func _apply_quality(level, house):
	var shadow = [0, 512, 1024, 2048][level]
	var scale = [0.5, 0.75, 1.0, 1.0][level]
	var vp = get_viewport()
	var spot = camera.get_child(0) if camera.get_child_count() > 0 else null
	for light in _lights(house):
		if light is SpotLight:
			light.shadow_enabled = shadow > 0
	if shadow > 0:
		vp.shadow_atlas_size = shadow * 2
		vp.shadow_atlas_quad_0 = Viewport.SHADOW_ATLAS_QUADRANT_SUBDIV_1
	if scale < 1.0:
		get_tree().set_screen_stretch(SceneTree.STRETCH_MODE_VIEWPORT, SceneTree.STRETCH_ASPECT_KEEP,
				Vector2(1280, 720) * scale)
	if level >= 2:
		_add_vignette()


func _lights(node):
	var found = []
	for child in node.get_children():
		if child is Light and child.shadow_enabled:
			found.append(child)
		found += _lights(child)
	return found


func _add_vignette():
	var layer = CanvasLayer.new()
	var rect = ColorRect.new()
	rect.anchor_right = 1.0
	rect.anchor_bottom = 1.0
	rect.mouse_filter = Control.MOUSE_FILTER_IGNORE
	var shader = Shader.new()
	shader.code = """shader_type canvas_item;
uniform float frame = 0.0;
void fragment() {
	vec2 d = UV - vec2(0.5);
	float v = smoothstep(0.35, 0.85, length(d) * 1.3);
	float grain = fract(sin(dot(UV * 1000.0 + frame, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
	COLOR = vec4(vec3(grain * 0.04), clamp(v + 0.02, 0.0, 1.0));
}"""
	var material = ShaderMaterial.new()
	material.shader = shader
	rect.material = material
	layer.add_child(rect)
	add_child(layer)


func _process(_delta):
	var now = OS.get_ticks_usec()
	if frame > 0:
		times.append((now - last) / 1000.0)
	last = now
	if frame >= frames:
		_finish()
		return
	if poses.size() > 0 and camera:
		camera.transform = poses[min(frame, poses.size() - 1)]
	frame += 1


func _finish():
	if screenshot != "":
		var image = get_viewport().get_texture().get_data()
		image.flip_y()
		image.save_png(screenshot)
	if out != "":
		var f = File.new()
		f.open(out, File.WRITE)
		f.store_line("# load House %.3f" % load_ms)
		for t in times:
			f.store_line("%.4f" % t)
		f.close()
	get_tree().quit()
	set_process(false)
