#!/usr/bin/env python3
"""Draws the fun-piece templates, program/Pieces/*.asc: outlines of animals,
tools, letters and shapes, each a closed outline whose four sides replace a
piece's edges. Standard library only. Run from this folder; the outputs are
committed, so the game needs no python at build time.

A side is described in its own frame: t runs along the edge from one corner
(0) to the next (1) in edge direction (top and bottom left to right, left and
right top to bottom) and o is the distance out of the piece (negative: into
it), both in units of the piece's size. Every template is checked for
crossings and for the reader's limit of 81 points a side."""

import os

SIZE = 100
SAMPLES = 5  # points per control segment on a smooth side


def smooth(*ctrl):
    return ('c', list(ctrl))


def sharp(*ctrl):
    return ('l', list(ctrl))


STRAIGHT = sharp()


def mirror(side):
    """The same side seen from the other end (t -> 1 - t)."""
    kind, ctrl = side
    return (kind, [(1 - t, o) for t, o in reversed(ctrl)])


def catmull(p0, p1, p2, p3, u):
    return tuple(0.5 * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u * u +
                        (-a + 3 * b - 3 * c + d) * u * u * u)
                 for a, b, c, d in zip(p0, p1, p2, p3))


def sample(side):
    kind, ctrl = side
    pts = [(0.0, 0.0)] + list(ctrl) + [(1.0, 0.0)]
    if kind == 'l':
        return pts
    out = [pts[0]]
    ext = [pts[0]] + pts + [pts[-1]]
    for i in range(1, len(ext) - 2):
        for s in range(1, SAMPLES + 1):
            out.append(catmull(ext[i - 1], ext[i], ext[i + 1], ext[i + 2], s / SAMPLES))
    return out


def place(points, k):
    """Side k's points in template coordinates (y down)."""
    if k == 0:
        return [(t * SIZE, -o * SIZE) for t, o in points]
    if k == 1:
        return [(SIZE + o * SIZE, t * SIZE) for t, o in points]
    if k == 2:
        return [(t * SIZE, SIZE + o * SIZE) for t, o in points]
    return [(-o * SIZE, t * SIZE) for t, o in points]


def crosses(a, b, c, d):
    def orient(p, q, r):
        v = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
        return (v > 1e-9) - (v < -1e-9)
    return (orient(a, b, c) * orient(a, b, d) < 0 and orient(c, d, a) * orient(c, d, b) < 0)


def outline(sides):
    top, right, bottom, left = (place(sample(s), k) for k, s in enumerate(sides))
    for s in (top, right, bottom, left):
        assert len(s) <= 81, len(s)
    # Clockwise: top, right, bottom backwards, left backwards.
    nodes = top + right[1:] + bottom[::-1][1:] + left[::-1][1:-1]
    corners = (1, len(top), len(top) + len(right) - 1, len(top) + len(right) + len(bottom) - 2)
    n = len(nodes)
    for i in range(n):
        for j in range(i + 2, n):
            if i == 0 and j == n - 1:
                continue
            assert not crosses(nodes[i], nodes[(i + 1) % n], nodes[j], nodes[(j + 1) % n]), (i, j)
    return nodes, corners


def knob(tc, w, h):
    """A rounded knob of width w and height h (negative: a socket) at tc."""
    return [(tc - 0.3 * w, 0.02 * h), (tc - 0.45 * w, 0.55 * h), (tc - 0.3 * w, 0.95 * h),
            (tc, h), (tc + 0.3 * w, 0.95 * h), (tc + 0.45 * w, 0.55 * h), (tc + 0.3 * w, 0.02 * h)]


BULGE = smooth((0.5, 0.1))
CHEEK = smooth((0.3, 0.08), (0.6, 0.12), (0.85, 0.04))

