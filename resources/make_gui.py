#!/usr/bin/env python3
"""Draws the widget images of program/Gui and the skins of program/Skins.

Standard library only; PNGs are written by hand (zlib + struct). Run from this
folder. Shapes are drawn from signed distances, so edges are anti-aliased
without supersampling. One palette for everything: a soft sea green for the
buttons, neutral greys for frames and tracks, white glyphs with a faint shadow.

The skins are JPEG files, which the standard library cannot write: they are
drawn by make_skins.py, which borrows the noise and colour helpers below."""

import math
import os
import struct
import zlib

GREEN_TOP = (120, 200, 160)
GREEN_BOTTOM = (40, 140, 100)
GREY_TOP = (190, 196, 200)
GREY_BOTTOM = (140, 146, 152)


def write_png(path, width, height, rgba):
    """rgba: flat list of (r, g, b, a) floats 0..255, rows top first."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            r, g, b, a = rgba[y * width + x]
            raw += bytes((clamp8(r), clamp8(g), clamp8(b), clamp8(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    blob = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    blob += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(blob)


def clamp8(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def coverage(distance):
    """Anti-aliased coverage of a pixel whose centre lies at a signed distance."""
    return max(0.0, min(1.0, 0.5 - distance))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (width * height)

    def over(self, x, y, colour, alpha):
        if alpha <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        i = y * self.width + x
        r, g, b, a = self.px[i]
        sa, da = alpha, a / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        out = [(colour[c] * sa + (r, g, b)[c] * da * (1 - sa)) / oa for c in range(3)]
        self.px[i] = (out[0], out[1], out[2], oa * 255)

    def shape(self, x0, y0, x1, y1, dist, paint):
        """Paints paint(x, y) where dist(x, y) <= 0, with soft edges."""
        for y in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                cx, cy = x + 0.5, y + 0.5
                cov = coverage(dist(cx, cy))
                if cov > 0:
                    colour, alpha = paint(cx, cy)
                    self.over(x, y, colour, alpha * cov)

    def save(self, path):
        write_png(path, self.width, self.height, self.px)


def rounded_box(cx, cy, hw, hh, radius):
    def dist(x, y):
        qx, qy = abs(x - cx) - hw + radius, abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius

    return dist


def circle(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def segment(ax, ay, bx, by, width):
    def dist(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - width / 2

    return dist


def union(*dists):
    return lambda x, y: min(d(x, y) for d in dists)


def vertical_gradient(top, bottom, y0, y1, alpha=1.0):
    return lambda x, y: (mix(top, bottom, max(0.0, min(1.0, (y - y0) / (y1 - y0)))), alpha)


def flat(colour, alpha=1.0):
    return lambda x, y: (colour, alpha)


# --- Buttons -----------------------------------------------------------------

STATES = 4  # normal, disabled, hot, pressed


def state_colours(state, top, bottom):
    if state == 1:  # disabled: washed-out grey
        grey_t, grey_b = sum(top) / 3, sum(bottom) / 3
        return mix(top, (grey_t,) * 3, 0.8), mix(bottom, (grey_b,) * 3, 0.8)
    if state == 2:  # hot: lighter
        return mix(top, (255, 255, 255), 0.25), mix(bottom, (255, 255, 255), 0.2)
    if state == 3:  # pressed: darker, light from below
        return mix(bottom, (0, 0, 0), 0.1), mix(top, (0, 0, 0), 0.1)
    return top, bottom


def button_face(c, ox, size, state, dist_for, vertical):
    """One button state in the cell starting at column ox."""
    top, bottom = state_colours(state, GREEN_TOP, GREEN_BOTTOM)
    inset = 2.0
    # soft drop shadow
    shadow = dist_for(ox, inset + 0.5, 1.5)
    c.shape(ox, 0, ox + size, size, lambda x, y: shadow(x, y) - 0.5,
            lambda x, y: ((0, 0, 0), 0.0 if state == 3 else 0.25))
    body = dist_for(ox, inset, 0)
    if vertical:
        paint = lambda x, y: (mix(top, bottom, (x - ox) / size), 1.0)
    else:
        paint = vertical_gradient(top, bottom, 0, size)
    c.shape(ox, 0, ox + size, size, body, paint)
    # rim: a slightly darker ring just inside the edge
    c.shape(ox, 0, ox + size, size, lambda x, y: abs(body(x, y) + 0.75) - 0.75,
            flat(mix(bottom, (0, 0, 0), 0.3), 0.6))
    # glossy highlight over the upper (or left) half
    gloss = dist_for(ox, inset + size * 0.1, 0)
    if vertical:
        half = lambda x, y: max(gloss(x, y), (x - ox) - size * 0.5)
        shine = lambda x, y: ((255, 255, 255), 0.35 * (1 - (x - ox) / (size * 0.5)))
    else:
        half = lambda x, y: max(gloss(x, y), y - size * 0.5)
        shine = lambda x, y: ((255, 255, 255), 0.35 * (1 - y / (size * 0.5)))
    if state != 1:
        c.shape(ox, 0, ox + size, size, half, shine)


def make_buttons(gui):
    size = 48

    def round_dist(ox, inset, dy):
        return circle(ox + size / 2, size / 2 + dy, size / 2 - inset)

    def square_dist(ox, inset, dy):
        return rounded_box(ox + size / 2, size / 2 + dy, size / 2 - inset, size / 2 - inset, 9)

    for name, dist_for, vertical in (
        ("CircleGreen.png", round_dist, False),
        ("CircleGreenV.png", round_dist, True),
        ("SquareGreen.png", square_dist, False),
    ):
        c = Canvas(size * STATES, size)
        for state in range(STATES):
            button_face(c, state * size, size, state, dist_for, vertical)
        c.save(os.path.join(gui, name))


# --- Glyphs ------------------------------------------------------------------


def arrow(cx, cy, size, direction):
    """A chevron pointing up, down, left or right."""
    s = size * 0.28
    w = size * 0.13
    if direction == "up":
        return union(segment(cx - s, cy + s / 2, cx, cy - s / 2, w), segment(cx, cy - s / 2, cx + s, cy + s / 2, w))
    if direction == "down":
        return union(segment(cx - s, cy - s / 2, cx, cy + s / 2, w), segment(cx, cy + s / 2, cx + s, cy - s / 2, w))
    if direction == "left":
        return union(segment(cx + s / 2, cy - s, cx - s / 2, cy, w), segment(cx - s / 2, cy, cx + s / 2, cy + s, w))
    return union(segment(cx - s / 2, cy - s, cx + s / 2, cy, w), segment(cx + s / 2, cy, cx - s / 2, cy + s, w))


def triangle(points):
    (ax, ay), (bx, by), (cx, cy) = points
    edges = [(ax, ay, bx, by), (bx, by, cx, cy), (cx, cy, ax, ay)]
    sign = -1 if (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 else 1

    def dist(x, y):
        worst = -1e9
        for x0, y0, x1, y1 in edges:
            nx, ny = (y1 - y0) * sign, -(x1 - x0) * sign
            length = math.hypot(nx, ny)
            worst = max(worst, -((x - x0) * nx + (y - y0) * ny) / length)
        return worst

    return dist


def symbol_shapes(cx, cy, s):
    """The symbols, in strip order."""
    k = s * 0.3
    w = s * 0.12
    return [
        triangle([(cx - k * 0.8, cy - k), (cx - k * 0.8, cy + k), (cx + k, cy)]),  # 0 play
        arrow(cx, cy, s, "left"),  # 1 back
        arrow(cx, cy, s, "up"),  # 2 up one folder
        union(segment(cx - k, cy, cx + k, cy, w), segment(cx, cy - k, cx, cy + k, w)),  # 3 plus
        segment(cx - k, cy, cx + k, cy, w),  # 4 minus
        union(segment(cx - k, cy - k, cx + k, cy + k, w), segment(cx - k, cy + k, cx + k, cy - k, w)),  # 5 close
        union(segment(cx - k, cy, cx - k * 0.2, cy + k * 0.8, w),
              segment(cx - k * 0.2, cy + k * 0.8, cx + k, cy - k * 0.7, w)),  # 6 tick
        arrow(cx, cy, s, "right"),  # 7 forward
        arrow(cx, cy, s, "down"),  # 8 down
        union(lambda x, y: abs(math.hypot(x - cx, y - cy) - k) - w / 2,
              segment(cx, cy - k * 1.3, cx, cy - k * 0.4, w)),  # 9 power / stop
        union(rounded_box(cx, cy + k * 0.2, k, k * 0.75, 2),
              rounded_box(cx - k * 0.45, cy - k * 0.6, k * 0.55, k * 0.3, 2)),  # 10 folder
        union(lambda x, y: abs(math.hypot(x - cx + k * 0.2, y - cy + k * 0.2) - k * 0.6) - w / 2,
              segment(cx + k * 0.25, cy + k * 0.25, cx + k, cy + k, w * 1.3)),  # 11 search
    ]


def glyph(c, dist, colour=(255, 255, 255), shadow=True):
    if shadow:
        c.shape(0, 0, c.width, c.height, lambda x, y: dist(x - 1, y - 1) - 0.5, flat((0, 0, 0), 0.35))
    c.shape(0, 0, c.width, c.height, dist, flat(colour))


def make_symbols(gui):
    cell = 32
    shapes_at = lambda i: symbol_shapes(i * cell + cell / 2, cell / 2, cell)
    count = len(shapes_at(0))
    c = Canvas(cell * count, cell)
    for i in range(count):
        glyph(c, shapes_at(i)[i])
    c.save(os.path.join(gui, "Symbols.png"))


def make_scrollbar(gui):
    """24-pixel cells: 0..9 track pieces, 10..13 arrow backgrounds by state,
    14 the thumb's grip, 15/16 up/down arrows, 17/18 left/right arrows."""
    cell = 24
    c = Canvas(cell * 19, cell)
    for i in range(10):  # track pieces: a flat groove, lighter with the index
        ox = i * cell
        tone = mix((200, 204, 208), (232, 234, 236), i / 9)
        c.shape(ox, 0, ox + cell, cell, rounded_box(ox + 12, 12, 11, 11, 4), flat(tone))
    for state in range(4):
        ox = (10 + state) * cell
        top, bottom = state_colours(state, GREY_TOP, GREY_BOTTOM)
        body = rounded_box(ox + 12, 12, 11, 11, 5)
        c.shape(ox, 0, ox + cell, cell, body, vertical_gradient(top, bottom, 0, cell))
        c.shape(ox, 0, ox + cell, cell, lambda x, y, b=body: abs(b(x, y) + 0.5) - 0.5, flat((110, 116, 122), 0.7))
    ox = 14 * cell  # grip: three short ridges
    for k in (-5, 0, 5):
        glyph(c, segment(ox + 12 + k, 8, ox + 12 + k, 16, 1.6), (235, 245, 240))
    for i, direction in enumerate(("up", "down", "left", "right")):
        ox = (15 + i) * cell
        glyph(c, arrow(ox + 12, 12, cell, direction), (60, 66, 72), shadow=False)
    c.save(os.path.join(gui, "Scrollbar.png"))


