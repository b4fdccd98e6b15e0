#!/usr/bin/python3
"""Draws the skins of program/Skins: three tileable background pictures and
three woven cloth textures, written as real JPEG files under the names the
settings use ("Skins/misty.jpg", "Skins/Textures/cloth001.jpg", ...).

The pictures tile: the noise is periodic over the picture, and the sizes are
multiples of the 16-pixel JPEG block, so no block straddles a tile edge.
Uses Debian's python3-pil for the JPEG writer; run from this folder with
/usr/bin/python3."""

import math
import os
import random

from PIL import Image

from make_gui import mix, periodic_noise

QUALITY = 90


def write_jpeg(path, size, rgb):
    picture = Image.new("RGB", (size, size))
    picture.putdata([tuple(max(0, min(255, int(round(c)))) for c in p) for p in rgb])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    picture.save(temporary, "JPEG", quality=QUALITY, optimize=True)
    os.replace(temporary, path)


def make_background(path, size, low, high, seed):
    rng = random.Random(seed)
    noise = periodic_noise(rng, size, 4)
    rgb = []
    for y in range(size):
        for x in range(size):
            t = max(0.0, min(1.0, 0.5 + 0.5 * noise(x, y)))
            rgb.append(mix(low, high, t))
    write_jpeg(path, size, rgb)


def make_cloth(path, size, base, seed):
    """A tileable woven texture: alternating threads with a little noise."""
    rng = random.Random(seed)
    noise = periodic_noise(rng, size, 3)
    rgb = []
    for y in range(size):
        for x in range(size):
            warp = 0.5 + 0.5 * math.sin(2 * math.pi * x / 4)
            weft = 0.5 + 0.5 * math.sin(2 * math.pi * y / 4)
            over = (x // 4 + y // 4) % 2
            thread = warp if over else weft
            shade = 0.86 + 0.1 * thread + 0.04 * noise(x, y)
            rgb.append(tuple(c * shade for c in base))
    write_jpeg(path, size, rgb)


def main():
    skins = os.path.join("program", "Skins")
    make_background(os.path.join(skins, "misty.jpg"), 128, (120, 140, 160), (190, 205, 215), 11)
    make_background(os.path.join(skins, "misc046.jpg"), 128, (150, 110, 80), (220, 190, 150), 12)
    make_background(os.path.join(skins, "meadow.jpg"), 128, (80, 130, 80), (170, 200, 140), 13)
    textures = os.path.join(skins, "Textures")
    make_cloth(os.path.join(textures, "cloth001.jpg"), 64, (235, 235, 235), 21)
    make_cloth(os.path.join(textures, "cloth002.jpg"), 64, (225, 215, 195), 22)
    make_cloth(os.path.join(textures, "cloth003.jpg"), 64, (205, 220, 230), 23)


if __name__ == "__main__":
    main()
