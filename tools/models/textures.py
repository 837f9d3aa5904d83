# The house's textures, baked from seeded noise into tiling PNGs in
# scenes/resources/textures/: dark, worn surfaces for a house at night.
# Runs under Blender (`blender -b --factory-startup -noaudio --python`) or plain
# python3 with numpy; the PNG writer is our own so the bytes never change.
import os
import struct
import zlib

import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TEXTURES = os.path.join(ROOT, "scenes", "resources", "textures")


def write_png(name, rgb):
    """rgb: float array (h, w, 3) in 0..1, written as 8-bit sRGB-ish values."""
    img = np.clip(rgb * 255.0 + 0.5, 0, 255).astype(np.uint8)
    h, w, _ = img.shape
    raw = b"".join(b"\x00" + img[y].tobytes() for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(TEXTURES, exist_ok=True)
    with open(os.path.join(TEXTURES, name + ".png"), "wb") as f:
        f.write(png)


def value_noise(size, cells, rng):
    """Smooth noise that tiles: a random lattice of cells x cells, interpolated."""
    cx, cy = cells
    lattice = rng.random((cy, cx))
    ys = np.arange(size) * cy / size
    xs = np.arange(size) * cx / size
    y0 = np.floor(ys).astype(int)
    x0 = np.floor(xs).astype(int)
    fy = ys - y0
    fx = xs - x0
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    y1 = (y0 + 1) % cy
    x1 = (x0 + 1) % cx
    a = lattice[np.ix_(y0, x0)]
    b = lattice[np.ix_(y0, x1)]
    c = lattice[np.ix_(y1, x0)]
    d = lattice[np.ix_(y1, x1)]
    top = a + (b - a) * fx[None, :]
    bot = c + (d - c) * fx[None, :]
    return top + (bot - top) * fy[:, None]


def fbm(size, base_cells, octaves, rng, gain=0.5):
    total = np.zeros((size, size))
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        cells = (base_cells, base_cells) if np.isscalar(base_cells) else base_cells
        total += amp * value_noise(size, (cells[0] * 2 ** o, cells[1] * 2 ** o), rng)
        norm += amp
        amp *= gain
    return total / norm


def colour(rgb):
    return np.array(rgb, dtype=float)[None, None, :]


def mix(a, b, t):
    return a + (b - a) * t[..., None]


def grain(size, rng, stretch_cells, freq):
    """Wood grain: rings of a distorted coordinate, running along X."""
    warp = fbm(size, stretch_cells, 4, rng)
    y = np.arange(size)[:, None] / size
    rings = np.sin((y * freq + warp * 3.0) * 2 * np.pi)
    return 0.5 + 0.5 * rings


def stains(size, rng, cells=4, threshold=0.62):
    """Dark blotches: where low-frequency noise rises above threshold."""
    n = fbm(size, cells, 4, rng)
    return np.clip((n - threshold) / (1 - threshold), 0, 1)


def floor_boards(size=512):
    rng = np.random.default_rng(101)
    rows = 8  # boards across the tile
    base = colour((0.20, 0.13, 0.08))
    light = colour((0.33, 0.22, 0.13))
    g = grain(size, rng, (2, 16), 40)
    tone = np.zeros((size, size))
    y = np.arange(size)
    row = (y * rows) // size
    seam = np.zeros((size, size))
    for r in range(rows):
        offset = int(rng.integers(0, size))
        band = row == r
        tone[band, :] = rng.uniform(-0.25, 0.25)
        ends = (np.arange(size) + offset) % (size // 2) < 3
        seam[np.ix_(band, ends)] = 1.0
    edge = ((y * rows) % size) < (size // 128 + 2)
    seam[edge, :] = 1.0
    fine = fbm(size, 64, 2, rng)
    t = np.clip(g * 0.6 + tone[:, :] + 0.3 * fine, 0, 1)
    img = mix(base, light, t)
    wear = fbm(size, 3, 3, rng)
    img = img * (0.75 + 0.35 * wear[..., None])
    img = img * (1 - 0.8 * seam[..., None])
    img = img * (1 - 0.5 * stains(size, rng)[..., None])
    return img


def wallpaper(size=512):
    rng = np.random.default_rng(202)
    u = np.arange(size)[None, :] / size
    v = np.arange(size)[:, None] / size
    ground = colour((0.30, 0.27, 0.20))
    ink = colour((0.16, 0.19, 0.15))
    stripe = (np.abs(((u * 4) % 1) - 0.5) < 0.04).astype(float)
    # A damask-like motif: a diamond of petals in each of 2 x 2 cells.
    cu = (u * 2) % 1 - 0.5
    cv = (v * 2) % 1 - 0.5
    r = np.sqrt(cu ** 2 + cv ** 2)
    a = np.arctan2(cv, cu)
    petal = (r < 0.16 + 0.07 * np.cos(4 * a)).astype(float) - (r < 0.05).astype(float) * 0.7
    diamond = (np.abs(np.abs(cu) + np.abs(cv) - 0.36) < 0.015).astype(float)
    motif = np.clip(petal * 0.8 + diamond + stripe * 0.6, 0, 1)
    img = mix(ground, ink, motif * 0.75)
    paper = fbm(size, 16, 3, rng)
    img = img * (0.85 + 0.25 * paper[..., None])
    # Water damage running down from the top, and grime.
    drip = fbm(size, (24, 2), 3, rng)
    damp = np.clip((drip - 0.55) * 3, 0, 1) * (1 - v) ** 0.5
    img = mix(img, img * colour((0.55, 0.48, 0.35)), damp)
    img = img * (1 - 0.45 * stains(size, rng, 3, 0.6)[..., None])
    return img


def plaster(size=512):
    rng = np.random.default_rng(303)
    base = colour((0.36, 0.35, 0.32))
    n = fbm(size, 8, 5, rng)
    img = base * (0.8 + 0.35 * n[..., None])
    # Hairline cracks: thin ridges of warped noise.
    c = fbm(size, 4, 4, rng)
    crack = np.clip(1 - np.abs(c - 0.5) * 60, 0, 1)
    img = img * (1 - 0.55 * crack[..., None])
    img = mix(img, img * colour((0.7, 0.6, 0.4)), stains(size, rng, 3, 0.6) * 0.8)
    return img


def skirting(size=256):
    rng = np.random.default_rng(404)
    paint = colour((0.30, 0.28, 0.24))
    wood = colour((0.16, 0.10, 0.06))
    v = np.arange(size)[:, None] / size
    n = fbm(size, 8, 4, rng)
    chips = np.clip((fbm(size, 16, 3, rng) - 0.68) * 8, 0, 1)
    img = mix(paint * (0.85 + 0.2 * n[..., None]), wood, chips)
    # A moulding line near the top and a dark scuffed foot.
    line = (np.abs(v - 0.2) < 0.02).astype(float) * np.ones((1, size))
    img = img * (1 - 0.5 * line[..., None])
    img = img * (0.6 + 0.4 * np.clip(v * 3, 0, 1))[..., None] ** 0.1
    img = img * (1 - 0.35 * np.clip((v - 0.85) * 6, 0, 1))[..., None]
    return img


def door_wood(size=256):
    rng = np.random.default_rng(505)
    dark = colour((0.13, 0.075, 0.045))
    light = colour((0.27, 0.16, 0.09))
    g = grain(size, rng, (2, 6), 14)
    fine = fbm(size, 48, 2, rng)
    img = mix(dark, light, np.clip(g * 0.7 + fine * 0.3, 0, 1))
    img = img * (0.8 + 0.3 * fbm(size, 3, 3, rng)[..., None])
    img = img * (1 - 0.4 * stains(size, rng, 3, 0.6)[..., None])
    return img.transpose(1, 0, 2)  # grain runs up the door


def painted_wood(size=256):
    """The nursery's white paint gone grey, wood showing where it wore."""
    rng = np.random.default_rng(606)
    paint = colour((0.62, 0.60, 0.55))
    wood = colour((0.26, 0.18, 0.11))
    n = fbm(size, 8, 4, rng)
    chips = np.clip((fbm(size, 12, 4, rng) - 0.66) * 7, 0, 1)
    img = mix(paint * (0.82 + 0.25 * n[..., None]), wood, chips)
    img = img * (1 - 0.3 * stains(size, rng, 3, 0.62)[..., None])
    return img


def weave(size, rng, cells):
    """A plain weave: alternating over/under threads."""
    u = np.arange(size)[None, :] * cells / size
    v = np.arange(size)[:, None] * cells / size
    over = ((np.floor(u) + np.floor(v)) % 2).astype(float)
    thread_u = 0.5 + 0.5 * np.cos((u % 1) * 2 * np.pi)
    thread_v = 0.5 + 0.5 * np.cos((v % 1) * 2 * np.pi)
    return over * thread_v + (1 - over) * thread_u


def fabric_bed(size=256):
    """A faded patchwork quilt."""
    rng = np.random.default_rng(707)
    patches = [(0.34, 0.30, 0.26), (0.24, 0.27, 0.30), (0.33, 0.24, 0.22), (0.28, 0.29, 0.22)]
    n = 4
    cell = size // n
    img = np.zeros((size, size, 3))
    for j in range(n):
        for i in range(n):
            img[j * cell:(j + 1) * cell, i * cell:(i + 1) * cell] = patches[int(rng.integers(0, 4))]
    y = np.arange(size)
    stitch = ((y % cell) < 2)
    img[stitch, :] *= 0.55
    img[:, stitch] *= 0.55
    img = img * (0.8 + 0.25 * weave(size, rng, 64)[..., None])
    img = img * (0.8 + 0.3 * fbm(size, 4, 3, rng)[..., None])
    img = img * (1 - 0.35 * stains(size, rng, 3, 0.62)[..., None])
    return img


def fabric_sofa(size=256):
    """Old velvet, wine red, rubbed bare in patches."""
    rng = np.random.default_rng(808)
    deep = colour((0.20, 0.06, 0.07))
    worn = colour((0.36, 0.22, 0.19))
    n = fbm(size, 6, 4, rng)
    rub = np.clip((fbm(size, 4, 3, rng) - 0.55) * 4, 0, 1)
    img = mix(deep * (0.8 + 0.4 * n[..., None]), worn, rub)
    img = img * (0.85 + 0.2 * weave(size, rng, 48)[..., None])
    return img


def swaddle(size=256):
    """The baby's blanket: a soft pale knit with a faint blue check."""
    rng = np.random.default_rng(909)
    base = colour((0.78, 0.80, 0.84))
    blue = colour((0.52, 0.62, 0.78))
    u = np.arange(size)[None, :] / size
    v = np.arange(size)[:, None] / size
    check = ((np.abs(((u * 4) % 1) - 0.5) < 0.06) | (np.abs(((v * 4) % 1) - 0.5) < 0.06)).astype(float)
    img = mix(base, blue, check * 0.7)
    knit = 0.5 + 0.5 * np.sin(u * size * np.pi / 2) * np.sin(v * size * np.pi / 4)
    img = img * (0.9 + 0.1 * knit[..., None])
    img = img * (0.9 + 0.12 * fbm(size, 8, 3, rng)[..., None])
    return img


def shroud(size=256):
    """The ghost's rags: grey-green cloth, torn, mottled with mould."""
    rng = np.random.default_rng(1001)
    pale = colour((0.52, 0.55, 0.50))
    rot = colour((0.18, 0.20, 0.16))
    n = fbm(size, 6, 5, rng)
    img = mix(pale, rot, np.clip((n - 0.35) * 1.8, 0, 1))
    streak = fbm(size, (32, 2), 3, rng)
    img = img * (0.8 + 0.3 * streak[..., None])
    return img


ALL = {
    "floor_boards": floor_boards, "wallpaper": wallpaper, "plaster": plaster, "skirting": skirting,
    "door_wood": door_wood, "painted_wood": painted_wood, "fabric_bed": fabric_bed,
    "fabric_sofa": fabric_sofa, "swaddle": swaddle, "shroud": shroud,
}

if __name__ == "__main__":
    for name, make in ALL.items():
        write_png(name, make())
        print("TEXTURE", name)