def make_minimise(gui):
    cell = 24
    c = Canvas(cell * 4, cell)
    for state in range(4):
        ox = state * cell
        top, bottom = state_colours(state, GREY_TOP, GREY_BOTTOM)
        c.shape(ox, 0, ox + cell, cell, rounded_box(ox + 12, 12, 10.5, 10.5, 5), vertical_gradient(top, bottom, 0, cell))
        colour = (150, 150, 150) if state == 1 else (255, 255, 255)
        c.shape(ox, 0, ox + cell, cell, segment(ox + 7, 15, ox + 17, 15, 2.4), flat(colour))
    c.save(os.path.join(gui, "WinMinimize.png"))


# --- Frames and pictures ------------------------------------------------------


def make_tray(gui):
    """64 x 64 frame: a rounded light panel with a 23-pixel title band and a
    7-pixel border. Drawn near-white so that the skin tint shows through."""
    size = 64
    c = Canvas(size, size)
    body = rounded_box(32, 32, 31.5, 31.5, 8)
    c.shape(0, 0, size, size, lambda x, y: body(x, y) - 0.5, flat((0, 0, 0), 0.15))
    c.shape(0, 0, size, size, body, lambda x, y: (mix((255, 255, 255), (222, 222, 222), y / size), 1.0))
    c.shape(0, 0, size, size, lambda x, y: max(body(x, y), y - 22), vertical_gradient((250, 250, 250), (205, 205, 205), 0, 23))
    c.shape(0, 0, size, size, lambda x, y: abs(body(x, y) + 0.5) - 0.5, flat((120, 120, 120), 0.8))
    c.shape(0, 0, size, size, segment(1, 22.5, 63, 22.5, 1), flat((255, 255, 255), 0.7))
    c.save(os.path.join(gui, "Tray.png"))


