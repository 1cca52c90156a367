#include "shapes/text/ShxFont.h"

#include "base/FileContents.h"
#include "shapes/path/PathShape.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr float shxDegToRad = 3.1415927f / 180.0f;

// Little-endian readers that check the bytes are there.
struct Reader {
    const QByteArray& data;
    qsizetype pos = 0;

    bool has(qsizetype n) const { return n >= 0 && pos <= data.size() - n; }
    quint8 u8(qsizetype at) const { return quint8(data[at]); }
    bool u16(quint16& out)
    {
        if (!has(2))
            return false;
        out = quint16(u8(pos) | (u8(pos + 1) << 8));
        pos += 2;
        return true;
    }
    bool u32(quint32& out)
    {
        if (!has(4))
            return false;
        out = quint32(u8(pos)) | (quint32(u8(pos + 1)) << 8) | (quint32(u8(pos + 2)) << 16)
            | (quint32(u8(pos + 3)) << 24);
        pos += 4;
        return true;
    }
    // The bytes up to the next zero; false when there is none.
    bool zeroTerminated(QByteArray& out)
    {
        const qsizetype end = data.indexOf('\0', pos);
        if (end < 0)
            return false;
        out = data.mid(pos, end - pos);
        pos = end + 1;
        return true;
    }
};

void reportCutShort(int count)
{
    qDebug() << "--Error: Font file corrupt (incomplete data at character" << count << ")";
}

// The unit step of each direction of a vector byte.
constexpr Point2 directions[16] = {{1, 0},  {1, 0.5f},   {1, 1},   {0.5f, 1},  {0, 1},   {-0.5f, 1},
                                   {-1, 1}, {-1, 0.5f},  {-1, 0},  {-1, -0.5f}, {-1, -1}, {-0.5f, -1},
                                   {0, -1}, {0.5f, -1},  {1, -1},  {1, -0.5f}};

// Bytes taken by the command at pos with its operands (runs of codes 9 and
// 13 up to their terminator), never past the end.
qsizetype commandLength(const QByteArray& b, qsizetype pos)
{
    const qsizetype size = b.size();
    qsizetype n = 1;
    switch (quint8(b[pos])) {
    case 3: case 4: case 7: n = 2; break;
    case 8: case 10: n = 3; break;
    case 11: n = 6; break;
    case 12: n = 4; break;
    case 9:
        while (pos + n + 1 < size && (b[pos + n] != 0 || b[pos + n + 1] != 0))
            n += 2;
        n += 2;
        break;
    case 13:
        while (pos + n + 1 < size && (b[pos + n] != 0 || b[pos + n + 1] != 0))
            n += 3;
        n += 2;
        break;
    default: break;
    }
    return std::min(n, size - pos);
}
} // namespace

void ShxFont::setHeight(int value)
{
    if (value < 1)
        return;
    height = value;
    scale = capHeight > 0 ? float(value) / capHeight : 1.0f;
}

bool ShxFont::load(const QByteArray& data)
{
    glyphBytes = 0;
    if (data.size() <= 20 || data.size() > maxFileBytes)
        return false;
    if (data.startsWith("AutoCAD-86 shapes 1.0") || data.startsWith("AutoCAD-86 shapes 1.1"))
        return loadShapes(data);
    if (data.size() <= 21)
        return false;
    if (data.startsWith("AutoCAD-86 bigfont 1.0"))
        return loadBigFont(data);
    if (data.startsWith("AutoCAD-86 unifont 1.0"))
        return loadUnicodeFont(data);
    return false;
}

bool ShxFont::loadFile(const QString& path)
{
    // Regular files only: a device or a pipe would never end or block.
    return load(readFileContents(path, maxFileBytes).value_or(QByteArray()));
}

bool ShxFont::addGlyph(const ShxGlyph& glyph)
{
    glyphBytes += glyph.bytes.size();
    if (glyphBytes > maxFileBytes)
        return false;
    codeMap.insert(glyph.code, int(glyphs.size()));
    glyphs.append(glyph);
    return true;
}

