"""The camera paths both engines follow, one pose a frame, so that each run
and each engine draws the same views however fast it draws them:

- `autoplay` (the default): the route of a headless autoplay through the
  four levels of the Gameplay house, recorded by the game itself
  (`--record-camera`) and committed as bench/autoplay_path.txt, remade with
  `bench/measure.py --record-path`;
- `walk`: a walk of its own at eye height, from the corridor through the
  living room into the nursery, back, through the changing room and into
  the kitchen.

A pose is (x, y, z, yaw, pitch) in the game's frame (left-handed, y up,
+z north, a camera looks along +z): yaw turns about +y (90 looks along +x),
pitch about the camera's right (positive looks down)."""
import math
import os
import subprocess
import tempfile

RECORDED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "autoplay_path.txt")
# The recorded route: the autoplay's seed, and how many of its frames are kept.
SEED = 1
SAMPLE = 360
# A still stretch at a level's end is its complete panel: kept this long.
END_STILL_FRAMES = 60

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


def walk(frames):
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


def spread(items, count):
    """`count` of `items` evenly spread from the first to the last, in order."""
    if count >= len(items):
        return list(items)
    return [items[round(i * (len(items) - 1) / max(1, count - 1))] for i in range(count)]


def read_recorded(file=RECORDED):
    """The recorded route as [(level, pose)], level 0 to 3."""
    out, level = [], 0
    with open(file) as f:
        for line in f:
            words = line.split()
            if line.startswith("# level"):
                level = int(words[-1]) - 1
            elif words and not line.startswith("#"):
                out.append((level, tuple(float(w) for w in words)))
    return out


def route(kind, frames=None):
    """[(level, pose)] of the path `kind`: the recorded route (all of it, or
    `frames` of its poses evenly over its four levels), or the walk (level 0)."""
    if kind == "walk":
        return [(0, p) for p in walk(frames or 240)]
    poses = read_recorded()
    return spread(poses, frames) if frames else poses


def write_engine_path(poses, file, repeat_first=0):
    """The game's `--camera-path` file; the first pose held `repeat_first`
    frames more (the frames that warm a run up, not counted)."""
    with open(file, "w") as f:
        f.write("# x y z yaw pitch, one frame a line\n")
        for p in [poses[0]] * repeat_first + list(poses):
            f.write("%.4f %.4f %.4f %.3f %.3f\n" % p)


def levels_of_recording(poses):
    """The poses of each level in a whole-game recording. Each level's scene
    load puts the camera back at the player's pose in the scene file (the
    recording's first pose) for a frame or two before the level places it:
    those frames split the levels and are dropped; so is the still end of
    each level (its complete panel) beyond END_STILL_FRAMES."""
    spawn = poses[0]
    levels, current = [], []
    for p in poses:
        if p == spawn:
            if current:
                levels.append(current)
            current = []
        else:
            current.append(p)
    if current:
        levels.append(current)
    for poses_of_level in levels:
        still = 0
        while still + 1 < len(poses_of_level) and poses_of_level[-2 - still] == poses_of_level[-1]:
            still += 1
        del poses_of_level[len(poses_of_level) - max(0, still - END_STILL_FRAMES):]
    return levels


def record(game, file=RECORDED, seed=SEED, sample=SAMPLE):
    """Plays the whole game headless with the autoplay (a fresh data folder,
    the seed given), records the camera and writes `sample` of the poses in
    the house, evenly over the four levels' play, to `file`."""
    with tempfile.TemporaryDirectory(prefix="hushaby-route-") as tmp:
        recorded = os.path.join(tmp, "camera.txt")
        run = subprocess.run([game, "--headless", "--autoplay", "--seed", str(seed), "--data-dir",
                              os.path.join(tmp, "data"), "--record-camera", recorded],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            raise RuntimeError("the autoplay exited %d:\n%s" % (run.returncode, run.stderr[-2000:]))
        with open(recorded) as f:
            poses = [tuple(float(w) for w in line.split()) for line in f if line.strip() and not line.startswith("#")]
    levels = levels_of_recording(poses)
    if len(levels) != 4:
        raise RuntimeError("the autoplay's recording holds %d levels, not 4" % len(levels))
    played = [(i, p) for i, level in enumerate(levels) for p in level]
    kept = spread(played, sample)
    with open(file, "w") as f:
        f.write("# The camera of `hushaby --headless --autoplay --seed %d` through the four levels of the\n"
                "# Gameplay house: %d of its %d frames of play, evenly spread (remade by\n"
                "# bench/measure.py --record-path). x y z yaw pitch, one frame a line.\n" % (seed, len(kept), len(played)))
        level = None
        for i, p in kept:
            if i != level:
                level = i
                f.write("# level %d\n" % (i + 1))
            f.write("%.3f %.3f %.3f %.2f %.2f\n" % p)
    return [len(level) for level in levels], len(kept)