def make_folder(gui):
    """Three renderings side by side: normal, hovered (lighter) and selected
    (drawn towards the selection blue)."""
    w, h = 96, 80
    c = Canvas(3 * w, h)
    looks = [lambda col: col,
             lambda col: mix(col, (255, 255, 255), 0.3),
             lambda col: mix(col, (60, 120, 230), 0.6)]
    for i, look in enumerate(looks):
        o = i * w
        back = union(rounded_box(o + 48, 44, 42, 30, 6), rounded_box(o + 26, 14, 18, 8, 4))
        c.shape(o, 0, o + w, h, lambda x, y: back(x - 2, y - 3) - 1, flat((0, 0, 0), 0.25))
        c.shape(o, 0, o + w, h, back, vertical_gradient(look((240, 200, 110)), look((215, 160, 60)), 6, 74))
        front = rounded_box(o + 48, 50, 42, 24, 6)
        c.shape(o, 0, o + w, h, front, vertical_gradient(look((255, 222, 140)), look((230, 180, 80)), 26, 74))
        c.shape(o, 0, o + w, h, lambda x, y: abs(front(x, y) + 0.5) - 0.5, flat(look((180, 130, 40)), 0.8))
        c.shape(o, 0, o + w, h, segment(o + 10, 28.5, o + 86, 28.5, 1), flat(look((255, 245, 210)), 0.9))
    c.save(os.path.join(gui, "JigFolder.png"))


