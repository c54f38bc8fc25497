#!/usr/bin/env python3
"""Draws the framework's own pictures (splash screen, dock title buttons) as PNG files."""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width


# A pattern piece, a cut line and a grain line, drawn in the lower right.
PIECE = [(300, 200), (470, 190), (490, 330), (320, 345), (300, 200)]
GRAIN = [((390, 215), (395, 320))]


def splash(x, y):
    t = y / 360.0
    r, g, b = int(18 + 20 * t), int(32 + 30 * t), int(64 + 60 * t)
    if any(near_segment(x, y, PIECE[i], PIECE[i + 1], 1.5) for i in range(len(PIECE) - 1)):
        return (230, 190, 90, 255)
    if any(near_segment(x, y, a, b, 1.0) for a, b in GRAIN):
        return (150, 170, 210, 255)
    if (x - 60) ** 2 + (y - 80) ** 2 < 30 ** 2 and (x - 60) ** 2 + (y - 80) ** 2 > 24 ** 2:
        return (230, 190, 90, 255)
    return (r, g, b, 255)


def icon(draw):
    def pixel(x, y):
        return (60, 60, 60, 255) if draw(x, y) else (0, 0, 0, 0)
    return pixel


ICONS = {
    'app_window_minimize.png': lambda x, y: 3 <= x <= 12 and 11 <= y <= 12,
    'app_window_maximize.png': lambda x, y: 3 <= x <= 12 and 3 <= y <= 12 and (x in (3, 12) or y in (3, 4, 12)),
    'app_window_restore.png': lambda x, y: (5 <= x <= 12 and 3 <= y <= 9 and (x in (5, 12) or y in (3, 9)))
    or (3 <= x <= 10 and 6 <= y <= 12 and (x in (3, 10) or y in (6, 12))),
    'close_2_pressed.png': lambda x, y: 3 <= x <= 12 and 3 <= y <= 12 and (abs(x - y) <= 0 or abs(x + y - 15) <= 0),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'src', 'images')
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, 'splashscreen.png'), 504, 360, splash)
    for name, draw in ICONS.items():
        write_png(os.path.join(out, name), 16, 16, icon(draw))


if __name__ == '__main__':
    main()
