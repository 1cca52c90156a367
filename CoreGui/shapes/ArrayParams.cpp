#include "shapes/ArrayParams.h"

#include "base/Overloaded.h"
#include "base/ProjectLoadWarnings.h"
#include "shapes/Shape.h"
#include "shapes/ShapeDuplicator.h"
#include "shapes/ShapeLinkTarget.h"
#include "shapes/ShapeList.h"
#include "device/UserDevice.h"
#include "base/XmlValueWriter.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

#include <cmath>
#include <variant>

namespace {

using Field = std::variant<qint32 ArrayParams::*, float ArrayParams::*, bool ArrayParams::*>;

struct StoredField {
    const char* name;
    Field field;
};

// The stored attributes, in file order.
const StoredField storedFields[] = {
    {"numCols", &ArrayParams::numCols},
    {"numRows", &ArrayParams::numRows},
    {"colSpace", &ArrayParams::colSpace},
    {"rowSpace", &ArrayParams::rowSpace},
    {"colShift", &ArrayParams::colShift},
    {"rowShift", &ArrayParams::rowShift},
    {"colSpaceFromCenter", &ArrayParams::colSpaceFromCenter},
    {"rowSpaceFromCenter", &ArrayParams::rowSpaceFromCenter},
    {"colReverseDir", &ArrayParams::colReverseDir},
    {"rowReverseDir", &ArrayParams::rowReverseDir},
    {"colXMirror", &ArrayParams::colXMirror},
    {"rowXMirror", &ArrayParams::rowXMirror},
    {"colYMirror", &ArrayParams::colYMirror},
    {"rowYMirror", &ArrayParams::rowYMirror},
    {"incVariableText", &ArrayParams::incVariableText},
    {"incAmount", &ArrayParams::incAmount},
    {"colShiftByHalf", &ArrayParams::colShiftByHalf},
    {"rowShiftByHalf", &ArrayParams::rowShiftByHalf},
    {"randomRotation", &ArrayParams::randomRotation},
    {"randomSeed", &ArrayParams::randomSeed},
};

// Only the grid counts can make a reader allocate: a negative count is
// refused (the field keeps its value), a huge one capped.
void readCount(QLatin1String name, int value, qint32& field)
{
    if (value < 0) {
        ProjectLoadWarnings::add(QStringLiteral("Array attribute %1 is negative (%2); ignored").arg(name).arg(value));
        return;
    }
    if (value > ArrayParams::MaxCount) {
        ProjectLoadWarnings::add(QStringLiteral("Array attribute %1 is %2; limited to %3")
                                     .arg(name)
                                     .arg(value)
                                     .arg(ArrayParams::MaxCount));
        value = ArrayParams::MaxCount;
    }
    field = value;
}

int readInt(QStringView text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

float readFloat(QStringView text)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f; // nan or inf would poison every placement
}

int clampCount(int n)
{
    return qMin(n, ArrayParams::MaxCount);
}

} // namespace

ArrayAngleGenerator::ArrayAngleGenerator(int row, qint32 seed)
{
    // Unsigned so that a large seed wraps instead of overflowing.
    const quint32 rowSeed = quint32(row) * 65536u + quint32(seed);
    std::seed_seq sequence{rowSeed};
    generator.seed(sequence);
}

double ArrayAngleGenerator::next()
{
    // Two outputs, low half first, make a 64-bit number; its top 53 bits give
    // the fraction. Done by hand because the standard distributions do not
    // fix their algorithm, and angles must survive a library change.
    const quint64 low = generator();
    const quint64 high = generator();
    const quint64 bits = low | (high << 32);
    const double fraction = double(bits >> 11) * 0x1.0p-53;
    return fraction * 6.2831854820251465;
}

void ArrayParams::copyParameters(const ArrayParams& other)
{
    const bool keepShare = shareCloneObserver;
    const QList<Shape*> keptSources = sources;
    const QList<Shape*> keptCopies = copies;
    const QList<QList<XForm>> keptPlacements = placements;
    *this = other;
    shareCloneObserver = keepShare;
    sources = keptSources;
    copies = keptCopies;
    placements = keptPlacements;
}

void currentDeviceMirror(bool& mirrorX, bool& mirrorY)
{
    const UserDevice* device = currentDevice();
    mirrorX = device && device->MirrorX;
    mirrorY = device && device->MirrorY;
}

bool ArrayParams::rebuild()
{
    bool mirrorX, mirrorY;
    currentDeviceMirror(mirrorX, mirrorY);
    return rebuild(mirrorX, mirrorY);
}