def make_loupe(gui):
    size = 64
    c = Canvas(size, size)
    c.shape(0, 0, size, size, segment(40, 40, 58, 58, 9), vertical_gradient((110, 80, 60), (60, 40, 30), 40, 60))
    c.shape(0, 0, size, size, circle(26, 26, 20), lambda x, y: ((210, 235, 250), 0.35 + 0.25 * (y / 46)))
    c.shape(0, 0, size, size, lambda x, y: abs(math.hypot(x - 26, y - 26) - 20) - 2.5,
            vertical_gradient((235, 238, 240), (130, 136, 142), 4, 48))
    c.shape(0, 0, size, size, lambda x, y: max(abs(math.hypot(x - 26, y - 26) - 13) - 1.5, x - 22, y - 22),
            flat((255, 255, 255), 0.7))
    c.save(os.path.join(gui, "Loupe.png"))


def piece_outline(cx, cy, s):
    """A jigsaw piece: a square with a knob on the top and right, dents left and bottom."""
    box = rounded_box(cx, cy, s, s, s * 0.12)
    r = s * 0.32
    knobs = [circle(cx, cy - s - r * 0.6, r), circle(cx + s + r * 0.6, cy, r)]
    dents = [circle(cx - s + r * 0.4, cy, r), circle(cx, cy + s - r * 0.4, r)]

    def dist(x, y):
        d = min([box(x, y)] + [k(x, y) for k in knobs])
        for dent in dents:
            d = max(d, -dent(x, y))
        return d

    return dist


