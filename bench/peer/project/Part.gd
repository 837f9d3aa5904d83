# A model drawn as one of its parts alone, in the part's own frame, as the
# game draws a MeshRenderer that names a part: the instance keeps only the
# mesh of that name (or of the node of that name), at the instance's pose.
extends Spatial

export var part = ""


func _ready():
	var mesh = _find(self)
	for child in get_children():
		remove_child(child)
		child.queue_free()
	if mesh == null:
		push_error("no part '%s' in %s" % [part, filename])
		return
	var drawn = MeshInstance.new()
	drawn.mesh = mesh
	drawn.cast_shadow = get_meta("cast_shadow") if has_meta("cast_shadow") else GeometryInstance.SHADOW_CASTING_SETTING_ON
	add_child(drawn)


func _find(node):
	for child in node.get_children():
		if child is MeshInstance and child.mesh and (child.name == part or child.mesh.resource_name == part):
			return child.mesh
		var below = _find(child)
		if below:
			return below
	return null
