// The PostScript road of the Illustrator import: header comments, the body
// line by line, and Illustrator's compressed private data.

#include "io/AITranslator.h"

#include "base/DebugLogFlag.h"
#include "base/RenderPreferences.h"
#include "device/WorkspaceExtents.h"
#include "shapes/GroupShape.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

constexpr float pointsToMm = 0.35277778f;
// "%AI12_CompressedData" and "%AI24_ZStandard_Data" are both this long; the
// packed bytes follow at once.
constexpr qint64 packedDataMarkerLength = 20;

// A float, or nothing when the text is none.
bool readFloat(const QByteArray& text, float& value)
{
    bool ok = false;
    const float v = text.trimmed().toFloat(&ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace

bool AITranslator::readAiHeader()
{
    const bool mirrorX = deviceMirrorX();
    const bool mirrorY = deviceMirrorY();
    const float sx = mirrorX ? -1.0f : 1.0f;
    const float sy = mirrorY ? -1.0f : 1.0f;
    const Point2 area = workArea;
    const float ox = mirrorX ? area.x : 0.0f;
    const float oy = mirrorY ? area.y : 0.0f;
    pageOrigin = Point2(ox, oy);

    QByteArray line;
    while (reader.position < reader.end) {
        const qint64 lineStart = reader.position;
        reader.readLine(line);
        trimLine(line);
        if (line == "%%EndComments")
            break;
        if (!line.startsWith('%')) {
            reader.position = lineStart;
            break;
        }
        if (line.startsWith("%AI5_FileFormat ")) {
            if (!readFloat(line.mid(16), fileFormatVersion))
                fileFormatVersion = 0.0f;
        } else if (line.startsWith("%AI5_ArtSize:") && fileFormatVersion == 0.0f) {
            fileFormatVersion = 0.01f;
        } else if (line.startsWith("%AI24_LargeCanvasScale:")) {
            readFloat(line.mid(23), canvasScale);
        } else if (line.startsWith("%%BoundingBox:") || line.startsWith("%%HiResBoundingBox:")) {
            const QByteArrayList words = line.mid(line.indexOf(':') + 1).simplified().split(' ');
            float v[4];
            bool ok = words.size() >= 4;
            for (int i = 0; ok && i < 4; ++i)
                ok = readFloat(words[i], v[i]);
            if (ok) {
                const float k = pointsToMm;
                pageBox = Rect2::fromCoords(sx * k * v[0] + ox, sy * k * v[1] + oy, sx * k * v[2] + ox, sy * k * v[3] + oy);
            }
        } else if (line.startsWith("%AI3_BeginPattern")) {
            skipLinesUntil("%AI3_EndPattern", false);
        }
    }
    // Illustrator's coordinates and its bounding box share one space: the
    // art keeps its absolute position (the box is not its origin).
    pageOrigin = Point2(ox, oy);
    return true;
}

void AITranslator::skipLinesUntil(const QByteArray& text, bool wholeLine)
{
    QByteArray line;
    while (reader.position < reader.end) {
        reader.readLine(line);
        trimLine(line);
        if (wholeLine ? line == text : line.startsWith(text))
            return;
    }
}

// Whether the raster's end comment lies ahead. Searches are remembered per
// marker, so that many rasters without an end do not search the file each.
bool AITranslator::rasterEndFollows(const QByteArray& marker)
{
    const qint64 from = reader.position;
    const auto known = rasterMarkerSearches.constFind(marker);
    if (known != rasterMarkerSearches.cend() && from >= known->first && (known->second < 0 || from <= known->second))
        return known->second >= 0;
    const qint64 limit = reader.end - marker.size(); // the marker must start below it
    qint64 found = -1;
    if (from < limit) {
        const QByteArrayView haystack(reader.data + from, limit - from + marker.size() - 1);
        const qsizetype at = haystack.indexOf(marker);
        if (at >= 0)
            found = from + at;
    }
    rasterMarkerSearches.insert(marker, {from, found});
    return found >= 0;
}

Shape* AITranslator::handleComment(const QByteArray& line, qint64 lineStart, bool& done)
{
    if (line == "%%EOF") {
        reader.position = reader.end;
    } else if (line.startsWith("%_%AI5_BeginRaster") || line.startsWith("%AI5_BeginRaster")) {
        rasterEndMarker = QByteArray(line).replace("Begin", "End");
        if (rasterEndFollows(rasterEndMarker))
            inRasterData = true;
    } else if (line.startsWith("%AI5_BeginPlace")) {
        skipLinesUntil("%AI5_EndPlace", false);
    } else if (line.startsWith("%AI3_BeginPattern")) {
        skipLinesUntil("%AI3_EndPattern", false);
    } else if (line.startsWith("%AI12_CompressedData") || line.startsWith("%AI24_ZStandard_Data")) {
        const bool zstd = line.startsWith("%AI24");
        reader.position = std::min(lineStart + packedDataMarkerLength, reader.end);
        const QByteArrayView packed(reader.data + reader.position, reader.end - reader.position);
        QByteArray unpacked;
        if (zstd ? decompressZstd(packed, unpacked, decoding) : inflateData(packed, unpacked, decoding)) {
            // The unpacked data is the whole drawing: the rest of this file is not read.
            delete rootGroup;
            rootGroup = currentGroup = nullptr;
            done = true;
            const std::unique_ptr<AITranslator> nested = makeNested();
            if (!nested)
                return nullptr;
            Shape* result = nested->Import(unpacked.constData(), unpacked.size());
            takeBackFrom(*nested);
            return result;
        }
    } else if (line.startsWith("%AI14_BeginSymbol")) {
        QByteArray name;
        reader.readLine(name);
        skipLinesUntil("%AI14_EndSymbol", false);
    }
    if (line.startsWith("%%EndData"))
        inRasterData = false;
    return nullptr;
}

Shape* AITranslator::importPostScript()
{
    readAiHeader();
    if (epsCandidate && fileFormatVersion == 0.0f) {
        reportError(QCoreApplication::translate("File_Import", "Unsupported file type"),
                    QCoreApplication::translate("File_Import",
                                                "This file is an Embedded PostScript file, and is not supported by %1")
                        .arg(QStringLiteral("Corvane")));
        return nullptr;
    }
    rootGroup = currentGroup = new GroupShape;
    ContentCursor cursor;
    bool prologSkipped = false;
    bool setupSkipped = false;
    QByteArray line;
    while (reader.position < reader.end) {
        const qint64 lineStart = reader.position;
        reader.readLine(line);
        trimLine(line);
        if (inRasterData && line.startsWith("%_"))
            line.remove(0, 2);
        if (skippingTextBlock) {
            QByteArray skipped;
            while (reader.position < reader.end) {
                reader.readLine(skipped);
                trimLine(skipped);
                if (skipped.endsWith("TO"))
                    break;
            }
            skippingTextBlock = false;
            continue;
        }
        if (!prologSkipped && line == "%%BeginProlog") {
            skipLinesUntil("%%EndProlog", true);
            prologSkipped = true;
            continue;
        }
        if (!setupSkipped && line == "%%BeginSetup") {
            skipLinesUntil("%%EndSetup", true);
            setupSkipped = true;
            continue;
        }
        if (line.startsWith('%')) {
            bool done = false;
            Shape* nestedResult = handleComment(line, lineStart, done);
            if (done)
                return nestedResult;
            continue;
        }
        if (!interpretPdfContent(*this, line, cursor, nullptr))
            break;
    }
    return finishContentGroup(false);
}