def make_watermark(gui):
    size = 128
    c = Canvas(size, size)
    piece = piece_outline(58, 70, 34)
    c.shape(0, 0, size, size, piece, flat((255, 255, 255), 0.18))
    c.shape(0, 0, size, size, lambda x, y: abs(piece(x, y)) - 1.5, flat((255, 255, 255), 0.35))
    c.save(os.path.join(gui, "Watermark.png"))


def make_mystery(gui):
    size = 128
    c = Canvas(size, size)
    piece = piece_outline(58, 70, 36)
    c.shape(0, 0, size, size, lambda x, y: piece(x - 3, y - 4) - 2, flat((0, 0, 0), 0.25))
    c.shape(0, 0, size, size, piece, vertical_gradient((130, 110, 200), (70, 50, 140), 20, 110))
    ring = lambda x, y: abs(math.hypot(x - 58, y - 60) - 14) - 4
    question = union(
        lambda x, y: max(ring(x, y), min(y - 60, 58 - x)),  # open at the lower left
        segment(58, 74, 58, 82, 8),
        circle(58, 96, 5),
    )
    glyph(c, question)
    c.save(os.path.join(gui, "Mystery.png"))


def make_broken(gui):
    size = 128
    c = Canvas(size, size)
    page = rounded_box(64, 64, 44, 36, 6)
    crack = lambda x, y: abs((x - 64) - 10 * math.sin((y - 28) / 9.0)) - 3

    def torn(x, y):
        return max(page(x, y), -crack(x, y))

    c.shape(0, 0, size, size, lambda x, y: torn(x - 3, y - 4) - 2, flat((0, 0, 0), 0.25))
    c.shape(0, 0, size, size, torn, vertical_gradient((236, 238, 240), (196, 200, 204), 28, 100))
    c.shape(0, 0, size, size, lambda x, y: max(page(x, y) + 6, -crack(x, y), -(y - 70)),
            lambda x, y: (mix((90, 150, 90), (60, 110, 70), (y - 70) / 30), 1.0))
    c.shape(0, 0, size, size, lambda x, y: max(circle(44, 48, 7)(x, y), -crack(x, y)), flat((240, 190, 80)))
    glyph(c, union(segment(48, 104, 80, 120, 5), segment(80, 104, 48, 120, 5)), (210, 60, 60))
    c.save(os.path.join(gui, "Broken.png"))


# --- Shared with make_skins.py ------------------------------------------------


def periodic_noise(rng, size, octaves):
    """Tileable smooth noise on a size x size torus, values about -1..1."""
    waves = []
    for k in range(octaves):
        for _ in range(3):
            fx, fy = rng.randint(-2 ** k - 1, 2 ** k + 1), rng.randint(-2 ** k - 1, 2 ** k + 1)
            waves.append((fx, fy, rng.uniform(0, 2 * math.pi), 1.0 / (k + 1)))
    total = sum(w[3] for w in waves)

    def noise(x, y):
        return sum(a * math.sin(2 * math.pi * (fx * x + fy * y) / size + p) for fx, fy, p, a in waves) / total * 1.8

    return noise


def main():
    program = "program"
    gui = os.path.join(program, "Gui")
    make_buttons(gui)
    make_symbols(gui)
    make_scrollbar(gui)
    make_minimise(gui)
    make_tray(gui)
    make_folder(gui)
    make_loupe(gui)
    make_watermark(gui)
    make_mystery(gui)
    make_broken(gui)


if __name__ == "__main__":
    main()
