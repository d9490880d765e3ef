#!/usr/bin/env python3
"""Draws Tolvane's icon and writes every form the two front ends use.

The picture is drawn from geometry, so it is the same at every size:
a blue rounded square with a faint grid and an amber logarithmic curve.

Writes, next to this script:
  tolvane-SIZE.png                 the Linux icon (hicolor theme) at 16, 24,
                                   32, 48, 64, 128 and 256 pixels
  tolvane.ico                      the two 32 x 32 images in one file
  icon_30001.bin                   RT_ICON data: 32 x 32, 256 colours
  icon_30002.bin                   RT_ICON data: 32 x 32, 32 bits with alpha
  icon_group.bin                   RT_GROUP_ICON data naming 30001 and 30002
Run it again after changing the picture; its outputs are committed.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)

TOP = (0x2F, 0x74, 0xC0)
BOTTOM = (0x17, 0x3A, 0x6E)
EDGE = (0x10, 0x2A, 0x52)
CURVE = (0xFF, 0xC8, 0x4A)
GRID = (0xFF, 0xFF, 0xFF)


class Geometry:
    """Lengths of the picture in unit space for one size.

    The picture is designed on a 32-pixel grid. Sizes that are whole
    multiples of it scale that design exactly; the others would put the
    outline, the border and the grid lines across pixel edges and blur them,
    so there every straight line is snapped to whole pixels, at least one
    wide.
    """

    def __init__(self, size):
        scale = size / 32
        if size % 32 == 0:
            length = lambda design: design / 32
            self.grid_rows = [(line - 0.45 / 32, line + 0.45 / 32)
                              for line in (0.30, 0.50, 0.70)]
        else:
            length = lambda design: max(1, round(design * scale)) / size
            width = max(1, round(0.9 * scale))
            self.grid_rows = []
            for line in (0.30, 0.50, 0.70):
                top = round(line * size - width / 2)
                self.grid_rows.append((top / size, (top + width) / size))
        self.margin = length(1.0)
        self.radius = length(6.0)
        self.border = length(1.2)
        # The curve cannot be snapped; it stays at least 1.5 pixels wide.
        self.curve = max(1.35 / 32, 0.75 / size)


def rounded_square_distance(geometry, x, y):
    """Signed distance to the rounded square; negative inside (unit space)."""
    half, radius = 0.5 - geometry.margin, geometry.radius
    qx = abs(x - 0.5) - (half - radius)
    qy = abs(y - 0.5) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def curve_points():
    points = []
    for i in range(65):
        t = i / 64
        value = math.log10(1 + 99 * t) / 2  # 0 .. 1, a log scale
        points.append((0.17 + 0.66 * t, 0.80 - 0.58 * value))
    return points


CURVE_POINTS = curve_points()


def distance_to_curve(x, y):
    best = 1e9
    for (ax, ay), (bx, by) in zip(CURVE_POINTS, CURVE_POINTS[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
    return best


def over(under, colour, alpha):
    return tuple(u + (c - u) * alpha for u, c in zip(under, colour))


def shade(geometry, x, y):
    """RGBA (0..1 floats for alpha, 0..255 for colour) at a unit-space point."""
    d = rounded_square_distance(geometry, x, y)
    if d > 0:
        return (0, 0, 0), 0.0
    colour = over(BOTTOM, TOP, 1 - y)
    if d > -geometry.border:
        colour = EDGE
    for top, bottom in geometry.grid_rows:
        if top < y < bottom and d < -geometry.border:
            colour = over(colour, GRID, 0.22)
    if distance_to_curve(x, y) < geometry.curve:
        colour = CURVE
    return colour, 1.0


def render(size):
    """Rows of (r, g, b, a) bytes, top row first, 4 x 4 supersampled."""
    geometry = Geometry(size)
    samples = 4
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour, alpha = shade(geometry, x, y)
                    for i in range(3):
                        acc[i] += colour[i] * alpha
                    acc[3] += alpha
            n = samples * samples
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) +
                           (round(alpha * 255),))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def median_cut(colours, count):
    """A palette of at most `count` colours for the given list of RGB tuples."""
    boxes = [colours]
    while len(boxes) < count:
        boxes.sort(key=lambda box: max(max(c[i] for c in box) - min(c[i] for c in box)
                                       for i in range(3)) if len(box) > 1 else -1)
        box = boxes.pop()
        if len(box) < 2:
            boxes.append(box)
            break
        axis = max(range(3), key=lambda i: max(c[i] for c in box) - min(c[i] for c in box))
        box.sort(key=lambda c: c[axis])
        boxes += [box[:len(box) // 2], box[len(box) // 2:]]
    return [tuple(round(sum(c[i] for c in box) / len(box)) for i in range(3)) for box in boxes]


def and_mask(rows):
    """1 bit a pixel, bottom row first, rows padded to 32 bits; 1 = transparent."""
    data = b""
    for row in reversed(rows):
        bits = 0
        for pixel in row:
            bits = (bits << 1) | (1 if pixel[3] < 128 else 0)
        data += bits.to_bytes(len(row) // 8, "big").ljust(4 * ((len(row) + 31) // 32), b"\0")
    return data


def dib(rows, bits):
    size = len(rows)
    mask = and_mask(rows)
    if bits == 32:
        palette = b""
        pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    else:
        opaque = [p[:3] for row in rows for p in row if p[3] >= 128]
        colours = median_cut(sorted(set(opaque)), 255) + [(0, 0, 0)]
        colours += [(0, 0, 0)] * (256 - len(colours))
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)

        def nearest(p):
            if p[3] < 128:
                return 255
            return min(range(255), key=lambda i: sum((p[k] - colours[i][k]) ** 2 for k in range(3)))

        pixels = b"".join(bytes(nearest(p) for p in row) for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0,
                         len(pixels) + len(mask), 0, 0, 256 if bits == 8 else 0, 0)
    return header + palette + pixels + mask


def main():
    small = render(32)
    images = [(30001, 8, dib(small, 8)), (30002, 32, dib(small, 32))]

    outputs = {
        f"tolvane-{size}.png": png(small if size == 32 else render(size))
        for size in PNG_SIZES
    }
    outputs.update({
        "icon_30001.bin": images[0][2],
        "icon_30002.bin": images[1][2],
        "icon_group.bin": struct.pack("<HHH", 0, 1, len(images)) + b"".join(
            struct.pack("<BBBBHHIH", 32, 32, 0, 0, 1, bits, len(data), ident)
            for ident, bits, data in images),
    })
    offset = 6 + 16 * len(images)
    ico = struct.pack("<HHH", 0, 1, len(images))
    for _, bits, data in images:
        ico += struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    outputs["tolvane.ico"] = ico + b"".join(data for _, _, data in images)

    for name, data in outputs.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)
        print(f"wrote {name} ({len(data)} bytes)")


if __name__ == "__main__":
    main()
