#!/usr/bin/env python3
"""Writes the two inkjet test-page job templates of the plug-in's resources.

They are plot-job XML although their names end in ".png": the print page
opens ":/images/<porter>.png". The image template carries a grey-scale test
picture drawn here. Run from anywhere; writes into libZanPlotter/src/images.
"""
import base64
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'src', 'images')
PICTURE_W, PICTURE_H = 1149, 1278


def g(v):
    return '%g' % v


def png_gray(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        rows.extend(pixel(x, y) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0)
    dpm = 3780  # 96 dpi
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'pHYs', struct.pack('>IIB', dpm, dpm, 1))
            + chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b''))


def picture_pixel(x, y):
    # Top third: a grey ramp; middle: a checker of 32 px; bottom: rings.
    if y < PICTURE_H // 3:
        return (x * 255) // (PICTURE_W - 1)
    if y < 2 * PICTURE_H // 3:
        return 0 if ((x // 32) + (y // 32)) % 2 else 255
    cx, cy = PICTURE_W / 2, 5 * PICTURE_H / 6
    return 0 if int(math.hypot(x - cx, y - cy) / 24) % 2 else 255


def circle():
    cx, cy, r = 69.7993, 50.5014, 50.0
    points = []
    for i in range(73):
        a = math.radians(90 + 5 * i)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    points[0] = points[72] = (69.7993, 100.501)
    points[1] = (65.2718, 100.321)
    return 'M %s %s L ' % (g(points[0][0]), g(points[0][1])) + ' '.join(
        '%s %s' % (g(x), g(y)) for x, y in points[1:])


def template(image):
    size_y = '182.88' if image else '157.48'
    canvas_y = '180.8800048828125' if image else '155.4799957275391'
    model = 'VORK-2-180/205 (Image)' if image else 'VORK-2-180/205'
    name = 'ZAN System VORK-2-180/205 (Image' if image else 'ZAN System VORK-2-180/205'
    first, second = ('9', '10') if image else ('7', '8')
    items = []
    if image:
        data = base64.b64encode(png_gray(PICTURE_W, PICTURE_H, picture_pixel)).decode('ascii')
        items.append('<image top_left="86.7259 33.5436" top_right="86.7259 67.3556" bottom_left="117.134 33.5436"'
                     ' bottom_right="117.134 67.3556" image_data="%s"/>' % data)
    path = '<path color="#000000" tool="%s"%s>%s</path>'
    items += [
        path % ('none', '', 'M 123.564 0.5 L 123.564 100.777'),
        path % ('none', '', 'M 0.5 0.5 L 0.5 97.9859'),
        path % ('pen1', '', 'M 119.799 0.501404 L 19.7993 100.501'),
        path % ('pen1', '', 'M 19.7993 0.501404 L 119.799 100.501'),
        path % ('pen1', '', 'M 119.799 0.501404 L 119.799 100.501 L 19.7993 100.501 L 19.7993 0.501404'
                ' L 119.799 0.501404'),
        path % ('pen1', '', circle()),
        '<text color="#000000" horzAlign="left" fontFamily="Courier" fontSize="36" path="%s" tool="pen1"'
        ' vertAlign="below">ZAN Plotter Testing Page</text>' % first,
        path % ('none', ' id="%s"' % first, 'M 0.5 0.5 L 0.5 97.9859'),
        '<text color="#000000" horzAlign="left" fontFamily="Courier" fontSize="36" path="%s" tool="pen1"'
        ' vertAlign="above">This is ending of testing page.</text>' % second,
        path % ('none', ' id="%s"' % second, 'M 123.564 0.5 L 123.564 100.777'),
        '<calibration calibration_x="1.0" calibration_y="1.0"/>',
    ]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plotJob>\n'
            ' <jobHeader clientJobRID="" fitMode="partition" name="printTestPage">\n'
            '  <paper sizeX="-1" sizeY="%s" marginLeft="1" marginTop="1" marginRight="1" marginBottom="1"/>\n'
            '  <device><plotter brand="ZAN System" model="%s" name="%s"/></device>\n'
            ' </jobHeader>\n <jobBody>\n'
            '  <canvas sizeX="124.0650024414063" sizeY="%s" marginLeft="0" marginTop="0" marginRight="0"'
            ' marginBottom="0">\n   <object>\n%s\n   </object>\n  </canvas>\n </jobBody>\n</plotJob>\n'
            % (size_y, model, name, canvas_y, '\n'.join('    ' + i for i in items)))


def main():
    os.makedirs(OUT, exist_ok=True)
    for file_name, image in (('Inkjet Printer.png', False), ('Inkjet Printer_i.png', True)):
        with open(os.path.join(OUT, file_name), 'w', encoding='utf-8', newline='\n') as f:
            f.write(template(image))


if __name__ == '__main__':
    main()
