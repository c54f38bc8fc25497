#!/usr/bin/env python3
"""Draws the plot engine's own device and tool icons as PNG files.

Run: python3 libZanPlotter/tools/make_icons.py libZanPlotter/src/images
"""
import os
import sys

# One PNG writer and one set of shapes and colours for the project's pictures: the framework's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'libZanGui', 'tools'))
from make_artwork import (BADGE, BLADE, BODY, LINE, NET, PAPER, disc, rect, ring,  # noqa: E402
                          shape_pixel as device_pixel, write_png)


# Devices: 96 x 84. Each returns a colour or None.
def plotter(x, y):
    if rect(x, y, 8, 30, 88, 50):
        return BODY
    if rect(x, y, 14, 50, 20, 74) or rect(x, y, 76, 50, 82, 74):
        return BODY
    if rect(x, y, 24, 14, 72, 30):
        return PAPER if not rect(x, y, 25, 15, 71, 29) or (y - 15) % 5 else LINE
    return None


def printer(x, y):
    if rect(x, y, 26, 8, 70, 30):
        return PAPER
    if rect(x, y, 10, 30, 86, 62):
        return BODY
    if rect(x, y, 22, 56, 74, 76):
        return PAPER if not (y in (64, 70) and 28 <= x <= 68) else LINE
    return None


def cutter(x, y):
    c = plotter(x, y)
    if c is not None:
        return c
    if abs((x - 48) - (y - 56) * 0.5) < 2 and 52 <= y <= 78:
        return BLADE
    return None


def shared_plotter(x, y):
    c = plotter(x, y)
    if c is not None:
        return c
    if ring(x, y, 48, 66, 12, 3):
        return NET
    return None


def network(base):
    def draw(x, y):
        if disc(x, y, 80, 14, 10):
            return NET if not disc(x, y, 80, 14, 4) else PAPER
        return base(x, y)
    return draw


def default_variant(base):
    def draw(x, y):
        if disc(x, y, 14, 70, 11):
            if abs(y - 72 - (x - 10) * 0.8) < 2 and 8 <= x <= 13 or abs(y - 75 + (x - 13) * 1.2) < 2 and 13 <= x <= 20:
                return PAPER
            return BADGE
        return base(x, y)
    return draw


DEVICES = {
    'plotter': plotter,
    'printer': printer,
    'plotter_network': network(plotter),
    'printer_network': network(printer),
    'cutter-icon': cutter,
    'plotter-icon': shared_plotter,
}


# Tools: 32 x 32.
def magnifier(sign):
    def draw(x, y):
        if ring(x, y, 13, 13, 10, 2.5):
            return LINE
        if abs((x - y)) < 2.5 and 20 <= x <= 29 and 20 <= y <= 29:
            return LINE
        if rect(x, y, 8, 12, 18, 14):
            return LINE
        if sign == '+' and rect(x, y, 12, 8, 14, 18):
            return LINE
        return None
    return draw


def page_one(x, y):
    if rect(x, y, 8, 4, 24, 28):
        return LINE if x in (8, 24) or y in (4, 28) else PAPER
    return None


def page_multi(x, y):
    for ox, oy in ((0, 0), (5, 5)):
        if rect(x, y, 3 + ox, 3 + oy, 17 + ox, 24 + oy) and (ox == 5 or not rect(x, y, 8, 8, 22, 29)):
            return LINE if x in (3 + ox, 17 + ox) or y in (3 + oy, 24 + oy) else PAPER
    return None


def print_tool(x, y):
    if rect(x, y, 9, 3, 23, 12):
        return PAPER if not (x in (9, 23) or y == 3) else LINE
    if rect(x, y, 3, 12, 29, 23):
        return BODY
    if rect(x, y, 9, 20, 23, 29):
        return PAPER if not (x in (9, 23) or y == 29) else LINE
    return None


TOOLS = {
    'zoomin': magnifier('+'),
    'zoomout': magnifier('-'),
    'pageone': page_one,
    'pagemulti': page_multi,
    'print': print_tool,
}


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, draw in DEVICES.items():
        write_png(os.path.join(folder, name + '.png'), 96, 84, device_pixel(draw))
        write_png(os.path.join(folder, name + '_default.png'), 96, 84, device_pixel(default_variant(draw)))
    for name, draw in TOOLS.items():
        write_png(os.path.join(folder, name + '.png'), 32, 32, device_pixel(draw))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'images')
