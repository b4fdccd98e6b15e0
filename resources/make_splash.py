#!/usr/bin/env python3
"""Draws the splash picture, program/Gui/Splash.png: a landscape cut into
jigsaw pieces, one piece lifted out, and the game's name. Standard library
only; the PNG is written by hand (zlib + struct). Run from this folder."""

import math
import struct
import zlib

WIDTH, HEIGHT = 480, 300
COLS, ROWS = 8, 5
CELL_W, CELL_H = WIDTH / COLS, HEIGHT / ROWS
KNOB = 0.19  # knob radius as a share of the smaller cell side

FONT = {  # 5 x 7 capitals
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
}


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def landscape(x, y):
    """The picture under the pieces: sky, sun, two rows of hills, a lake."""
    sky = mix((250, 190, 120), (70, 110, 180), max(0.0, 1 - y / (HEIGHT * 0.6)))
    colour = sky
    sun = math.hypot(x - WIDTH * 0.72, y - HEIGHT * 0.36)
    if sun < 34:
        colour = (255, 236, 170)
    elif sun < 60:
        colour = mix((255, 220, 150), sky, (sun - 34) / 26)
    far = HEIGHT * 0.55 + 18 * math.sin(x / 47.0) + 9 * math.sin(x / 13.0 + 1)
    near = HEIGHT * 0.68 + 22 * math.sin(x / 71.0 + 2) + 6 * math.sin(x / 9.0)
    if y > far:
        colour = mix((96, 120, 150), (70, 96, 120), min(1.0, (y - far) / 40))
    if y > near:
        colour = mix((70, 130, 70), (40, 90, 45), min(1.0, (y - near) / 60))
    if y > HEIGHT * 0.86:
        ripple = 0.5 + 0.5 * math.sin(y * 1.3 + math.sin(x / 17.0) * 2)
        colour = mix((60, 100, 150), (90, 140, 190), ripple * 0.6)
    return colour


def knob_sign(col, row, vertical):
    """Whether the knob on an inner edge points forward (+1) or back (-1)."""
    return 1 if (col * 7 + row * 13 + (5 if vertical else 0)) % 3 else -1


def owner(x, y):
    """The (col, row) of the piece that holds the point."""
    col = min(COLS - 1, int(x / CELL_W))
    row = min(ROWS - 1, int(y / CELL_H))
    radius = KNOB * min(CELL_W, CELL_H)
    # Knobs on the four edges of this cell, each owned by the cell it grows from.
    for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        nc, nr = col + dc, row + dr
        if not (0 <= nc < COLS and 0 <= nr < ROWS):
            continue
        if dc:
            edge_x = (col + (dc > 0)) * CELL_W
            sign = knob_sign(min(col, nc), row, True)  # +1: grows rightwards
            grows_from_left = sign > 0
            centre = (edge_x + sign * radius * 0.75, (row + 0.5) * CELL_H)
            grows_into_me = (grows_from_left and dc < 0) or (not grows_from_left and dc > 0)
        else:
            edge_y = (row + (dr > 0)) * CELL_H
            sign = knob_sign(col, min(row, nr), False)  # +1: grows downwards
            grows_from_top = sign > 0
            centre = ((col + 0.5) * CELL_W, edge_y + sign * radius * 0.75)
            grows_into_me = (grows_from_top and dr < 0) or (not grows_from_top and dr > 0)
        if grows_into_me and math.hypot(x - centre[0], y - centre[1]) < radius:
            return (nc, nr)
    return (col, row)


def draw():
    owners = [[owner(x + 0.5, y + 0.5) for x in range(WIDTH)] for y in range(HEIGHT)]
    lifted = (6, 3)
    shift = (-10, -12)
    pixels = [[landscape(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    out = [[None] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            me = owners[y][x]
            colour = pixels[y][x]
            if me == lifted:
                colour = (46, 40, 36)  # the hole the lifted piece left
            edge = (x + 1 < WIDTH and owners[y][x + 1] != me) or (
                y + 1 < HEIGHT and owners[y + 1][x] != me)
            if edge:
                colour = mix(colour, (20, 20, 20), 0.55)
            out[y][x] = colour
    # The lifted piece, with a soft shadow below it.
    for y in range(HEIGHT):
        for x in range(WIDTH):
            sx, sy = x - shift[0], y - shift[1]
            if 0 <= sx < WIDTH and 0 <= sy < HEIGHT and owners[sy][sx] == lifted:
                for dy in range(3, 8):
                    if y + dy < HEIGHT and x + dy < WIDTH:
                        out[y + dy][x + dy] = mix(out[y + dy][x + dy], (0, 0, 0), 0.12)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            sx, sy = x - shift[0], y - shift[1]
            if 0 <= sx < WIDTH and 0 <= sy < HEIGHT and owners[sy][sx] == lifted:
                colour = mix(pixels[sy][sx], (255, 255, 255), 0.08)
                rim = any(not (0 <= sx + dx < WIDTH and 0 <= sy + dy < HEIGHT)
                          or owners[sy + dy][sx + dx] != lifted
                          for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                out[y][x] = mix(colour, (20, 20, 20), 0.6) if rim else colour
    title(out)
    return out


def title(out):
    text, scale, gap = "TESSERAMA", 6, 6
    width = len(text) * 5 * scale + (len(text) - 1) * gap
    left, top = (WIDTH - width) // 2, 34
    for y in range(top - 12, top + 7 * scale + 12):  # a dark band behind the name
        for x in range(left - 18, left + width + 18):
            out[y][x] = mix(out[y][x], (10, 16, 30), 0.55)
    for index, letter in enumerate(text):
        for row, line in enumerate(FONT[letter]):
            for col, mark in enumerate(line):
                if mark != "#":
                    continue
                x0 = left + index * (5 * scale + gap) + col * scale
                y0 = top + row * scale
                for y in range(y0, y0 + scale):
                    for x in range(x0, x0 + scale):
                        out[y + 2][x + 2] = mix(out[y + 2][x + 2], (0, 0, 0), 0.6)
                for y in range(y0, y0 + scale):
                    for x in range(x0, x0 + scale):
                        out[y][x] = mix((255, 244, 214), (246, 200, 120), (y - top) / (7 * scale))


def write_png(path, rows):
    raw = bytearray()
    for row in rows:
        line = bytes(max(0, min(255, int(round(c)))) for pixel in row for c in pixel)
        raw.append(1)  # "sub" filter: gradients become runs of small numbers
        raw.extend(line[:3])
        raw.extend((line[i] - line[i - 3]) & 0xFF for i in range(3, len(line)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n")
        png.write(chunk(b"IHDR", header))
        png.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        png.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png("program/Gui/Splash.png", draw())
