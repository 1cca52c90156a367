#pragma once

#include <QByteArray>
#include <QList>

#include <initializer_list>

// A small stroke-font file for the font and text tests.
namespace shxfix {
inline QByteArray u16(int v)
{
    return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff));
}

inline QByteArray u32(quint32 v)
{
    return u16(int(v & 0xffff)) + u16(int(v >> 16));
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Glyph definitions (name, zero, shape bytes) of a small test font, units of 1:
// X two strokes 4 wide and 10 high, advance 6; j a 3-unit descender, advance 3;
// A a line of 4; B draws A, skips a move run after code 14, then a line of 2;
// O a full circle of radius 2 about the origin; R refers to itself.
struct Def {
    int code;
    QByteArray body;
};

inline const QList<Def>& glyphDefs()
{
    static const QList<Def> defs{
        {'X', QByteArray("X", 2) + bytes({1, 8, 4, 10, 2, 8, -4, 0, 1, 8, 4, -10, 2, 8, 2, 0, 0})},
        {'j', QByteArray("j", 2) + bytes({2, 8, 1, 0, 1, 8, 0, -3, 2, 8, 2, 3, 0})},
        {'A', QByteArray("A", 2) + bytes({1, 0x40, 0})},
        {'B', QByteArray("B", 2) + bytes({7, 'A', 14, 9, 1, 1, 2, 2, 0, 0, 0x20, 0})},
        {'O', QByteArray("O", 2) + bytes({2, 8, 2, 0, 1, 10, 2, 0x00, 2, 8, 2, 0, 0})},
        {'R', QByteArray("R", 2) + bytes({7, 'R', 0x10, 0})},
    };
    return defs;
}

inline QByteArray shapesFile(const char* header = "AutoCAD-86 shapes 1.0", QList<Def> defs = glyphDefs())
{
    QByteArray out = QByteArray(header) + "\r\n\x1a";
    const QByteArray info = QByteArray("TEST", 5) + bytes({10, 3, 0, 0});
    out += u16(0) + u16(0x7f) + u16(int(defs.size()) + 1);
    out += u16(0) + u16(99); // the information length is taken as 4
    for (const Def& d : defs)
        out += u16(d.code) + u16(int(d.body.size()));
    out += info;
    for (const Def& d : defs)
        out += d.body;
    return out;
}

} // namespace shxfix
