#!/usr/bin/env python3
"""Draws the program icon: a shield with a star over three rising bars, 32 x 32 pixels in the
16 standard colours. Writes the Windows icon (one 4-bit image) and its 32 x 32 PNG copy, and
renders the larger PNGs for the desktop's icon theme from the vector drawing of the same shield
(resources/icons/keldmark.svg) with rsvg-convert, so that they stay crisp.

Usage: tools/make-icon.py [OUTPUT_DIR]   (default: resources/ beside this script's folder)
"""
import math
import pathlib
import struct
import subprocess
import sys
import zlib

SIZE = 32
THEME_SIDES = (48, 64, 128, 256)
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, NAVY, SILVER, GREY, YELLOW, BLUE, WHITE = 0, 1, 4, 7, 8, 11, 12, 15
TRANSPARENT = None


def in_shield(x, y):
    top, shoulder, tip = 2, 15, 30
    if y < top or y > tip - 1:
        return False
    half = 13.0
    if y > shoulder:
        half *= 1.0 - ((y - shoulder) / (tip - shoulder)) ** 1.7
    return abs(x + 0.5 - SIZE / 2) <= half


def in_star(x, y, cx, cy, outer, inner):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    px, py = x + 0.5, y + 0.5
    inside = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def draw():
    shield = [[in_shield(x, y) for x in range(SIZE)] for y in range(SIZE)]

    def depth(x, y):
        """Distance in pixels from the shield's edge, 0 on the outline."""
        for d in range(3):
            for dx, dy in ((d + 1, 0), (-d - 1, 0), (0, d + 1), (0, -d - 1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < SIZE and 0 <= ny < SIZE and shield[ny][nx]):
                    return d
        return 3

    bars = [(8, 12, 22), (14, 18, 19), (20, 24, 16)]  # left, right, top; all end on row 25
    image = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not shield[y][x]:
                row.append(TRANSPARENT)
                continue
            d = depth(x, y)
            if d == 0:
                colour = BLACK
            elif d == 1:
                colour = YELLOW
            elif y == 14:
                colour = YELLOW
            elif y < 14:
                colour = YELLOW if in_star(x, y, 16, 8.6, 5.6, 2.3) else NAVY
            else:
                colour = MAROON
                for left, right, top in bars:
                    if left <= x < right and top <= y <= 25:
                        colour = WHITE if x < right - 1 else SILVER
                    elif x == right and top < y <= 26 and left <= x:
                        colour = BLACK if y > top else colour
            row.append(colour)
        image.append(row)
    return image


def ico_bytes(image):
    xor_stride = SIZE // 2  # 4 bits a pixel; 16 bytes is already a multiple of 4
    and_stride = 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(image):  # bottom-up, as in every DIB
        for x in range(0, SIZE, 2):
            hi, lo = (c if c is not None else 0 for c in row[x:x + 2])
            xor.append(hi << 4 | lo)
        bits = 0
        for x, colour in enumerate(row):
            if colour is None:
                bits |= 1 << (SIZE - 1 - x)
        mask += bits.to_bytes(and_stride, "big")
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    assert len(xor) == xor_stride * SIZE
    image_data = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image_data), 6 + 16)
    return directory + entry + image_data


def png_bytes(image, scale):
    side = SIZE * scale
    raw = bytearray()
    for row in image:
        line = bytearray([0])
        for colour in row:
            rgba = (0, 0, 0, 0) if colour is None else PALETTE[colour] + (255,)
            line += bytes(rgba) * scale
        raw += bytes(line) * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    resources = pathlib.Path(__file__).resolve().parent.parent / "resources"
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else resources
    (out / "icons").mkdir(parents=True, exist_ok=True)
    image = draw()
    (out / "keldmark.ico").write_bytes(ico_bytes(image))
    (out / "icons" / f"keldmark-{SIZE}.png").write_bytes(png_bytes(image, 1))
    for side in THEME_SIDES:
        subprocess.run(["rsvg-convert", "--width", str(side), "--height", str(side),
                        "--output", str(out / "icons" / f"keldmark-{side}.png"),
                        str(resources / "icons" / "keldmark.svg")], check=True)


if __name__ == "__main__":
    main()