TEMPLATES = {
    # Animals.
    'Cat': ('Cat', [sharp((0.12, 0), (0.22, 0.26), (0.38, 0.02), (0.62, 0.02), (0.78, 0.26), (0.88, 0)),
                    CHEEK, smooth((0.3, 0.03), (0.5, 0.1), (0.7, 0.03)), CHEEK]),
    'Fish': ('Fish', [smooth((0.3, 0.02), (0.5, 0.2), (0.62, 0.12), (0.7, 0.02)),
                      sharp((0.3, 0), (0.08, 0.28), (0.5, 0.08), (0.92, 0.28), (0.7, 0)),
                      sharp((0.45, 0), (0.55, 0.1), (0.62, 0)),
                      smooth((0.25, 0.08), (0.5, 0.14), (0.75, 0.08))]),
    'Rabbit': ('Rabbit', [smooth((0.22, 0.0), (0.2, 0.18), (0.27, 0.3), (0.34, 0.18), (0.36, 0.0),
                                 (0.5, -0.04), (0.64, 0.0), (0.66, 0.18), (0.73, 0.3), (0.8, 0.18),
                                 (0.78, 0.0)),
                          smooth((0.5, 0.1), (0.75, 0.12)), smooth((0.5, 0.05)),
                          smooth((0.5, 0.1), (0.75, 0.12))]),
    'Turtle': ('Turtle', [smooth((0.4, 0), (0.42, 0.15), (0.5, 0.22), (0.58, 0.15), (0.6, 0)),
                          sharp((0.15, 0), (0.2, 0.14), (0.3, 0.14), (0.35, 0), (0.65, 0),
                                (0.7, 0.14), (0.8, 0.14), (0.85, 0)),
                          sharp((0.45, 0), (0.5, 0.14), (0.55, 0)),
                          sharp((0.15, 0), (0.2, 0.14), (0.3, 0.14), (0.35, 0), (0.65, 0),
                                (0.7, 0.14), (0.8, 0.14), (0.85, 0))]),
    'Butterfly': ('Butterfly', [smooth((0.5, -0.1)),
                                smooth((0.15, 0.1), (0.3, 0.25), (0.45, 0.1), (0.55, 0.08),
                                       (0.7, 0.22), (0.85, 0.08)),
                                smooth((0.5, -0.1)),
                                smooth((0.15, 0.1), (0.3, 0.25), (0.45, 0.1), (0.55, 0.08),
                                       (0.7, 0.22), (0.85, 0.08))]),
    'Bird': ('Bird', [smooth((0.15, 0.05), (0.3, 0.16), (0.45, 0.05)),
                      sharp((0.5, 0), (0.6, 0.2), (0.7, 0.1), (0.8, 0.2), (0.9, 0)),
                      sharp((0.38, 0), (0.4, 0.15), (0.46, 0.15), (0.48, 0), (0.56, 0),
                            (0.58, 0.15), (0.64, 0.15), (0.66, 0)),
                      sharp((0.2, 0), (0.3, 0.22), (0.4, 0))]),
    # Tools.
    'Key': ('Key', [sharp((0.45, 0), (0.5, -0.12), (0.92, -0.12)),
                    sharp((0.35, 0), (0.35, 0.12), (0.45, 0.12), (0.45, 0.06), (0.55, 0.06),
                          (0.55, 0.16), (0.65, 0.16), (0.65, 0)),
                    sharp((0.45, 0), (0.5, -0.12), (0.92, -0.12)),
                    smooth((0.15, 0.05), (0.3, 0.2), (0.5, 0.26), (0.7, 0.2), (0.85, 0.05))]),
    'Hammer': ('Hammer', [sharp((0.12, 0), (0.12, 0.2), (0.88, 0.2), (0.88, 0)),
                          sharp((0.2, 0), (0.2, -0.24), (0.9, -0.24), (0.9, 0)),
                          smooth((0.5, 0.06)),
                          sharp((0.2, 0), (0.2, -0.24), (0.9, -0.24), (0.9, 0))]),
    'Wrench': ('Wrench', [sharp((0.2, 0), (0.3, -0.12), (0.7, -0.12), (0.8, 0)),
                          smooth((0.3, 0), (0.35, -0.2), (0.5, -0.26), (0.65, -0.2), (0.7, 0)),
                          sharp((0.2, 0), (0.3, -0.12), (0.7, -0.12), (0.8, 0)),
                          smooth((0.5, 0.16))]),
    # Letters.
    'LetterC': ('C', [BULGE, smooth((0.25, 0), (0.3, -0.3), (0.5, -0.4), (0.7, -0.3), (0.75, 0)),
                      BULGE, smooth((0.5, 0.15))]),
    'LetterE': ('E', [STRAIGHT, sharp((0.2, 0), (0.2, -0.3), (0.4, -0.3), (0.4, 0), (0.6, 0),
                                      (0.6, -0.3), (0.8, -0.3), (0.8, 0)),
                      STRAIGHT, STRAIGHT]),
    'LetterH': ('H', [sharp((0.35, 0), (0.35, -0.3), (0.65, -0.3), (0.65, 0)), STRAIGHT,
                      sharp((0.35, 0), (0.35, -0.3), (0.65, -0.3), (0.65, 0)), STRAIGHT]),
    'LetterI': ('I', [STRAIGHT, sharp((0.3, 0), (0.3, -0.3), (0.7, -0.3), (0.7, 0)),
                      STRAIGHT, sharp((0.3, 0), (0.3, -0.3), (0.7, -0.3), (0.7, 0))]),
    # Shapes.
    'Heart': ('Heart', [smooth((0.1, 0.12), (0.28, 0.22), (0.45, 0.08), (0.5, -0.04), (0.55, 0.08),
                               (0.72, 0.22), (0.9, 0.12)),
                        smooth((0.3, 0.1), (0.6, 0.06)),
                        sharp((0.3, 0.08), (0.5, 0.26), (0.7, 0.08)),
                        smooth((0.3, 0.1), (0.6, 0.06))]),
    'Star': ('Star', [sharp((0.38, -0.05), (0.5, 0.28), (0.62, -0.05))] * 4),
    'House': ('House', [sharp((0.2, 0.11), (0.2, 0.22), (0.3, 0.22), (0.3, 0.16), (0.5, 0.27)),
                        sharp((0.08, 0), (0.08, -0.1), (0.92, -0.1)),
                        sharp((0.42, 0), (0.42, -0.18), (0.58, -0.18), (0.58, 0)),
                        sharp((0.08, 0), (0.08, -0.1), (0.92, -0.1))]),
    'Tree': ('Tree', [smooth((0.1, 0.1), (0.3, 0.22), (0.5, 0.26), (0.7, 0.22), (0.9, 0.1)),
                      smooth((0.25, 0.12), (0.5, 0.06), (0.7, -0.12), (0.9, -0.14)),
                      sharp((0.4, 0), (0.4, 0.2), (0.6, 0.2), (0.6, 0)),
                      smooth((0.25, 0.12), (0.5, 0.06), (0.7, -0.12), (0.9, -0.14))]),
    'Mushroom': ('Mushroom', [smooth((0.15, 0.15), (0.5, 0.25), (0.85, 0.15)),
                              sharp((0.25, 0.05), (0.35, -0.22), (0.95, -0.22)),
                              smooth((0.5, 0.05)),
                              sharp((0.25, 0.05), (0.35, -0.22), (0.95, -0.22))]),
    'Crown': ('Crown', [sharp((0.1, 0.25), (0.3, 0.05), (0.5, 0.28), (0.7, 0.05), (0.9, 0.25)),
                        sharp((0.5, -0.08)), STRAIGHT, sharp((0.5, -0.08))]),
    'Cloud': ('Cloud', [smooth((0.25, 0.12), (0.5, 0.02), (0.75, 0.12))] * 4),
    'Sun': ('Sun', [sharp((0.25, 0), (0.33, 0.18), (0.41, 0), (0.59, 0), (0.67, 0.18),
                          (0.75, 0))] * 4),
    'Arrow': ('Arrow', [sharp((0.2, 0), (0.3, -0.12), (0.7, -0.12), (0.8, 0)),
                        sharp((0.25, 0), (0.5, 0.3), (0.75, 0)),
                        sharp((0.2, 0), (0.3, -0.12), (0.7, -0.12), (0.8, 0)),
                        sharp((0.25, 0), (0.5, -0.22), (0.75, 0))]),
}


def fmt(v):
    text = '%.1f' % v
    return '0.0' if text == '-0.0' else text


def main():
    folder = os.path.join('program', 'Pieces')
    os.makedirs(folder, exist_ok=True)
    for name, (title, sides) in sorted(TEMPLATES.items()):
        nodes, corners = outline(sides)
        lines = ['Title: %s' % title, 'Author: Tesserama (resources/make_pieces.py)',
                 'Corners: %d,%d,%d,%d' % corners]
        lines += ['%d,%s,%s' % (i + 1, fmt(x), fmt(y)) for i, (x, y) in enumerate(nodes)]
        with open(os.path.join(folder, name + '.asc'), 'w', newline='\r\n') as out:
            out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