void ShxFont::takeGlyphName(ShxGlyph& glyph)
{
    const qsizetype zero = glyph.bytes.indexOf('\0');
    if (zero < 0)
        return;
    glyph.name = QString::fromUtf8(glyph.bytes.left(zero));
    glyph.bytes.remove(0, zero + 1);
    glyph.length -= int(zero + 1);
}

bool ShxFont::loadShapes(const QByteArray& data)
{
    Reader in{data, 28};
    quint16 count = 0;
    if (!in.u16(count))
        return false;
    QList<QPair<quint16, quint16>> index;
    for (int i = 0; i < count; ++i) {
        quint16 number = 0;
        quint16 length = 0;
        if (!in.u16(number) || !in.u16(length))
            return false;
        index.append({number, length});
    }
    for (int i = 0; i < index.size(); ++i) {
        ShxGlyph glyph;
        glyph.code = index[i].first;
        int length = index[i].second;
        const bool information = i == 0 && glyph.code == 0;
        if (information) {
            QByteArray name;
            if (!in.zeroTerminated(name)) {
                reportCutShort(i);
                return false;
            }
            fontName = QString::fromUtf8(name);
            length = 4;
        }
        if (!in.has(length)) {
            reportCutShort(i);
            return false;
        }
        glyph.bytes = data.mid(in.pos, length);
        glyph.length = length;
        in.pos += length;
        if (!information)
            takeGlyphName(glyph);
        if (!addGlyph(glyph))
            return false;
    }
    measure();
    return true;
}

bool ShxFont::loadBigFont(const QByteArray& data)
{
    Reader in{data, 29};
    quint16 ranges = 0;
    if (!in.u16(ranges))
        return false;
    for (int i = 0; i < ranges; ++i) {
        quint16 start = 0;
        quint16 end = 0;
        if (!in.u16(start) || !in.u16(end))
            return false;
    }
    qint64 indexEnd = -1;
    for (bool first = true;; first = false) {
        quint16 number = 0;
        quint16 length = 0;
        quint32 offset = 0;
        if (!in.u16(number) || !in.u16(length) || !in.u32(offset))
            break; // the index ends with the file
        if (first)
            indexEnd = offset;
        if (in.pos > indexEnd)
            break;
        if (number == 0 && !first)
            continue; // an empty slot
        if (offset >= quint32(data.size()) || qint64(offset) + length > data.size())
            return false;
        if (!addGlyph({number, length, {}, data.mid(offset, length)}))
            return false;
    }
    for (int i : std::as_const(codeMap))
        takeGlyphName(glyphs[i]);
    measure();
    return true;
}

bool ShxFont::loadUnicodeFont(const QByteArray& data)
{
    Reader in{data, 25};
    quint32 count = 0;
    if (!in.u32(count) || count > 65535)
        return false;
    quint16 unused = 0;
    QByteArray name;
    if (!in.u16(unused) || !in.zeroTerminated(name) || !in.has(6))
        return false;
    fontName = QString::fromLatin1(name);
    addGlyph({0, 6, {}, data.mid(in.pos, 6)});
    in.pos += 6;
    for (quint32 i = 1; i < count; ++i) {
        quint16 number = 0;
        quint16 length = 0;
        if (!in.u16(number) || !in.u16(length))
            return false;
        if (!in.has(length)) {
            reportCutShort(int(i));
            return false;
        }
        ShxGlyph glyph{number, length, {}, data.mid(in.pos, length)};
        in.pos += length;
        takeGlyphName(glyph);
        if (!addGlyph(glyph))
            return false;
    }
    measure();
    return true;
}

void ShxFont::measure()
{
    const std::unique_ptr<PathShape> x(textToPath(QStringLiteral("X")));
    const std::unique_ptr<PathShape> xj(textToPath(QStringLiteral("Xj")));
    const Rect2 bx = x->prims.isEmpty() ? Rect2() : x->Bounds();
    if (bx.h > 0) {
        capHeight = bx.h;
        descent = xj->Bounds().h - bx.h;
        xWidth = bx.w;
    } else {
        capHeight = descent = xWidth = 0.0f;
    }
}

