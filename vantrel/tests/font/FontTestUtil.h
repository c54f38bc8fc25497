/*
 * Puts together font files in memory, byte by byte, so that a test can choose the codes, shape
 * bodies and header size, and can damage a known byte afterwards.
 */
#pragma once

#include <QByteArray>
#include <QVector>

#include <utility>
#include <vector>

// Builds font files in the big-font layout for the tests.
struct FontShape
{
    ushort code;
    QByteArray bytes;
};

inline void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

inline QByteArray makeFont(const std::vector<FontShape>& shapes, int titleLength = 10, int ranges = 0)
{
    QByteArray file(titleLength, 'T');
    file.append("\x0D\x0A\x1A", 3);
    put16(file, 0);
    put16(file, int(shapes.size()));
    put16(file, ranges);
    for (int r = 0; r < ranges; ++r) {
        put16(file, 0x8100);
        put16(file, 0x81FF);
    }
    // The first body follows the index of 8 bytes per shape: a title of 10 and one shape give 10 +
    // 3 + 6 + 8 = 27.
    int offset = file.size() + int(shapes.size()) * 8;
    for (const FontShape& s : shapes) {
        put16(file, s.code);
        put16(file, s.bytes.size());
        put16(file, offset & 0xFFFF);
        put16(file, offset >> 16);
        offset += s.bytes.size();
    }
    for (const FontShape& s : shapes)
        file.append(s.bytes);
    return file;
}

inline QByteArray shape(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return b;
}
