"""The camera path both engines follow: a walk through the Gameplay house at
eye height, from the corridor through the living room into the nursery,
back, through the changing room and into the kitchen. Poses are given per
frame, so that each run and each engine draws the same views however fast
it draws them.

In the game's frame (left-handed, y up, +z north, a camera looks along +z):
yaw turns about +y (90 looks along +x), pitch about the camera's right
(positive looks down)."""
import math

EYE = 1.55
PITCH = 8.0
# (x, z) corners of the walk; doorways are the straight stretches.
CORNERS = [(-6.5, -7.0), (-4.2, -7.0), (-4.2, -4.5), (-4.2, -1.0), (-4.2, 2.6), (-3.0, 3.6),
           (-4.2, 1.5), (-4.2, -1.5), (-1.5, -3.0), (0.0, -3.0), (2.5, -3.0), (4.3, -1.5),
           (4.3, 0.0), (4.3, 1.8)]
LOOK_AHEAD = 1.2  # metres: the view turns towards the point this far along the walk


def _point_at(corners, lengths, s):
    s = max(0.0, min(s, lengths[-1]))
    for i in range(1, len(corners)):
        if s <= lengths[i] or i == len(corners) - 1:
            span = lengths[i] - lengths[i - 1]
            f = 0.0 if span == 0 else (s - lengths[i - 1]) / span
            (x0, z0), (x1, z1) = corners[i - 1], corners[i]
            return x0 + (x1 - x0) * f, z0 + (z1 - z0) * f
    return corners[-1]


def poses(frames):
    """`frames` poses (x, y, z, yaw, pitch) evenly along the walk."""
    lengths = [0.0]
    for (x0, z0), (x1, z1) in zip(CORNERS, CORNERS[1:]):
        lengths.append(lengths[-1] + math.hypot(x1 - x0, z1 - z0))
    out = []
    for i in range(frames):
        s = lengths[-1] * i / max(1, frames - 1)
        x, z = _point_at(CORNERS, lengths, s)
        ax, az = _point_at(CORNERS, lengths, s + LOOK_AHEAD)
        if (ax, az) == (x, z):  # the end: keep the last heading
            ax, az = _point_at(CORNERS, lengths, s) if not out else (x + math.sin(math.radians(out[-1][3])), z + math.cos(math.radians(out[-1][3])))
        yaw = math.degrees(math.atan2(ax - x, az - z))
        out.append((x, EYE, z, yaw, PITCH))
    return out


def write_engine_path(file, frames):
    with open(file, "w") as f:
        f.write("# x y z yaw pitch, one frame a line\n")
        for p in poses(frames):
            f.write("%.4f %.4f %.4f %.3f %.3f\n" % p)