bool ArrayParams::rebuild(bool deviceMirrorX, bool deviceMirrorY)
{
    placements.clear();
    const int rows = clampCount(numRows);
    const int cols = clampCount(numCols);
    // A count below one (a damaged file) places nothing, like a single cell.
    if ((rows < 2 && cols < 2) || rows < 1 || cols < 1 || sources.isEmpty())
        return false;

    const Rect2 bounds = shapeListBounds(sources);
    const Point2 centre(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
    const float stepX = colSpace + (colSpaceFromCenter ? 0.0f : bounds.w);
    float stepY = rowSpace + (rowSpaceFromCenter ? 0.0f : bounds.h);
    if (colShiftByHalf)
        colShift = stepY / 2;
    if (rowShiftByHalf)
        rowShift = stepX / 2;

    // Keep the copies where they are when the device's mirroring changes.
    if (deviceMirrorX != lastMirrorX) {
        colReverseDir = !colReverseDir;
        lastMirrorX = deviceMirrorX;
    }
    if (deviceMirrorY != lastMirrorY) {
        rowReverseDir = !rowReverseDir;
        lastMirrorY = deviceMirrorY;
    }
    const float signX = deviceMirrorX == colReverseDir ? 1.0f : -1.0f;
    if (deviceMirrorY != rowReverseDir)
        stepY = -stepY;

    placements.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        placements.append(QList<XForm>(cols));
        QList<XForm>& row = placements.last();
        ArrayAngleGenerator angles(i, randomSeed);
        const bool oddRow = i & 1;
        const float rowSX = oddRow && rowXMirror ? -1.0f : 1.0f;
        const float rowSY = oddRow && rowYMirror ? -1.0f : 1.0f;
        for (int j = i == 0 ? 1 : 0; j < cols; ++j) {
            const bool oddCol = j & 1;
            const float sx = oddCol && colXMirror ? -rowSX : rowSX;
            const float sy = oddCol && colYMirror ? -rowSY : rowSY;
            XForm& xf = row[j];
            xf.translate(Point2(-centre.x, -centre.y));
            xf.scale(sx, sy);
            if (randomRotation)
                xf.rotate(float(angles.next()));
            xf.translate(Point2(centre.x + j * stepX * signX + (oddRow ? rowShift : 0.0f),
                                centre.y + i * stepY + (oddCol ? colShift : 0.0f)));
        }
    }
    return true;
}

void ArrayParams::readXml(const QXmlStreamAttributes& attributes)
{
    for (const StoredField& f : storedFields) {
        const QLatin1String name(f.name);
        const QStringView text = attributes.value(name);
        if (text.isEmpty())
            continue;
        std::visit(Overloaded{[&](qint32 ArrayParams::*m) {
                                  if (m == &ArrayParams::numCols || m == &ArrayParams::numRows)
                                      readCount(name, readInt(text), this->*m);
                                  else
                                      this->*m = readInt(text);
                              },
                              [&](float ArrayParams::*m) { this->*m = readFloat(text); },
                              [&](bool ArrayParams::*m) { this->*m = readInt(text) != 0; }},
                   f.field);
    }
}

void ArrayParams::writeXml(QXmlStreamWriter& writer) const
{
    for (const StoredField& f : storedFields) {
        const QString text = std::visit([&](auto ArrayParams::*m) { return xmlValueText(this->*m); }, f.field);
        writer.writeAttribute(QString::fromLatin1(f.name), text);
    }
}

bool ArrayParams::generate(bool selectedOnly, ShapeLinkTarget* document)
{
    if (!rebuild())
        return false;
    clearCopies(document);
    ShapeDuplicator duplicator;
    duplicator.document = document;
    if (shareCloneObserver)
        duplicator.cloneObserver = cloneObserver;
    QList<Shape*> toCopy;
    for (Shape* s : std::as_const(sources)) {
        if (!selectedOnly || (s->stateFlags & Shape::Selected))
            toCopy.append(s);
    }
    int counter = incAmount;
    for (int r = 0; r < placements.size(); ++r) {
        for (int c = 0; c < placements[r].size(); ++c) {
            if (r == 0 && c == 0)
                continue;
            QList<Shape*> list = toCopy;
            duplicator.duplicate(list, incVariableText ? counter : 0);
            duplicator.relinkAttachments();
            for (Shape* copy : std::as_const(duplicator.copies)) {
                copy->SetTransform(copy->transform * placements[r][c]);
                copies.append(copy);
            }
            duplicator.copies.clear(); // handed over to this record
            counter += incAmount;
        }
    }
    return true;
}

void ArrayParams::clearCopies(ShapeLinkTarget* document)
{
    for (Shape* copy : std::as_const(copies)) {
        if (document)
            document->unlinkShapeTree(copy);
        delete copy;
    }
    copies.clear();
}
