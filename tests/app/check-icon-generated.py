#!/usr/bin/env python3
"""The committed icon files must be what the generator draws.

Usage: check-icon-generated.py GENERATOR RESOURCES_DIR

The Windows icon is compared byte for byte. The PNGs are compared pixel by pixel: the larger ones
come from rsvg-convert, whose anti-aliasing moves edge pixels by a few levels from one release of
it to the next (2.54 in Debian 12, 2.60 in Debian 13: by up to 3 levels), so each channel may
differ by TOLERANCE; a change to the drawing moves them by far more.
"""
import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

TOLERANCE = 4


def pixels(path):
    """Width, height and the premultiplied RGBA values of an 8-bit RGB or RGBA PNG, row by row."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[i] = (line[i] + nearest) & 0xFF
        rows.append(line)
        previous = line
    values = []
    for line in rows:
        for x in range(width):
            r, g, b = line[x * channels:x * channels + 3]
            a = line[x * channels + 3] if channels == 4 else 255
            values.append((r * a // 255, g * a // 255, b * a // 255, a))
    return width, height, values


def main():
    generator, resources = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    failures = 0
    with tempfile.TemporaryDirectory() as out:
        out = pathlib.Path(out)
        subprocess.run([sys.executable, str(generator), str(out)], check=True)
        for made in sorted(path for path in out.rglob("*") if path.is_file()):
            name = made.relative_to(out)
            committed = resources / name
            if made.suffix != ".png":
                same = made.read_bytes() == committed.read_bytes()
                print(f"{'ok' if same else 'FAIL'}: {name}{'' if same else ' differs'}")
                failures += not same
                continue
            made_width, made_height, made_pixels = pixels(made)
            width, height, committed_pixels = pixels(committed)
            if (made_width, made_height) != (width, height):
                print(f"FAIL: {name} is {width} x {height}, the generator makes {made_width} x {made_height}")
                failures += 1
                continue
            worst, where = 0, 0
            for i, (a, b) in enumerate(zip(made_pixels, committed_pixels)):
                difference = max(abs(p - q) for p, q in zip(a, b))
                if difference > worst:
                    worst, where = difference, i
            if worst > TOLERANCE:
                print(f"FAIL: {name}: pixel ({where % width}, {where // width}) is "
                      f"{committed_pixels[where]}, the generator makes {made_pixels[where]}")
                failures += 1
            else:
                print(f"ok: {name} (largest difference {worst} of {TOLERANCE} allowed)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