void ShxFont::startText()
{
    vectorScale = 1.0f;
    stack.clear();
    pen = {};
    penDown = true;
}

void ShxFont::drawText(const QString& text, PathShape& path)
{
    for (QChar c : text) {
        const auto it = codeMap.constFind(c.unicode());
        if (it == codeMap.cend())
            continue; // no glyph, no advance
        drawGlyph(*it, path);
        pen.x += letterSpacing / scale;
    }
}

PathShape* ShxFont::textToPath(const QString& text)
{
    auto* path = new PathShape;
    startText();
    drawText(text, *path);
    XForm xf(scale, 0.0f, 0.0f, scale, 0.0f, 0.0f);
    if (italic)
        xf.m21 = 0.3f; // the slant does not follow the scale
    path->SetTransform(xf);
    path->BakeTransform(0);
    return path;
}

float ShxFont::textWidth(const QString& text)
{
    const Point2 before = pen;
    PathShape scratch;
    startText();
    drawText(text, scratch);
    const float advance = pen.x;
    pen = before;
    return advance * scale;
}

float ShxFont::charWidth(QChar c)
{
    const auto it = codeMap.constFind(c.unicode());
    if (it == codeMap.cend())
        return 0.0f;
    const Point2 before = pen;
    PathShape scratch;
    startText();
    drawGlyph(*it, scratch);
    const float advance = pen.x;
    pen = before;
    return advance * scale;
}

void ShxFont::moveTo(const Point2& to, PathShape& path)
{
    if (penDown)
        path.addLine(pen, to);
    pen = to;
}

void ShxFont::drawArc(const Point2& centre, float radius, float a0, float a1, bool clockwise, PathShape& path)
{
    const Point2 end = centre + Point2{radius * std::cos(a1), radius * std::sin(a1)};
    if (penDown) {
        if (std::fabs(a1 - a0) >= 6.2831f) {
            // A full circle starts and ends at the pen: two halves.
            const float half = (a0 + a1) / 2;
            const Point2 middle = centre + Point2{radius * std::cos(half), radius * std::sin(half)};
            path.addArc(pen, middle, centre, radius, a0, half, clockwise);
            path.addArc(middle, pen, centre, radius, half, a1, clockwise);
        } else {
            path.addArc(pen, end, centre, radius, a0, a1, clockwise);
        }
    }
    pen = end;
}

