#!/usr/bin/env python3
"""Draws the unit insignia shown on every page: a shield with a star over a chevron.

Writes into the folder given (default: resources/) insignia.bmp, a 105 x 104 bitmap with a
256-colour palette, and insignia@2x.bmp, the same drawing sampled at twice the resolution for
screens with a device pixel ratio above 1. Their background is palette entry 0, red 4, green 4,
blue 4; the window leaves pixels of that colour unpainted.
"""
import math
import pathlib
import struct
import sys

WIDTH, HEIGHT = 105, 104
CX = 52.0


def shield_half_width(y):
    if y < 6 or y > 100:
        return None
    if y <= 55:
        return 39.0
    t = (y - 55) / 45.0
    return 39.0 * math.sqrt(max(0.0, 1.0 - t * t))


def edge_distance(x, y):
    """How far (x, y) lies inside the shield's outline, or a negative number outside it."""
    half = shield_half_width(y)
    if half is None:
        return -1.0
    horizontal = half - abs(x - CX)
    vertical = min(y - 6, 100 - y)
    return min(horizontal, vertical * 1.6 if y > 55 else y - 6)


def in_star(x, y, cx=CX, cy=38.0, outer=19.0, inner=7.5):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def palette():
    colours = [(4, 4, 4)]
    colours += [(int(30 + 40 * t), int(50 + 60 * t), int(90 + 90 * t))
                for t in (i / 63 for i in range(64))]          # 1..64: steel blue, dark to light
    colours += [(int(150 + 100 * t), int(110 + 100 * t), int(20 + 60 * t))
                for t in (i / 63 for i in range(64))]          # 65..128: gold
    colours += [(int(120 + 100 * t), int(20 + 20 * t), int(20 + 20 * t))
                for t in (i / 31 for i in range(32))]          # 129..160: red
    while len(colours) < 256:
        grey = int(255 * (len(colours) - 161) / 94)
        colours.append((grey, grey, grey))
    return colours


def pixel(x, y, scale=1):
    """The palette entry of pixel (x, y) of the picture drawn at the given scale."""
    px, py = (x + 0.5) / scale, (y + 0.5) / scale
    depth = edge_distance(px, py)
    if depth < 0:
        return 0
    if depth < 4:
        return 65 + int(63 * min(1.0, 0.35 + depth / 6))      # gold rim, lit towards the inside
    if in_star(px, py):
        return 65 + int(63 * (1.0 - (py - 19) / 40))
    chevron = py + 0.85 * abs(px - CX)
    if 70 <= chevron <= 81:
        return 129 + int(31 * (1.0 - (chevron - 70) / 11))
    return 1 + int(63 * (1.0 - py / HEIGHT))


def write_bmp(path, scale=1):
    width, height = WIDTH * scale, HEIGHT * scale
    row_size = (width + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(height)):                           # bottom-up rows
        row = bytes(pixel(x, y, scale) for x in range(width))
        pixels += row + bytes(row_size - width)
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette())
    offset = 14 + 40 + len(colour_table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 3780 * scale,
                       3780 * scale, 256, 0)
    path.write_bytes(header + info + colour_table + bytes(pixels))


if __name__ == "__main__":
    folder = (pathlib.Path(sys.argv[1]) if len(sys.argv) > 1
              else pathlib.Path(__file__).resolve().parent.parent / "resources")
    write_bmp(folder / "insignia.bmp")
    write_bmp(folder / "insignia@2x.bmp", scale=2)
