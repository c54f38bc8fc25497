#!/usr/bin/env python3
"""Draws the framework's own pictures and the program's (window icon, lock) as PNG files.

Run: python3 libZanGui/tools/make_artwork.py [framework images folder] [program images folder]
"""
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


CLEAR = (0, 0, 0, 0)
BODY = (70, 90, 120, 255)
PAPER = (245, 245, 235, 255)
LINE = (30, 30, 30, 255)
NET = (40, 150, 210, 255)
BLADE = (200, 60, 50, 255)
BADGE = (40, 170, 70, 255)
GOLD = (230, 190, 90, 255)
NIGHT = (18, 32, 64, 255)
GREY = (60, 60, 60, 255)
MIST = (150, 170, 210, 255)


def rect(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def ring(x, y, cx, cy, r, w):
    d = math.hypot(x - cx, y - cy)
    return r - w <= d <= r


def disc(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) <= r


def shape_pixel(draw):
    """A pixel function from a drawing that gives a colour or None (clear)."""
    def pixel(x, y):
        c = draw(x, y)
        return c if c is not None else CLEAR
    return pixel


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width


def on_polyline(x, y, points, width):
    return any(near_segment(x, y, points[i], points[i + 1], width) for i in range(len(points) - 1))


# A pattern piece, a cut line and a grain line, drawn in the lower right.
PIECE = [(300, 200), (470, 190), (490, 330), (320, 345), (300, 200)]
GRAIN = [((390, 215), (395, 320))]


def splash(x, y):
    t = y / 360.0
    r, g, b = int(18 + 20 * t), int(32 + 30 * t), int(64 + 60 * t)
    if on_polyline(x, y, PIECE, 1.5):
        return GOLD
    if any(near_segment(x, y, a, b, 1.0) for a, b in GRAIN):
        return MIST
    if (x - 60) ** 2 + (y - 80) ** 2 < 30 ** 2 and (x - 60) ** 2 + (y - 80) ** 2 > 24 ** 2:
        return GOLD
    return (r, g, b, 255)


def icon(draw):
    return shape_pixel(lambda x, y: GREY if draw(x, y) else None)


ICONS = {
    'app_window_minimize.png': lambda x, y: 3 <= x <= 12 and 11 <= y <= 12,
    'app_window_maximize.png': lambda x, y: 3 <= x <= 12 and 3 <= y <= 12 and (x in (3, 12) or y in (3, 4, 12)),
    'app_window_restore.png': lambda x, y: (5 <= x <= 12 and 3 <= y <= 9 and (x in (5, 12) or y in (3, 9)))
    or (3 <= x <= 10 and 6 <= y <= 12 and (x in (3, 10) or y in (6, 12))),
    'close_2_pressed.png': lambda x, y: 3 <= x <= 12 and 3 <= y <= 12 and (abs(x - y) <= 0 or abs(x + y - 15) <= 0),
}


# Tree markers, 12 x 12: a row to open points right, an open row down.
def expand_marker(x, y):
    return GREY if 3 <= x <= 8 and abs(y - 5.5) <= (x - 3) * -0.5 + 3 else None


def collapse_marker(x, y):
    return GREY if 3 <= y <= 8 and abs(x - 5.5) <= (y - 3) * -0.5 + 3 else None


# Delete, 16 x 12: a red cross.
def delete(x, y):
    return BLADE if rect(x, y, 3, 1, 12, 10) and (abs((x - 3) - (y - 1)) <= 1 or abs((x - 3) + (y - 1) - 9) <= 1) else None


# Online, 16 x 16: a globe.
def online(x, y):
    if not disc(x, y, 7.5, 7.5, 7):
        return None
    if ring(x, y, 7.5, 7.5, 7, 1) or abs(y - 7.5) < 0.6 or abs(x - 7.5) < 0.6:
        return BODY
    if abs(math.hypot((x - 7.5) / 3.5, (y - 7.5) / 7) - 1) < 0.15:
        return BODY
    return NET


# A page with a folded corner, 32 x 32, and what stands on it.
def page(x, y):
    if not rect(x, y, 6, 2, 25, 29) or x - 19 > y - 2:  # outside, or beyond the folded corner
        return None
    if x in (6, 25) or y in (2, 29) or x - 19 == y - 2 or (x == 19 and y <= 8) or (y == 8 and x >= 19):
        return LINE
    return PAPER


def pattern_doc(x, y):
    c = page(x, y)
    if c is PAPER and on_polyline(x, y, [(10, 12), (20, 11), (21, 24), (11, 25), (10, 12)], 0.8):
        return GOLD
    return c


def marker_doc(x, y):
    c = page(x, y)
    if c is PAPER:
        for x0, y0, x1, y1, colour in ((9, 11, 14, 18, GOLD), (16, 11, 22, 15, NET), (16, 17, 22, 26, BLADE),
                                       (9, 20, 14, 26, NET)):
            if rect(x, y, x0, y0, x1, y1):
                return colour
    return c


def new_doc(x, y):
    if disc(x, y, 23, 23, 8):
        return PAPER if rect(x, y, 22, 18, 24, 28) or rect(x, y, 18, 22, 28, 24) else BADGE
    return page(x, y)


def padlock(x, y, size):
    """A padlock filling a size x size square: a shackle over a gold body."""
    k = size / 32.0
    if rect(x, y, 6 * k, 14 * k, 26 * k - 1, 30 * k - 1):
        return LINE if disc(x, y, 16 * k - 0.5, 21 * k, 2.2 * k) or rect(x, y, 15 * k - 0.5, 21 * k, 16 * k, 26 * k) \
            else GOLD
    if y < 14 * k and ring(x, y, 16 * k - 0.5, 13 * k, 8 * k, 3 * k):
        return GREY
    return None


def locked(x, y):
    return padlock(x, y, 32)


def lock_filled(x, y):
    if y < 5.5 and ring(x, y, 5.5, 5.5, 4, 1.5):
        return GREY
    return GREY if rect(x, y, 1, 5, 10, 11) else None


# The marker of an alternate tool button, 6 x 6: a wedge for the button's lower right corner.
def tool_extension(x, y):
    return GREY if x + y >= 5 else None


# The user, 120 x 70: head and shoulders.
def user(x, y):
    if disc(x, y, 60, 20, 12.6):
        return BODY
    if y >= 38 and math.hypot((x - 60) / 30.0, (y - 68) / 30.0) <= 0.98:
        return BODY
    return None


# A share, 32 x 32: a folder with its owner in front.
def owner(x, y):
    if disc(x, y, 23, 19, 4) or (y >= 25 and math.hypot((x - 23) / 7.0, (y - 31) / 6.0) <= 1):
        return BODY
    if rect(x, y, 3, 8, 14, 11) or rect(x, y, 3, 11, 28, 25):
        return LINE if x == 3 or y == 25 or (y == 8 and x <= 14) or (y == 11 and x >= 14) or x == 28 else GOLD
    return None


# A store, 100 x 70: a cabinet of two drawers.
def store(x, y):
    if not rect(x, y, 28, 4, 72, 66):
        return None
    if x in (28, 72) or y in (4, 35, 66):
        return LINE
    if rect(x, y, 44, 16, 56, 21) or rect(x, y, 44, 47, 56, 52):
        return PAPER
    return BODY


# The program's icon, 64 x 64: a pattern piece on the splash screen's night.
def appicon(x, y):
    inside = rect(x, y, 2, 2, 61, 61) and not any(
        math.hypot(x - cx, y - cy) > 8 and rect(x, y, cx - 8 if cx < 32 else cx, cy - 8 if cy < 32 else cy,
                                               cx if cx < 32 else cx + 8, cy if cy < 32 else cy + 8)
        for cx, cy in ((10, 10), (53, 10), (10, 53), (53, 53)))
    if not inside:
        return None
    if on_polyline(x, y, [(14, 16), (48, 13), (52, 48), (18, 51), (14, 16)], 2.0):
        return GOLD
    if near_segment(x, y, (33, 20), (34, 44), 1.2):
        return MIST
    return NIGHT


APPICON = (64, 64, appicon)

FRAMEWORK = {
    'actions/expand.png': (12, 12, expand_marker),
    'actions/collapse.png': (12, 12, collapse_marker),
    'delete.png': (16, 12, delete),
    'online.png': (16, 16, online),
    'appicon.png': APPICON,
    'user.png': (120, 70, user),
    'owner_icon.png': (32, 32, owner),
    'store.png': (100, 70, store),
    'doc_sty.png': (32, 32, pattern_doc),
    'doc_mar.png': (32, 32, marker_doc),
    'new.png': (32, 32, new_doc),
    'locked.png': (32, 32, locked),
}

# What the program supplies itself: its window icon, and the pictures the
# framework leaves to the program that shows its info box and tool box.
PROGRAM = {
    'appicon.png': APPICON,
    'actions/lock_filled.png': (12, 12, lock_filled),
    'tool_extension.png': (6, 6, tool_extension),
}


def write_all(folder, pictures):
    for name, (width, height, draw) in pictures.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, width, height, shape_pixel(draw))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'src', 'images')
    program = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, '..', '..', 'vantrel', 'src', 'images')
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, 'splashscreen.png'), 504, 360, splash)
    for name, draw in ICONS.items():
        write_png(os.path.join(out, name), 16, 16, icon(draw))
    write_all(out, FRAMEWORK)
    write_all(program, PROGRAM)


if __name__ == '__main__':
    main()