void ShxFont::drawGlyph(int index, PathShape& path)
{
    if (index < 0 || index >= glyphs.size() || depth >= maxSubshapeDepth)
        return;
    if (depth == 0)
        commandsLeft = maxCommandsPerCharacter;
    ++depth;
    penDown = true;
    const QByteArray b = glyphs[index].bytes;
    const qsizetype size = b.size();
    auto s8 = [&](qsizetype at) { return at < size ? float(qint8(b[at])) : 0.0f; };
    auto u8 = [&](qsizetype at) { return at < size ? int(quint8(b[at])) : 0; };
    for (qsizetype pos = 0; pos < size && commandsLeft > 0; --commandsLeft) {
        const int code = u8(pos);
        switch (code) {
        case 0: ++pos; break;
        case 1: penDown = true; ++pos; break;
        case 2: penDown = false; ++pos; break;
        case 3:
            if (u8(pos + 1) != 0) // a zero divisor is ignored
                vectorScale /= float(u8(pos + 1));
            pos += 2;
            break;
        case 4: vectorScale *= float(u8(pos + 1)); pos += 2; break;
        case 5: stack.append(pen); ++pos; break;
        case 6:
            if (!stack.isEmpty())
                pen = stack.takeLast();
            ++pos;
            break;
        case 7: {
            const auto it = codeMap.constFind(quint16(u8(pos + 1)));
            pos += 2;
            if (it != codeMap.cend()) {
                drawGlyph(*it, path);
                penDown = true;
            }
            break;
        }
        case 8:
            moveTo(pen + Point2{s8(pos + 1), s8(pos + 2)} * vectorScale, path);
            pos += 3;
            break;
        case 9:
            for (pos += 1; pos + 1 < size && (b[pos] != 0 || b[pos + 1] != 0) && --commandsLeft > 0; pos += 2)
                moveTo(pen + Point2{s8(pos), s8(pos + 1)} * vectorScale, path);
            pos += 2;
            break;
        case 10: {
            const float radius = float(u8(pos + 1)) * vectorScale;
            const int octants = u8(pos + 2);
            const bool clockwise = octants & 0x80;
            const int start = (octants >> 4) & 7;
            const int n = (octants & 7) == 0 ? 8 : octants & 7;
            const float a0 = 45.0f * float(start) * shxDegToRad;
            const float a1 = a0 + 45.0f * float(n) * (clockwise ? -1.0f : 1.0f) * shxDegToRad;
            const Point2 centre = pen - Point2{radius * std::cos(a0), radius * std::sin(a0)};
            drawArc(centre, radius, a0, a1, clockwise, path);
            pos += 3;
            break;
        }
        case 11: {
            const int octants = u8(pos + 5);
            const bool clockwise = octants & 0x80;
            const float d = clockwise ? -1.0f : 1.0f;
            const int start = (octants >> 4) & 7;
            const int n = octants & 7;
            float a0 = float(u8(pos + 1)) * 45.0f / 256.0f * d + 45.0f * float(start);
            const int endOctant = ((clockwise ? start - n : start + n) % 8 + 8) % 8;
            float a1 = 45.0f * float(endOctant);
            if (u8(pos + 2) != 0)
                a1 -= (45.0f - float(u8(pos + 2)) * 45.0f / 256.0f) * d;
            if (!clockwise && a1 < a0)
                a1 += 360.0f;
            else if (clockwise && a1 > a0)
                a1 -= 360.0f;
            const float radius = float(u8(pos + 3) * 256 + u8(pos + 4)) * vectorScale;
            a0 *= 0.017453292f;
            a1 *= 0.017453292f;
            const Point2 centre = pen - Point2{radius * std::cos(a0), radius * std::sin(a0)};
            drawArc(centre, radius, a0, a1, clockwise, path);
            pos += 6;
            break;
        }
        case 12:
        case 13: {
            const bool run = code == 13;
            for (pos += 1; pos + 1 < size && --commandsLeft > 0;) {
                const Point2 step{s8(pos) * vectorScale, s8(pos + 1) * vectorScale};
                if (run && b[pos] == 0 && b[pos + 1] == 0) {
                    pos += 2;
                    break;
                }
                const Point2 to = pen + step;
                const float sagitta = step.length() * 0.5f * s8(pos + 2) / 127.0f;
                if (penDown)
                    path.addBulgeArc(pen, to, sagitta);
                pen = to;
                pos += 3;
                if (!run)
                    break;
            }
            break;
        }
        case 14:
            ++pos;
            if (pos < size)
                pos += commandLength(b, pos); // vertical text only
            break;
        default: { // a vector byte
            const int length = code >> 4;
            moveTo(pen + directions[code & 15] * (float(length) * vectorScale), path);
            ++pos;
            break;
        }
        }
    }
    --depth;
}

void ShxFontLibrary::scanFolders(const QStringList& folders)
{
    QStringList paths;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.shx")},
                        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
    }
    std::sort(paths.begin(), paths.end());
    for (const QString& path : std::as_const(paths))
        addFont(path);
}

bool ShxFontLibrary::addFont(const QString& path)
{
    ShxFontEntry entry;
    entry.path = path;
    entry.baseName = QFileInfo(path).completeBaseName();
    if (!entry.font.loadFile(path))
        return false;
    entry.lineHeight = (entry.font.capHeight + entry.font.descent) * entry.font.scale;
    if (!(entry.lineHeight > 0))
        return false;
    entry.fontName = entry.font.fontName;
    byBaseName.insert(entry.baseName, int(entries.size()));
    entries.append(entry);
    return true;
}

void ShxFontLibrary::clear()
{
    entries.clear();
    byBaseName.clear();
}
