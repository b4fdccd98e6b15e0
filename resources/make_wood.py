#!/usr/bin/env python3
"""Draws the wood texture of the wooden piece sides, program/Gui/Wood.bmp: an
uncompressed 8-bit palette BMP of 128 x 128 pixels with a grain that runs
across the picture and tiles in both directions (side bands repeat it).
Standard library only; the BMP is written by hand. Run from this folder.

Palette index 0 is never used by a pixel: a side band byte of 0 means "no
wood here", so every grain value maps to 1..255."""

import math
import random
import struct

SIZE = 128
RINGS = 6  # whole number of rings down the picture, so it tiles vertically
LIGHT = (222, 172, 112)
DARK = (112, 64, 30)


def periodic_noise(rng, octaves):
    """Sum of sines whose periods divide SIZE in x, so the noise tiles."""
    waves = []
    for _ in range(octaves):
        fx = rng.randint(1, 6)
        fy = rng.randint(0, 2)
        waves.append((fx, fy, rng.uniform(0, 2 * math.pi), rng.uniform(0.08, 0.3) / fx))
    def noise(x, y):
        return sum(a * math.sin(2 * math.pi * (fx * x + fy * y) / SIZE + p)
                   for fx, fy, p, a in waves)
    return noise


def grain(x, y, warp, fibre):
    rings = RINGS * y / SIZE + warp(x, y)
    ring = rings - math.floor(rings)
    # Early wood is light and wide; late wood is a narrow dark line.
    shade = ring ** 3
    return min(1.0, max(0.0, 0.15 + 0.7 * shade + 0.15 * fibre(x, y)))


def palette():
    entries = [(0, 0, 0)]
    for i in range(1, 256):
        t = (i - 1) / 254
        entries.append(tuple(round(LIGHT[c] + (DARK[c] - LIGHT[c]) * t) for c in range(3)))
    return entries


def write_bmp(path, pixels):
    stride = SIZE  # 128 is already a multiple of 4
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, stride * SIZE, 2835, 2835, 256, 256)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette())
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + stride * SIZE, 0, 0, offset)
    rows = b"".join(bytes(pixels[y]) for y in reversed(range(SIZE)))  # bottom row first
    with open(path, "wb") as out:
        out.write(header + info + colours + rows)


def main():
    rng = random.Random(1907)
    warp = periodic_noise(rng, 5)
    fibre = periodic_noise(rng, 8)
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            # Fine streaks along the grain, periodic in x.
            streak = 0.5 + 0.5 * math.sin(2 * math.pi * 17 * y / SIZE + 3 * math.sin(2 * math.pi * x / SIZE))
            g = grain(x, y, warp, lambda a, b: fibre(a, b) + 0.3 * streak)
            row.append(1 + round(g * 254))
        pixels.append(row)
    write_bmp("program/Gui/Wood.bmp", pixels)


if __name__ == "__main__":
    main()
